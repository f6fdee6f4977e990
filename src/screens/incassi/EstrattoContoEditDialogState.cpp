/*
 * Spreads a cash-in or payment over open items and writes the outcome to the database. The shares
 * live in the items themselves, as importoSelezionato, and the totals are summed from them at each
 * call, so no separate total can go out of step. The usual path is setItems, then select and
 * unselect as the user ticks, then validate, registration and save. The save works on the copies
 * in the registration and not on the shared items.
 */
#include "screens/incassi/EstrattoContoEditDialogState.h"

#include "core/DecimalsManager.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/IncassiPagamenti.h"
#include "models/Sommario.h"
#include "models/UploadState.h"

#include <algorithm>

EstrattoContoEditDialogState::EstrattoContoEditDialogState(QString flagCF, QString cliFor,
                                                           std::optional<double> importo)
    : m_flagCF(std::move(flagCF)), m_cliFor(std::move(cliFor)), m_importo(importo) {}

double EstrattoContoEditDialogState::molt() const {
    return m_flagCF == QLatin1String("F") ? -1 : 1;
}

bool EstrattoContoEditDialogState::useForcedImporto() const {
    return m_importo && *m_importo != 0;
}

QString EstrattoContoEditDialogState::descrizioneOperazione() const {
    return m_flagCF == QLatin1String("F") ? QStringLiteral("Pagamento") : QStringLiteral("Incasso");
}

void EstrattoContoEditDialogState::setItems(QList<Item> items) {
    // The new list goes in before clearAll, so it is the incoming items that are reset.
    m_items = std::move(items);
    clearAll();
}

void EstrattoContoEditDialogState::clearAll() {
    for (const Item& item : std::as_const(m_items))
        unselect(*item);
}

double EstrattoContoEditDialogState::totaleSaldato() const {
    double sum = 0;
    // A customer item with a share of -100 gives -(-100 × 1) = 100, and a supplier item with a
    // share of 100 gives -(100 × -1) = 100, so money collected and money paid both count as
    // positive.
    for (const Item& item : m_items)
        sum += item->importoSelezionato * molt();
    return DecimalsManager::roundDG(-sum);
}

double EstrattoContoEditDialogState::totaleResiduo() const {
    if (!useForcedImporto())
        return 0;
    return DecimalsManager::roundDG(*m_importo - totaleSaldato());
}

bool EstrattoContoEditDialogState::hasCheckedFiscale() const {
    return std::any_of(m_items.cbegin(), m_items.cend(),
                       [](const Item& item) { return item->importoSelezionato != 0 && !item->flagExtra; });
}

bool EstrattoContoEditDialogState::hasCheckedExtra() const {
    return std::any_of(m_items.cbegin(), m_items.cend(),
                       [](const Item& item) { return item->importoSelezionato != 0 && item->flagExtra; });
}

std::optional<QString> EstrattoContoEditDialogState::select(Scadenze& item) const {
    // The item's own earlier share goes first, or ticking it again would find that part of the
    // forced amount already used. A refused item therefore ends up unallocated.
    unselect(item);
    if ((item.flagExtra && hasCheckedFiscale()) || (!item.flagExtra && hasCheckedExtra()))
        return mixRefused;
    const double aperto = DecimalsManager::roundDG(item.residuo * molt());
    // With 60 left of a forced amount, a customer item with residuo 100 takes 60, stored as -60.
    // An item of -30 takes -30 instead, which raises what is left from 60 to 90. If unticking it
    // later leaves the total 30 over, the next item's minimum is -30 and the clamp makes it 0.
    double dovuto = aperto;
    if (useForcedImporto())
        dovuto = std::min(dovuto, DecimalsManager::roundDG(totaleResiduo()));
    // Never more than the item has open, nor the other way: a cash-in never raises an open amount.
    dovuto = std::clamp(dovuto, std::min(0.0, aperto), std::max(0.0, aperto));
    item.importoSelezionato = DecimalsManager::roundDG(dovuto * -1 * molt());
    return std::nullopt;
}

void EstrattoContoEditDialogState::unselect(Scadenze& item) {
    item.importoSelezionato = 0;
}

double EstrattoContoEditDialogState::residuoDopoIncasso(const Scadenze& item) {
    return DecimalsManager::roundDG(item.residuo + item.importoSelezionato);
}

std::optional<QString> EstrattoContoEditDialogState::validate() const {
    // The total is already rounded, so it can be compared with 0 directly. Coming first, this test
    // reports a forced amount with nothing ticked as a residue and not as a missing selection.
    if (totaleResiduo() != 0)
        return residuoRefused;
    if (!hasCheckedFiscale() && !hasCheckedExtra())
        return noneRefused;
    const auto params = Params::current();
    if (!params || params->cassa1.isEmpty())
        return noCassaRefused;
    return std::nullopt;
}

EstrattoContoEditDialogState::Registration
EstrattoContoEditDialogState::registration(OVDateTime dataReg, QVariantMap importi, bool flagExtra) const {
    Registration registration{m_flagCF, m_cliFor, std::move(dataReg), std::move(importi), flagExtra, {}};
    // An item ticked after the forced amount ran out has a share of 0 and is left out.
    for (const Item& item : m_items)
        if (item->importoSelezionato != 0)
            registration.items << *item;
    return registration;
}

QCoro::Task<qint64> EstrattoContoEditDialogState::save(Registration registration) {
    const auto params = Params::current();
    const bool ddt = params && params->contabilitaDDT && registration.flagCF == QLatin1String("C");
    const auto db = OVMDatabase::dbEx();
    auto starting = db->transaction();
    const auto tx = co_await std::move(starting);
    IncassiPagamenti record =
        IncassiPagamenti::fromImporti(registration.flagCF, registration.cliFor, registration.dataReg,
                                      registration.flagExtra, registration.importi);
    if (ddt) {
        record.flagAnticipo = true;
        record.isDDT = true;
    }
    // The record is saved before its rows because their serial is derived from record.id.
    co_await record.save(tx.get());
    const QString serial = Scadenze::serialOf(record.id);
    qint64 numero = 0;
    for (Scadenze& item : registration.items) {
        Scadenze saldo(true, serial, ++numero, registration.cliFor, registration.flagCF,
                       registration.flagExtra, ddt ? Scadenze::tipoSaldoDDT : Scadenze::tipoSaldo);
        saldo.importo = item.importoSelezionato;
        saldo.dataReg = registration.dataReg;
        saldo.dataScad = item.dataScad;
        saldo.tipoDoc = item.tipoDoc;
        saldo.dataDoc = item.dataDoc;
        saldo.serieDoc = item.serieDoc;
        saldo.numeroDoc = item.numeroDoc;
        saldo.pagamento = item.pagamento;
        saldo.totaleDoc = item.totaleDoc;
        saldo.scadenzaRif = item.serialeScad;
        saldo.numeroRif = item.numeroScad;
        saldo.localRif = item.local;
        saldo.residuo = 0;
        saldo.isDDT = ddt;
        co_await saldo.save(tx.get());

        // The instalment keeps its amount; what is left open shrinks by what was collected.
        item.residuo = residuoDopoIncasso(item);
        // A residuo of 100 with a share of -60 leaves 40 and the item is saved; with a share of
        // -100 it leaves 0 and the item is removed.
        if (item.residuo != 0)
            co_await item.save(tx.get());
        else
            co_await item.remove(tx.get());
    }
    record.flagInviato = UploadState::daInviare;
    co_await record.save(tx.get());
    co_await Sommario::createFromIncassoPagamento(record.id, *tx);
    // The writes above all go through tx, so an exception on the way skips this commit and passes
    // to the caller.
    tx->commit();
    co_return record.id;
}
