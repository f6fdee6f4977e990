/*
 * Builds an alert inside the card of BarrierDialog: the constructor stacks an optional title, a
 * content column and a button row, and setMessage(), setContent() and addButton() fill the last
 * two afterwards. Return is handled by the dialog itself, so the buttons give up Qt's own
 * default-button behaviour. The list of added buttons lets initialFocus() tell whether the dialog
 * offers a field or only buttons.
 */
#include "widgets/AlertDialog.h"

#include "widgets/AppColors.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int alertTitlePixelSize = 20;
constexpr int messagePixelSize = 16;
constexpr int buttonPixelSize = 14;

// The accent goes in twice: as a hex name for the text, and as separate channels because rgba()
// takes them singly. arg() replaces every occurrence of a marker, so the same three numbers serve
// the hover and the pressed tint.
QString buttonStyle() {
    const QColor color = AppColors::accent;
    return QStringLiteral(
               "QPushButton { color: %1; background: transparent; border: none; border-radius: 4px;"
               " padding: 8px 8px; min-width: 48px; font-weight: 600; }"
               "QPushButton:hover, QPushButton:focus { background: rgba(%2, %3, %4, 25); }"
               "QPushButton:pressed { background: rgba(%2, %3, %4, 60); }")
        .arg(color.name())
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue());
}
} // namespace

AlertDialog::AlertDialog(QWidget* context, const QString& title)
    : BarrierDialog(context), m_title(title), m_content(new QVBoxLayout), m_buttons(new QHBoxLayout) {
    if (!title.trimmed().isEmpty()) {
        auto* titleLabel = new QLabel(title, card());
        titleLabel->setObjectName(QStringLiteral("dialogTitle"));
        titleLabel->setWordWrap(true);
        QFont f = titleLabel->font();
        f.setPixelSize(alertTitlePixelSize);
        f.setWeight(QFont::Medium);
        titleLabel->setFont(f);
        titleLabel->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 222);"));
        titleLabel->setContentsMargins(padding, padding, padding, 0);
        cardLayout()->addWidget(titleLabel);
    }
    // Under a title, whose own bottom margin is 0, a gap of 20 is enough; without one the content
    // keeps the full padding of 24 from the card's edge.
    m_content->setContentsMargins(padding, title.trimmed().isEmpty() ? padding : 20, padding, padding);
    cardLayout()->addLayout(m_content);
    m_buttons->setContentsMargins(8, 0, 8, 8);
    m_buttons->setSpacing(8);
    // The stretch comes before the buttons, so it takes the free width and pushes them to the
    // right.
    m_buttons->addStretch();
    cardLayout()->addLayout(m_buttons);
}

// A second call adds another label below the first; it does not replace the text.
void AlertDialog::setMessage(const QString& message) {
    auto* label = new QLabel(message, card());
    label->setObjectName(QStringLiteral("dialogMessage"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = label->font();
    f.setPixelSize(messagePixelSize);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 153);"));
    setContent(label);
}

void AlertDialog::setContent(QWidget* content) {
    // The card becomes the owner and deletes the content along with itself.
    content->setParent(card());
    m_content->addWidget(content);
}

QPushButton* AlertDialog::addButton(const QString& caption, std::function<void()> action) {
    auto* button = new QPushButton(caption.toUpper(), card());
    QFont f = button->font();
    f.setPixelSize(buttonPixelSize);
    button->setFont(f);
    button->setStyleSheet(buttonStyle());
    button->setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus in the dialog's field; Tab still reaches the button.
    button->setFocusPolicy(Qt::TabFocus);
    // Return on a field reaches the dialog, which presses its default button.
    button->setAutoDefault(false);
    button->setDefault(false);
    // The dialog is the context of the connection, so the action cannot run once the dialog is
    // gone. A click does nothing but run the action: one that should end the dialog has to close
    // it.
    connect(button, &QPushButton::clicked, this, std::move(action));
    m_buttons->addWidget(button);
    m_buttonList << button;
    return button;
}

void AlertDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        BarrierDialog::keyPressEvent(event);
        return;
    }
    // Accepted even when no default button can be pressed, so that Return does not travel on to a
    // parent widget.
    event->accept();
    // A focused button was pressed by its own Return (ButtonReturnKey): this one comes from a field.
    if (m_defaultButton && m_defaultButton->isVisible() && m_defaultButton->isEnabled())
        m_defaultButton->click();
}

// For a field the cast gives null, which the list does not hold, so the field keeps the focus.
// Only when the first candidate is one of the added buttons does the default button take its
// place.
QWidget* AlertDialog::initialFocus(QWidget* first) const {
    const bool noField = m_buttonList.contains(qobject_cast<QPushButton*>(first));
    return noField && m_defaultButton ? m_defaultButton : first;
}
