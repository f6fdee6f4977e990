#include "widgets/BarrierDialog.h"

#include "widgets/MaterialColors.h"

#include <QCloseEvent>
#include <QCoroSignal>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Room kept between the card and the window's edges.
constexpr int horizontalInset = 40;
constexpr int verticalInset = 24;
constexpr int minCardWidth = 280;
constexpr int maxCardWidth = 560;
} // namespace

BarrierDialog::BarrierDialog(QWidget* context)
    : QDialog(context ? context->window() : nullptr, Qt::Dialog | Qt::FramelessWindowHint),
      m_host(context ? context->window() : nullptr), m_card(new QFrame(this)),
      m_cardLayout(new QVBoxLayout(m_card)) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_card->setObjectName(QStringLiteral("dialogCard"));
    // The card's own rules win over whatever background the window's style sheet gives its children.
    m_card->setStyleSheet(QStringLiteral("#dialogCard { background: white; border-radius: 4px; }"
                                         "#dialogCard QWidget { background: transparent; }"));
    m_card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0, 0, 0, 90));
    m_card->setGraphicsEffect(shadow);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_cardLayout->setSpacing(0);

    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(horizontalInset, verticalInset, horizontalInset, verticalInset);
    outer->addWidget(m_card, 0, 0, Qt::AlignCenter);
    if (m_host)
        m_host->installEventFilter(this);
}

QCoro::Task<int> BarrierDialog::run() {
    open();
    co_return co_await qCoro(this, &QDialog::finished);
}

void BarrierDialog::coverContext() {
    const QRect area =
        m_host ? m_host->geometry() : (screen() ? screen()->availableGeometry() : QRect(0, 0, 800, 600));
    setGeometry(area);
    const int available = area.width() - 2 * horizontalInset;
    const int width = m_cardWidth > 0 ? qMin(m_cardWidth, available)
                                      : qMax(qMin(minCardWidth, available), qMin(maxCardWidth, available));
    m_card->setFixedWidth(width);
}

void BarrierDialog::showEvent(QShowEvent* event) {
    coverContext();
    QDialog::showEvent(event);
}

bool BarrierDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_host && (event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
        isVisible())
        coverContext();
    return QDialog::eventFilter(watched, event);
}

void BarrierDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), MaterialColors::barrier);
}

bool BarrierDialog::isOutsideCard(const QPoint& pos) const {
    return !m_card->geometry().contains(pos);
}

void BarrierDialog::mousePressEvent(QMouseEvent* event) {
    m_pressedOutside = event->button() == Qt::LeftButton && isOutsideCard(event->position().toPoint());
    event->accept();
}

void BarrierDialog::mouseReleaseEvent(QMouseEvent* event) {
    const bool tappedOutside = m_pressedOutside && isOutsideCard(event->position().toPoint());
    m_pressedOutside = false;
    event->accept();
    if (tappedOutside && m_dismissible)
        reject();
}

void BarrierDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        event->accept();
        if (m_closable)
            reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void BarrierDialog::closeEvent(QCloseEvent* event) {
    if (!m_closable) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
