#include "shell/FabTickerProviderStateMixin.h"

#include "widgets/AppColors.h"
#include "widgets/AppIcons.h"
#include "widgets/FocusChain.h"
#include "widgets/FocusRing.h"
#include "widgets/InkWell.h"

#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidget>

namespace {
// A round accent button drawn at the scale of the animation, from its top-left corner. As any tappable
// surface, Tab reaches it and Return, Enter or Space press it, so that a list can be added to from the
// keyboard; its focus shows as the focus ring inside its circle, where a tint would not show on the accent.
class ScaledFab : public InkWell {
public:
    ScaledFab(std::function<double()> scale, std::function<void()> action) : m_scale(std::move(scale)) {
        setObjectName(QStringLiteral("fab"));
        setFixedSize(FabTickerProviderStateMixin::fabSize, FabTickerProviderStateMixin::fabSize);
        setProperty(FocusRing::ownMarkProperty, true);
        setProperty(FocusChain::lastProperty, true);
        setCursor(Qt::PointingHandCursor);
        // A button shrunk away while the list scrolls does nothing.
        setTapAction([this, action = std::move(action)] {
            if (m_scale() > 0.5 && action)
                action();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(m_scale(), m_scale());
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::accent);
        p.drawEllipse(rect().adjusted(1, 1, -1, -1));
        p.drawPixmap(16, 16, AppIcons::pixmap(AppIcons::Icon::Add, 24, Qt::white));
        if (hasFocus()) {
            const QRectF ring = QRectF(rect()).adjusted(focusInset, focusInset, -focusInset, -focusInset);
            FocusRing::paint(p, ring, ring.width() / 2);
        }
    }

private:
    static constexpr qreal focusInset = 3.5;

    std::function<double()> m_scale;
};
} // namespace

FabTickerProviderStateMixin::FabTickerProviderStateMixin(QWidget* host)
    : QObject(host), m_host(host), m_controller(new QVariantAnimation(this)) {
    m_controller->setDuration(animationMs);
    m_controller->setEasingCurve(QEasingCurve::Linear);
    connect(m_controller, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_scale = value.toDouble();
        if (m_fab)
            m_fab->update();
    });
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(showDelayMs);
    connect(&m_showTimer, &QTimer::timeout, this, [this] {
        if (!m_host)
            return;
        m_visible = true;
        animate(1);
    });
    animate(1);
}

QWidget* FabTickerProviderStateMixin::buildFabEx(std::function<void()> action) {
    auto* fab = new ScaledFab([this] { return m_scale; }, std::move(action));
    m_fab = fab;
    return fab;
}

QWidget* FabTickerProviderStateMixin::buildPageWithFab(QWidget* body, std::function<void()> action,
                                                       const QString& objectName) {
    auto* page = new QWidget;
    page->setObjectName(objectName);
    page->setAutoFillBackground(true);
    QPalette colours = page->palette();
    colours.setColor(QPalette::Window, Qt::white);
    page->setPalette(colours);
    auto* stack = new QGridLayout(page);
    stack->setContentsMargins(0, 0, 0, 0);
    // The body ends above the button, so that the button never covers what a row shows.
    auto* above = new QWidget;
    auto* bodyArea = new QVBoxLayout(above);
    bodyArea->setContentsMargins(0, 0, 0, fabSize + fabMargin + fabGap);
    bodyArea->addWidget(body);
    stack->addWidget(above, 0, 0);
    auto* corner = new QWidget;
    auto* margin = new QVBoxLayout(corner);
    margin->setContentsMargins(0, 0, fabMargin, fabMargin);
    margin->addWidget(buildFabEx(std::move(action)));
    stack->addWidget(corner, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    return page;
}

bool FabTickerProviderStateMixin::onScrollFab(const ScrollNotification& notification) {
    m_showTimer.stop();
    if (notification.kind != ScrollNotification::Kind::UserScroll)
        return false;
    if (notification.direction == ScrollNotification::Direction::Idle) {
        if (!m_visible)
            m_showTimer.start();
    } else if (m_visible && m_host) {
        m_visible = false;
        animate(0);
    }
    return false;
}

void FabTickerProviderStateMixin::animate(double end) {
    m_controller->stop();
    m_controller->setStartValue(m_scale);
    m_controller->setEndValue(end);
    m_controller->start();
}
