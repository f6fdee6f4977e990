/*
 * Builds a grid of flat buttons and hands their clicks to two callbacks given at construction. The
 * pad holds no entered text; collecting the digits is left to the callbacks. Each button carries
 * an object name made from its digit, and key() finds it again by that name.
 */
#include "widgets/KeyPad.h"

#include "widgets/AppColors.h"
#include "widgets/AppIcons.h"
#include "widgets/FlexTable.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int keyHeight = 48;
const QString deleteKeyName = QStringLiteral("keyDelete");

// "7" gives "key7" and an empty text the delete key's name. Creation and lookup both go through
// these names, so they must stay in step.
QString keyName(const QString& digit) {
    return digit.isEmpty() ? deleteKeyName : QStringLiteral("key") + digit;
}
} // namespace

// Both callbacks are called without a check when a key is clicked, so neither may be empty.
KeyPad::KeyPad(std::function<void(const QString&)> onDigit, std::function<void()> onDelete,
               const QColor& digitColor, int digitPixelSize, QWidget* parent)
    : QWidget(parent), m_onDigit(std::move(onDigit)), m_onDelete(std::move(onDelete)) {
    setMaximumWidth(maxWidth);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, AppColors::primary);
    setPalette(colours);
    // A plain widget does not paint its palette's window colour unless this is on.
    setAutoFillBackground(true);

    QList<QWidget*> cells;
    for (const QString digit : {"1", "2", "3", "4", "5", "6", "7", "8", "9"})
        cells << digitKey(digit, digitColor, digitPixelSize);
    // The cells fill the three columns row by row: the nine digits take three rows, and the blank
    // widget then pushes 0 under 8 and the delete key under 9.
    cells << new QWidget << digitKey(QStringLiteral("0"), digitColor, digitPixelSize) << deleteKey();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(new FlexTable(3, cells, cellSpacing, this));
}

QToolButton* KeyPad::key(const QString& digit) const {
    // The search covers descendants at every depth, so the keys need not be direct children of the
    // pad. A text without a key, such as "12", gives null.
    return findChild<QToolButton*>(keyName(digit));
}

QToolButton* KeyPad::makeKey(const QString& objectName) {
    auto* key = new QToolButton;
    key->setObjectName(objectName);
    key->setAutoRaise(true);
    // Keys are for the pointer only: with no focus, the keyboard can never press one.
    key->setFocusPolicy(Qt::NoFocus);
    key->setCursor(Qt::PointingHandCursor);
    key->setMinimumHeight(keyHeight);
    key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A radius of half the key height, 24 for 48, rounds the ends of the key fully.
    key->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: %1px; background: transparent; }"
                       "QToolButton:hover { background: rgba(255, 255, 255, 20); }"
                       "QToolButton:pressed { background: rgba(255, 255, 255, 50); }")
            .arg(keyHeight / 2));
    return key;
}

QToolButton* KeyPad::digitKey(const QString& digit, const QColor& color, int pixelSize) {
    QToolButton* key = makeKey(keyName(digit));
    key->setText(digit);
    QFont font = key->font();
    font.setPixelSize(pixelSize);
    key->setFont(font);
    // Setting a style sheet replaces the old one, so the colour is appended to it; otherwise the
    // hover and pressed shades would be lost.
    key->setStyleSheet(key->styleSheet() + QStringLiteral("QToolButton { color: %1; }").arg(color.name()));
    // The digit is captured by value, because the reference is gone by the time the key is
    // clicked.
    connect(key, &QToolButton::clicked, this, [this, digit] { m_onDigit(digit); });
    return key;
}

QToolButton* KeyPad::deleteKey() {
    QToolButton* key = makeKey(deleteKeyName);
    key->setIcon(AppIcons::icon(AppIcons::Icon::Backspace, deleteIconSize, Qt::white));
    key->setIconSize(QSize(deleteIconSize, deleteIconSize));
    connect(key, &QToolButton::clicked, this, [this] { m_onDelete(); });
    return key;
}
