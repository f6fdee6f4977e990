#include "shell/FabTickerProviderStateMixin.h"

#include "widgets/AppColors.h"
#include "widgets/AppIcons.h"
#include "widgets/FocusRing.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidget>

namespace {
// A round accent button drawn at the scale of the animation, from its top-left corner. Tab reaches it
// and Return, Enter or Space press it, so that a list can be added to from the keyboard; a click leaves
// the focus where it was. Its focus shows as a white ring inside it, which an accent ring around an
// accent button would not.
class ScaledFab : public QWidget {
public:
    ScaledFab(std::function<double()> scale, std::function<void()> action)
        : m_scale(std::move(scale)), m_action(std::move(action)) {
        setObjectName(QStringLiteral("fab"));
        setFixedSize(FabTickerProviderStateMixin::fabSize, FabTickerProviderStateMixin::fabSize);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setProperty(FocusRing::ownMarkProperty, true);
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
            p.setPen(QPen(Qt::white, FocusRing::thickness));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(rect()).adjusted(focusInset, focusInset, -focusInset, -focusInset));
        }
    }
    void mouseReleaseEvent(QMouseEvent*) override { press(); }
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            press();
            break;
        default:
            QWidget::keyPressEvent(event);
        }
    }
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    static constexpr qreal focusInset = 4.5;

    // A button shrunk away while the list scrolls does nothing.
    void press() {
        if (m_scale() > 0.5 && m_action)
            m_action();
    }

    std::function<double()> m_scale;
    std::function<void()> m_action;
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
