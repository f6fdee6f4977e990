#pragma once

#include <QCoro/QCoroTask>
#include <QToolButton>
#include <functional>

// The round button of the article images page that picks a picture from the gallery and hands it
// to the page's upload.
class CameraFab : public QToolButton {
    Q_OBJECT
public:
    using Upload = std::function<void(const QString& imagePath)>;

    explicit CameraFab(Upload upload, QWidget* parent = nullptr);

    // Opens the picture chooser; the chosen picture goes to the upload, nothing happens without one.
    QCoro::Task<> pickImage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Upload m_upload;
};
