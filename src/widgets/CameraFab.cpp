#include "widgets/CameraFab.h"

#include "widgets/AppColors.h"
#include "widgets/AppIcons.h"
#include "widgets/DeleteLater.h"

#include <QCoroSignal>
#include <QFileDialog>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>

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
    QPointer<CameraFab> self(this);
    DeleteLaterPtr<QFileDialog> chooser(
        new QFileDialog(window(), QStringLiteral("Scegli immagine"),
                        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                        QStringLiteral("Immagini (*.png *.jpg *.jpeg *.bmp *.gif *.webp)")));
    chooser->setFileMode(QFileDialog::ExistingFile);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    chooser->open();
    const int result = co_await qCoro(chooser.get(), &QFileDialog::finished);
    const QStringList files = result == QDialog::Accepted ? chooser->selectedFiles() : QStringList();
    if (!self || files.isEmpty() || !m_upload)
        co_return;
    m_upload(files.constFirst());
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
