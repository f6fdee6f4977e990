/*
 * Offers fixed lists of choices and turns the picked row back into an enum value. Each public
 * function hands its pairs of text and value to one coroutine template, which shows the texts,
 * waits for an index and returns the value at that position. The public functions are no
 * coroutines themselves; they pass on the template's task.
 */
#include "widgets/PrinterDialogs.h"

#include "widgets/ChoiceDialog.h"

#include <QList>
#include <QPair>

namespace {
template <typename E> using Options = QList<QPair<QString, E>>;

// The title and the options are taken by value because a coroutine outlives the call that starts
// it: references to the caller's temporaries would dangle once the choice arrives. `context` is a
// bare pointer and is not used here after the wait.
template <typename E>
QCoro::Task<std::optional<E>> choose(QWidget* context, QString title, Options<E> options,
                                     ChoiceDialog::Scrolling scrolling) {
    // The texts are copied out in the order of the options, so a row's index is also the index of
    // its value; the options themselves stay here for the lookup.
    QStringList texts;
    for (const auto& option : options)
        texts << option.first;
    auto choosing = ChoiceDialog::choose(context, std::move(title), std::move(texts), scrolling);
    const std::optional<int> index = co_await std::move(choosing);
    // In the printer dialog index 1 gives PrinterType::PDF and index 0 gives PrinterType::NONE,
    // while closing it gives no value at all.
    if (!index)
        co_return std::nullopt;
    co_return options.at(*index).second;
}
} // namespace

QCoro::Task<std::optional<PrinterType>> showPrinterDialog(QWidget* context) {
    // The enum has to be named, since it cannot be deduced from a braced list.
    return choose<PrinterType>(context, QStringLiteral("Tipo stampante"),
                               {{QStringLiteral("Nessuna"), PrinterType::NONE},
                                {QStringLiteral("PDF"), PrinterType::PDF},
                                {QStringLiteral("Epson Ethernet"), PrinterType::EPSON_ETHERNET}},
                               ChoiceDialog::Scrolling::RowsOnly);
}

QCoro::Task<std::optional<PrinterScontriniType>> showPrinterScontriniDialog(QWidget* context) {
    return choose<PrinterScontriniType>(
        context, QStringLiteral("Stampante scontrini"),
        {{QStringLiteral("Nessuna"), PrinterScontriniType::NONE},
         {QStringLiteral("Epson Ethernet"), PrinterScontriniType::EPSON_ETHERNET}},
        ChoiceDialog::Scrolling::Whole);
}

QCoro::Task<std::optional<PrinterLabelArticoliType>> showPrinterLabelArticoliDialog(QWidget* context) {
    return choose<PrinterLabelArticoliType>(
        context, QStringLiteral("Stampante etichette articoli"),
        {{QStringLiteral("Nessuna"), PrinterLabelArticoliType::none},
         {QStringLiteral("Orvane Plus"), PrinterLabelArticoliType::orvane_plus},
         {QStringLiteral("Orvane POS"), PrinterLabelArticoliType::orvane_pos}},
        ChoiceDialog::Scrolling::Whole);
}

QCoro::Task<std::optional<PrinterLabelDocumentiType>> showPrinterLabelDocumentiDialog(QWidget* context) {
    return choose<PrinterLabelDocumentiType>(
        context, QStringLiteral("Stampante etichette spedizioni"),
        {{QStringLiteral("Nessuna"), PrinterLabelDocumentiType::none},
         {QStringLiteral("Zebra Ethernet"), PrinterLabelDocumentiType::zebra_ethernet}},
        ChoiceDialog::Scrolling::Whole);
}

// "Nessuno" yields an optional that holds BarcodeScannerType::none, which differs from an empty
// one; a caller that treats them alike would take a closed dialog for a choice.
QCoro::Task<std::optional<BarcodeScannerType>> showBarcodeTypeDialog(QWidget* context) {
    return choose<BarcodeScannerType>(context, QStringLiteral("Tipo scanner"),
                                      {{QStringLiteral("Nessuno"), BarcodeScannerType::none},
                                       {QStringLiteral("Bluetooth"), BarcodeScannerType::bluetooth}},
                                      ChoiceDialog::Scrolling::RowsOnly);
}
