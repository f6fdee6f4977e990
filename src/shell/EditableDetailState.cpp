/*
 * Builds the frame of a detail screen: the page area above a bottom bar that slides away while
 * editing, both inside a back guard. A back request goes to the guard, which asks
 * onWillPopCallback(); once it accepts, the route is popped with leaveResult(). buildFrame() must
 * come before showBar(), which uses the bar's holder and animation unchecked.
 */
#include "shell/EditableDetailState.h"

#include "shell/OverlayRoute.h"
#include "widgets/BackGuard.h"

#include <QVBoxLayout>
#include <QVariantAnimation>

void EditableDetailState::buildFrame(QWidget* pageArea, QList<BottomNavigationBar::Item> items) {
    m_bar = new BottomNavigationBar(std::move(items));
    m_barHolder = new QWidget;
    m_barHolder->setObjectName(QStringLiteral("bottomBarHolder"));
    auto* holder = new QVBoxLayout(m_barHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(m_bar);
    m_barHolder->setMaximumHeight(editing() ? 0 : BottomNavigationBar::barHeight);
    // A bar slid away is hidden too, so that Tab cannot reach its entries.
    if (editing())
        m_barHolder->hide();
    m_barAnimation = new QVariantAnimation(this);
    m_barAnimation->setDuration(navigationAnimationMs);
    connect(m_barAnimation, &QVariantAnimation::valueChanged, m_barHolder,
            [this](const QVariant& value) { m_barHolder->setMaximumHeight(value.toInt()); });
    // The height reached decides: 0 hides the holder. Hiding it any sooner would cut the slide
    // off.
    connect(m_barAnimation, &QVariantAnimation::finished, m_barHolder,
            [this] { m_barHolder->setVisible(m_barHolder->maximumHeight() > 0); });

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("detailsBody"));
    body->setAutoFillBackground(true);
    QPalette colours = body->palette();
    colours.setColor(QPalette::Window, Qt::white);
    body->setPalette(colours);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(pageArea, 1);
    column->addWidget(m_barHolder);
    // Owned from the start, so that the pages never outlive the screen.
    auto* guard = new BackGuard(
        body,
        [self = QPointer<EditableDetailState>(this)]() -> QCoro::Task<bool> {
            return self ? self->onWillPopCallback() : []() -> QCoro::Task<bool> {
                co_return false;
            }();
        },
        this);
    // The guard is already a child of the screen but has no place in it yet, so it stays hidden
    // until then.
    guard->hide();
    connect(guard, &BackGuard::leaveAccepted, this, [this] { OverlayRoute::pop(this, leaveResult()); });
    m_guard = guard;
}

void EditableDetailState::showBar() {
    m_barAnimation->stop();
    if (!editing())
        m_barHolder->show();
    // Starting from the present height lets a slide reversed at 30 go on from 30 without a jump.
    m_barAnimation->setStartValue(m_barHolder->maximumHeight());
    m_barAnimation->setEndValue(editing() ? 0 : int(BottomNavigationBar::barHeight));
    m_barAnimation->start();
}

void EditableDetailState::requestBack() {
    if (m_guard)
        m_guard->requestLeave();
}

// Hands out the one guard made by buildFrame(), not a new widget for each call.
QWidget* EditableDetailState::buildHasData() {
    return m_guard;
}
