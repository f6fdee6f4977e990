#pragma once

#include <QCameraDevice>
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QWidget;

// Barcodes read by the camera, handed straight to the caller.
class BarcodeUtils {
public:
    // The code read on the camera page, as read, with the beep; none, silently, when the page was
    // closed or the code is blank.
    static QCoro::Task<std::optional<QString>> scanSingle(QWidget* context,
                                                          std::optional<QCameraDevice> camera = std::nullopt);
};
