#pragma once

#include "core/PreferenceChoices.h"

#include <QCoro/QCoroTask>
#include <optional>

class QWidget;

// The choices of the printers and of the barcode scanner offered in the settings. Each dialog yields
// the chosen value, or none when closed without a choice; none stores anything. They offer fewer
// values than the preferences can hold: no Bluetooth or PrintHand printer, no USB or integrated scanner.

QCoro::Task<std::optional<PrinterType>> showPrinterDialog(QWidget* context);
QCoro::Task<std::optional<PrinterScontriniType>> showPrinterScontriniDialog(QWidget* context);
QCoro::Task<std::optional<PrinterLabelArticoliType>> showPrinterLabelArticoliDialog(QWidget* context);
QCoro::Task<std::optional<PrinterLabelDocumentiType>> showPrinterLabelDocumentiDialog(QWidget* context);
QCoro::Task<std::optional<BarcodeScannerType>> showBarcodeTypeDialog(QWidget* context);
