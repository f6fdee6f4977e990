#pragma once

#include <QCameraDevice>
#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>
#include <optional>

class CameraBarcodeReader;

// The full-window camera page: the first code that the camera shows closes it with that code's text.
// Without a camera it says so instead of showing a picture.
class BarcodeScanDialog : public QWidget {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Scansione Codice a barre");
    static inline const QString noCameraText =
        QStringLiteral("Scansione non supportata: nessuna fotocamera disponibile");

    explicit BarcodeScanDialog(const QCameraDevice& camera, QWidget* parent = nullptr);

    // Opens the page over the window of `context` with the camera (the system's default one when
    // none is given) and gives the text of the first code read, or none when the page was closed.
    static QCoro::Task<std::optional<QString>> show(QWidget* context,
                                                    std::optional<QCameraDevice> camera = std::nullopt);

    CameraBarcodeReader* reader() const { return m_reader; }

private:
    QWidget* buildAppBar();
    void onCaptured(const QStringList& codes);

    CameraBarcodeReader* m_reader;
};
