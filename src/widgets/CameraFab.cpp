/*
 * Draws a round accent button and, on a click, runs a coroutine that waits for the picture chooser
 * and passes the chosen path to the upload callback.
 */
#include "widgets/CameraFab.h"

#include "widgets/AppColors.h"
#include "widgets/AppIcons.h"
#include "widgets/ImagePicker.h"

#include <QPainter>
#include <QPointer>

namespace {
constexpr int diameter = 56;
constexpr int fabIconSize = 24;
} // namespace

CameraFab::CameraFab(Upload upload, QWidget* parent) : QToolButton(parent), m_upload(std::move(upload)) {
    setFixedSize(diameter, diameter);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Aggiungi immagine"));
    connect(this, &QToolButton::clicked, this, [this] { static_cast<void>(pickImage()); });
}

QCoro::Task<> CameraFab::pickImage() {
    // The button may be destroyed while the chooser is open, so after the wait no member is
    // touched until this pointer has been checked.
    QPointer<CameraFab> self(this);
    // The coroutine's own share keeps this picker alive through the wait, even if another one
    // becomes current.
    const std::shared_ptr<ImagePicker> picker = ImagePicker::current();
    auto picking = picker->pickImage(window());
    const std::optional<QString> file = co_await std::move(picking);
    if (!self || !file || !m_upload)
        co_return;
    m_upload(*file);
}

void CameraFab::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(isDown() ? AppColors::accentDark : AppColors::accent);
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    const QPixmap icon = AppIcons::pixmap(AppIcons::Icon::Image, fabIconSize, Qt::white);
    p.drawPixmap((width() - fabIconSize) / 2, (height() - fabIconSize) / 2, icon);
}
