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
    m_items = std::move(items);
    clearAll();
}

void EstrattoContoEditDialogState::clearAll() {
    for (const Item& item : std::as_const(m_items))
        unselect(*item);
}

double EstrattoContoEditDialogState::totaleSaldato() const {
    double sum = 0;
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
    if ((item.flagExtra && hasCheckedFiscale()) || (!item.flagExtra && hasCheckedExtra()))
        return mixRefused;
    double dovuto = DecimalsManager::roundDG(item.importo * molt());
    if (useForcedImporto())
        dovuto = std::min(dovuto, DecimalsManager::roundDG(totaleResiduo()));
    item.importoSelezionato = DecimalsManager::roundDG(dovuto * -1 * molt());
    item.residuo = DecimalsManager::roundDG(item.importo + item.importoSelezionato);
    return std::nullopt;
}

void EstrattoContoEditDialogState::unselect(Scadenze& item) {
    item.importoSelezionato = 0;
    item.residuo = item.importo;
}

std::optional<QString> EstrattoContoEditDialogState::validate() const {
    if (totaleResiduo() != 0)
        return residuoRefused;
    if (!hasCheckedFiscale() && !hasCheckedExtra())
        return noneRefused;
    const auto params = Params::current();
    if (!params || params->cassa1.isEmpty())
        return noCassaRefused;
    return std::nullopt;
}

QCoro::Task<qint64> EstrattoContoEditDialogState::save(OVDateTime dataReg, QVariantMap importi,
                                                       bool flagExtra) {
    QList<Snapshot> before;
    for (const Item& item : std::as_const(m_items))
        before << Snapshot{item->importo, item->residuo, item->importoSelezionato};
    const QList<Item> items = m_items;
    const auto params = Params::current();
    const bool ddt = params && params->contabilitaDDT && m_flagCF == QLatin1String("C");
    std::exception_ptr failure;
    qint64 id = -1;
    try {
        const auto db = OVMDatabase::dbEx();
        auto starting = db->transaction();
        const auto tx = co_await std::move(starting);
        IncassiPagamenti record =
            IncassiPagamenti::fromImporti(m_flagCF, m_cliFor, dataReg, flagExtra, std::move(importi));
        if (ddt) {
            record.flagAnticipo = true;
            record.isDDT = true;
        }
        co_await record.save(tx.get());
        const QString serial = Scadenze::serialOf(record.id);
        qint64 numero = 0;
        for (const Item& item : items) {
            if (item->importoSelezionato == 0)
                continue;
            Scadenze saldo(true, serial, ++numero, m_cliFor, m_flagCF, flagExtra,
                           ddt ? Scadenze::tipoSaldoDDT : Scadenze::tipoSaldo);
            saldo.importo = item->importoSelezionato;
            saldo.dataReg = dataReg;
            saldo.dataScad = item->dataScad;
            saldo.tipoDoc = item->tipoDoc;
            saldo.dataDoc = item->dataDoc;
            saldo.serieDoc = item->serieDoc;
            saldo.numeroDoc = item->numeroDoc;
            saldo.pagamento = item->pagamento;
            saldo.totaleDoc = item->totaleDoc;
            saldo.scadenzaRif = item->serialeScad;
            saldo.numeroRif = item->numeroScad;
            saldo.localRif = item->local;
            saldo.residuo = 0;
            saldo.isDDT = ddt;
            co_await saldo.save(tx.get());

            const double aperto = DecimalsManager::roundDG(item->importo + item->importoSelezionato);
            item->importo = aperto;
            item->residuo = aperto;
            if (aperto != 0)
                co_await item->save(tx.get());
            else
                co_await item->remove(tx.get());
        }
        record.flagInviato = UploadState::daInviare;
        co_await record.save(tx.get());
        co_await Sommario::createFromIncassoPagamento(record.id, *tx);
        tx->commit();
        id = record.id;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A second attempt must start from the amounts the user saw.
        for (int i = 0; i < items.size(); ++i) {
            items[i]->importo = before[i].importo;
            items[i]->residuo = before[i].residuo;
            items[i]->importoSelezionato = before[i].importoSelezionato;
        }
        std::rethrow_exception(failure);
    }
    co_return id;
}
