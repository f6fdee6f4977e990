/*
 * Leads the user through the start of a document: type, warehouse reason, party, checks, then a
 * new DocT with that party applied. Each step needs the result of the one before. A cancelled
 * choice, or a type or reason that is not found, ends the run quietly with none, while a refusal
 * is thrown as UserMessage and becomes an error dialog, after which the result is none too.
 */
#include "models/NuovoDocumento.h"

#include "core/FieldKey.h"
#include "core/UserMessage.h"
#include "core/ViewContext.h"
#include "data/Params.h"
#include "models/CausaliMag.h"
#include "models/DocumentoDialogs.h"
#include "models/TipiDoc.h"

namespace {
const QString cliForKey = QStringLiteral("cliFor");

std::optional<QString> tipiDocFlagCF(const std::shared_ptr<Params>& params, const QVariantMap& options) {
    // A fixed party outranks the flag in the options; with neither, no kind is passed on.
    if (params && params->useFixedClienteFornitore())
        return params->fixedFlagCF();
    if (options.contains(flagCFKey))
        return options.value(flagCFKey).toString();
    return std::nullopt;
}
} // namespace

QCoro::Task<std::optional<DocT>> NuovoDocumento::initializeNewDocument(ViewContext& context,
                                                                       QVariantMap options) {
    std::optional<DocT> doc;
    // co_await is not allowed inside a catch handler, so the text is kept here and the dialog is
    // shown after the try block.
    std::optional<QString> failure;
    try {
        auto building = build(context, std::move(options));
        doc = co_await std::move(building);
    } catch (const UserMessage& e) {
        failure = e.text();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure)
        co_return doc;
    auto showing = context.errorDialog(*failure);
    co_await std::move(showing);
    co_return std::nullopt;
}

QCoro::Task<std::optional<DocT>> NuovoDocumento::build(ViewContext& context, QVariantMap options) {
    auto choosing = DocumentoDialogs::showTipiDocDialog(context, tipiDocFlagCF(Params::current(), options));
    const std::optional<QString> codice = co_await std::move(choosing);
    if (!codice)
        co_return std::nullopt;
    auto readingTipo = TipiDoc::findByCodice(*codice);
    const std::optional<TipiDoc> tipo = co_await std::move(readingTipo);
    if (!tipo)
        co_return std::nullopt;
    auto readingCausale = CausaliMag::findByCodice(tipo->causaleMag);
    const std::optional<CausaliMag> causale = co_await std::move(readingCausale);
    if (!causale)
        co_return std::nullopt;
    auto finding = findClienteFornitore(context, *causale, std::move(options));
    const std::optional<ClientiFornitori> party = co_await std::move(finding);
    if (!party)
        co_return std::nullopt;
    checkClienteFornitore(*party, *causale);
    // Reached only after the party checks, so a cancelled dialog or a blocked party does not count
    // as a use.
    auto counting = TipiDoc::incrementUsed(*codice);
    co_await std::move(counting);
    auto creating = DocT::createNew(*codice);
    DocT doc = co_await std::move(creating);
    auto applying = doc.changeClienteFornitore(party->codice());
    // A false result drops the new record, since the exception leaves before it is returned.
    if (!co_await std::move(applying))
        throw UserMessage(causale->flagCF == QLatin1String("F") ? QStringLiteral("Fornitore non valido")
                                                                : QStringLiteral("Cliente non valido"));
    co_return doc;
}

QCoro::Task<std::optional<ClientiFornitori>>
NuovoDocumento::findClienteFornitore(ViewContext& context, const CausaliMag& causale, QVariantMap options) {
    const auto params = Params::current();
    if (params && params->useFixedClienteFornitore()) {
        // A reason whose flag differs from the fixed party's ends the run without a message,
        // whereas a fixed party that is not found is reported.
        if (causale.flagCF != params->fixedFlagCF())
            co_return std::nullopt;
        auto lookup = ClientiFornitori::findByFullKey(params->clienteFornitoreKey);
        std::optional<ClientiFornitori> party = co_await std::move(lookup);
        if (!party)
            throw UserMessage(QStringLiteral("Cliente non valido o non abilitato"));
        co_return party;
    }
    // Both options are needed, as the full key is the flag followed by the code: "C" and "12" give
    // "C12". A key that is not found returns none, without falling back to the dialog.
    if (options.contains(flagCFKey) && options.contains(cliForKey)) {
        auto lookup = ClientiFornitori::findByFullKey(options.value(flagCFKey).toString() +
                                                      options.value(cliForKey).toString());
        co_return co_await std::move(lookup);
    }
    // Only the flags C and F have a party to pick; other reasons end the run here.
    if (causale.flagCF != QLatin1String("C") && causale.flagCF != QLatin1String("F"))
        co_return std::nullopt;
    auto selecting = DocumentoDialogs::showSelectClienteFornitore(context, causale.flagCF);
    co_return co_await std::move(selecting);
}

// The kind is checked first because a party taken from the options has not yet been compared with
// the reason. A locked party then stops the run, with its own message added when there is one.
void NuovoDocumento::checkClienteFornitore(const ClientiFornitori& party, const CausaliMag& causale) {
    if (party.flagCF() != causale.flagCF)
        throw UserMessage(QStringLiteral("Tipo documento non valido."));
    if (!party.locked)
        return;
    QString text = party.isFornitore()
                       ? QStringLiteral("Impossibile creare un documento con un fornitore bloccato")
                       : QStringLiteral("Impossibile creare un documento con un cliente bloccato");
    if (StringUtils::isNotEmpty(party.lockedMessage))
        text += QStringLiteral("\n\n") + party.lockedMessage;
    throw UserMessage(text);
}
