/*
 * Builds a settings row from two stacked labels on an InkWell, whose tapped signal runs the action
 * given to the constructor. The value label starts hidden, and setValue() sets its text and
 * visibility together.
 */
#include "shell/PreferenceInfoText.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int horizontalPadding = 16;
constexpr int verticalPadding = 12;
constexpr int minHeight = 56;
} // namespace

PreferenceInfoText::PreferenceInfoText(const QString& title, std::function<void()> action, QWidget* parent)
    : InkWell(parent), m_title(new QLabel(title)), m_value(new QLabel) {
    setMinimumHeight(minHeight);
    m_title->setStyleSheet(QStringLiteral("font-size: 16px; color: rgba(0, 0, 0, 222);"));
    m_value->setStyleSheet(QStringLiteral("font-size: 14px; color: rgba(0, 0, 0, 138);"));
    m_value->setWordWrap(true);
    m_value->hide();
    // The labels let mouse events through, so that a press on the text reaches the row and counts
    // as a tap.
    for (QLabel* label : {m_title, m_value})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    column->setSpacing(2);
    column->addWidget(m_title);
    column->addWidget(m_value);
    if (action) {
        setCursor(Qt::PointingHandCursor);
        connect(this, &InkWell::tapped, this, std::move(action));
    } else {
        // The row itself then gets no presses, so the InkWell has nothing to react to.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

QString PreferenceInfoText::title() const {
    return m_title->text();
}

QString PreferenceInfoText::value() const {
    return m_value->text();
}

void PreferenceInfoText::setValue(const QString& value) {
    m_value->setText(value);
    m_value->setVisible(!value.isEmpty());
}
