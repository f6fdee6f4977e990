/*
 * Shows the pictures of one article on a black page. The constructor puts up the app bar and a
 * waiting body, then starts load(), which looks the pictures up by article code and replaces the
 * waiting body with an error, an empty message or the pager. setBody() makes each swap, so the
 * layout holds the bar and one body at a time.
 */
#include "screens/articoli/ZoomFragment.h"

#include "models/Images.h"
#include "screens/articoli/ArticoliCachedImage.h"
#include "screens/articoli/ArticoliImagesPager.h"
#include "shell/OverlayRoute.h"
#include "widgets/AppIcons.h"
#include "widgets/ContentErrorWidget.h"
#include "widgets/ContentInfoWidget.h"
#include "widgets/ContentWaitWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int zoomDotSize = 8;

QWidget* appBar(const QString& title, QWidget* page) {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("zoomAppBar"));
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 16, 0);
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("backButton"));
    back->setAutoRaise(true);
    back->setIcon(AppIcons::icon(AppIcons::Icon::ArrowBack, 24, Qt::white));
    back->setIconSize(QSize(24, 24));
    // The page is also the context object of the connection, so the lambda cannot run once the
    // page is gone.
    QObject::connect(back, &QToolButton::clicked, page, [page] { OverlayRoute::pop(page); });
    row->addWidget(back);
    auto* label = new QLabel(title);
    label->setObjectName(QStringLiteral("title"));
    QFont f = label->font();
    f.setPixelSize(20);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: white;"));
    row->addWidget(label, 1);
    return bar;
}
} // namespace

ZoomFragment::ZoomFragment(Articoli articolo, QWidget* parent)
    : QWidget(parent), m_articolo(std::move(articolo)), m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("zoomFragment"));
    // As a child widget the page paints its palette's Window colour only with auto-fill on.
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(appBar(m_articolo.descrizione, this));
    // The waiting body goes in before load() starts: a load that finished without suspending would
    // otherwise have its result replaced by it.
    setBody(new ContentWaitWidget);
    load();
}

void ZoomFragment::setBody(QWidget* body) {
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->deleteLater();
    }
    m_body = body;
    m_layout->addWidget(body, 1);
}

QCoro::Task<> ZoomFragment::load() {
    QPointer<ZoomFragment> self(this);
    std::optional<QList<Images>> images;
    try {
        auto finding = Images::findByArticolo(m_articolo.codice);
        images = co_await std::move(finding);
    } catch (const std::exception&) {
        // An unset optional means the lookup failed; an empty list means the article has no
        // pictures.
        images.reset();
    }
    // The page may have been closed during the lookup, so no member is touched before this check.
    if (!self)
        co_return;
    if (!images) {
        setBody(new ContentErrorWidget);
    } else if (images->isEmpty()) {
        setBody(new ContentInfoWidget(emptyMessage, AppIcons::Icon::Image));
    } else {
        m_pager = new ArticoliImagesPager(
            *images,
            [](const Images& image) {
                // An image without an id is requested as "0".
                return new ArticoliCachedImage(QString::number(image.id.value_or(0)),
                                               ArticoliCachedImage::Fit::Zoomable,
                                               ArticoliCachedImage::Failure::Picture, false);
            },
            true, zoomDotSize);
        setBody(m_pager);
        m_pager->setFocus();
    }
}
