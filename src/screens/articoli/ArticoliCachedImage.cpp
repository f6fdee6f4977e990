/*
 * Loads a picture by key and swaps the single widget of its stack as the outcome becomes known:
 * placeholder first, then picture or failure element. A zoomable picture is handed to its own
 * widget, while the other fits keep the pixmap here and paint it in paintEvent() beneath an empty
 * canvas. The status is set before the content changes, and statusChanged() follows last.
 */
#include "screens/articoli/ArticoliCachedImage.h"

#include "session/ImagesCacheManager.h"
#include "widgets/AppIcons.h"
#include "widgets/NoImage.h"
#include "widgets/ZoomableWidget.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStackedLayout>

ArticoliCachedImage::ArticoliCachedImage(QString key, Fit fit, Failure failure, bool placeholder,
                                         QWidget* parent)
    : QWidget(parent), m_fit(fit), m_failure(failure), m_stack(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("articoloImage"));
    m_stack->setContentsMargins(0, 0, 0, 0);
    // The first content is in place before loading starts, since load() may replace it as soon as
    // the file is available.
    show(placeholder ? static_cast<QWidget*>(new NoImage) : new QWidget);
    load(std::move(key));
}

QWidget* ArticoliCachedImage::buildIcon() {
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("imageIcon"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Image, iconSize, QColor::fromRgba(0xFFE0E0E0)));
    return icon;
}

QWidget* ArticoliCachedImage::buildFailure(Failure failure) {
    return failure == Failure::Icon ? buildIcon() : new NoImage;
}

// The stack holds one widget at a time. Old content is removed first and deleted later by the
// event loop.
void ArticoliCachedImage::show(QWidget* content) {
    while (m_stack->count() > 0) {
        QWidget* old = m_stack->widget(0);
        m_stack->removeWidget(old);
        old->deleteLater();
    }
    m_stack->addWidget(content);
}

// A failed fetch, an absent file and a file that does not decode all end as a null pixmap, and so
// share the failure branch.
QCoro::Task<> ArticoliCachedImage::load(QString key) {
    QPointer<ArticoliCachedImage> self(this);
    std::optional<ImageFile> file;
    try {
        auto fetching = ImagesCacheManager::getFile(key);
        file = co_await std::move(fetching);
    } catch (const std::exception&) {
        file.reset();
    }
    if (!self)
        co_return;
    const QPixmap pixmap = file ? QPixmap(file->path) : QPixmap();
    if (pixmap.isNull()) {
        m_status = QStringLiteral("failed");
        show(buildFailure(m_failure));
        Q_EMIT statusChanged();
        co_return;
    }
    m_status = QStringLiteral("shown");
    if (m_fit == Fit::Zoomable) {
        auto* zoomable = new ZoomableWidget(m_onTap);
        zoomable->setPixmap(pixmap);
        show(zoomable);
    } else {
        m_pixmap = pixmap;
        // The empty canvas takes the placeholder's place, which would otherwise cover the painted
        // picture, and lets mouse events through.
        auto* canvas = new QWidget;
        canvas->setAttribute(Qt::WA_TransparentForMouseEvents);
        show(canvas);
        auto* effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
        auto* fade = new QPropertyAnimation(effect, "opacity", this);
        fade->setDuration(fadeMs);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        // Removing the effect also deletes it, as the widget owns it; later paints then go
        // straight to the screen.
        connect(fade, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
        update();
    }
    Q_EMIT statusChanged();
}

void ArticoliCachedImage::paintEvent(QPaintEvent*) {
    // The pixmap stays null while loading, after a failure and for a zoomable picture, so nothing
    // is painted here in those cases.
    if (m_pixmap.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const Qt::AspectRatioMode mode =
        m_fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
    // A 200x100 picture in a 100x100 area stays 200x100 for Cover and starts at x = -50, the clip
    // cutting both sides; for Contain it becomes 100x50 and starts at y = 25.
    const QSize scaled = m_pixmap.size().scaled(size(), mode);
    p.setClipRect(rect());
    p.drawPixmap(QRect(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled),
                 m_pixmap);
}
