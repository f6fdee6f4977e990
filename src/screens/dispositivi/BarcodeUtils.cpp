/*
 * Waits for the camera page and passes its code on untrimmed; a missing or whitespace-only code
 * returns nullopt before the beep is reached.
 */
#include "screens/dispositivi/BarcodeUtils.h"

#include "core/Sounds.h"
#include "screens/dispositivi/BarcodeScanDialog.h"

QCoro::Task<std::optional<QString>> BarcodeUtils::scanSingle(QWidget* context,
                                                             std::optional<QCameraDevice> camera) {
    auto scan = BarcodeScanDialog::show(context, std::move(camera));
    const std::optional<QString> code = co_await std::move(scan);
    if (!code || code->trimmed().isEmpty())
        co_return std::nullopt;
    Sounds::playBeep();
    co_return code;
}
