#include "screens/dispositivi/BarcodeScanDialog.h"

#include "devices/CameraBarcodeReader.h"
#include "screens/dispositivi/CameraPreview.h"
#include "shell/OverlayRoute.h"
#include "widgets/AppColors.h"
#include "widgets/AppIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMediaDevices>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int appBarHeight = 56;
constexpr int titlePixelSize = 20;
constexpr int closeIconSize = 24;
} // namespace

BarcodeScanDialog::BarcodeScanDialog(const QCameraDevice& camera, QWidget* parent)
    : QWidget(parent), m_reader(new CameraBarcodeReader(camera, this)) {
    setObjectName(QStringLiteral("barcodeScanDialog"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildAppBar());
    if (m_reader->hasCamera()) {
        auto* preview = new CameraPreview(this);
        connect(m_reader->videoSink(), &QVideoSink::videoFrameChanged, preview, &CameraPreview::showFrame);
        column->addWidget(preview, 1);
    } else {
        auto* notice = new QLabel(noCameraText, this);
        notice->setObjectName(QStringLiteral("noCamera"));
        notice->setAlignment(Qt::AlignCenter);
        notice->setWordWrap(true);
        column->addWidget(notice, 1);
    }
    connect(m_reader, &CameraBarcodeReader::captured, this, &BarcodeScanDialog::onCaptured);
    m_reader->start();
}

QCoro::Task<std::optional<QString>> BarcodeScanDialog::show(QWidget* context,
                                                            std::optional<QCameraDevice> camera) {
    auto page = std::make_unique<BarcodeScanDialog>(camera.value_or(QMediaDevices::defaultVideoInput()));
    auto route = OverlayRoute::push(context, std::move(page), OverlayRoute::Kind::Page);
    const std::any result = co_await std::move(route);
    if (const auto* code = std::any_cast<QString>(&result))
        co_return *code;
    co_return std::nullopt;
}

QWidget* BarcodeScanDialog::buildAppBar() {
    auto* bar = new QWidget(this);
    bar->setFixedHeight(appBarHeight);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, AppColors::primary);
    bar->setPalette(palette);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 16, 0);
    auto* close = new QToolButton(bar);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAutoRaise(true);
    close->setIcon(AppIcons::icon(AppIcons::Icon::Close, closeIconSize, Qt::white));
    close->setIconSize(QSize(closeIconSize, closeIconSize));
    connect(close, &QToolButton::clicked, this, [this] { OverlayRoute::pop(this); });
    row->addWidget(close);
    auto* label = new QLabel(title, bar);
    label->setObjectName(QStringLiteral("title"));
    QFont font = label->font();
    font.setPixelSize(titlePixelSize);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white;"));
    row->addWidget(label, 1);
    return bar;
}

void BarcodeScanDialog::onCaptured(const QStringList& codes) {
    m_reader->stop();
    OverlayRoute::pop(this, codes.first());
}
