/*
 * Builds the one fixed command that closes the fiscal day and posts it to the receipt printer at
 * the address held in the preferences, handing back the printer's answer unchanged.
 */
#include "devices/ChiusuraFiscaleEpsonEthernet.h"

#include "core/PrefManager.h"
#include "devices/EpsonEthernet.h"
#include "devices/EpsonRequest.h"

QCoro::Task<QString> ChiusuraFiscaleEpsonEthernet::chiusuraFiscale(EpsonEthernet& epson) {
    auto sending = epson.sendToRC(PrefManager::printerScontriniIP(), request());
    co_return co_await std::move(sending);
}

QByteArray ChiusuraFiscaleEpsonEthernet::request() {
    EpsonRequest xml;
    xml.begin(QStringLiteral("printerFiscalReport"));
    xml.element(QStringLiteral("printXZReport"), {{QStringLiteral("operator"), QStringLiteral("1")}});
    return xml.finish();
}
