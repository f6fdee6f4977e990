/*
 * Builds a single-line input with an error label and a character counter beneath it. Text changes
 * in the line edit drive the counter, while the error changes only through showError(), to which
 * validate() passes the validator's answer. Label visibility doubles as state: a hidden counter is
 * not updated, and a hidden error reads back as an empty text.
 */
#include "widgets/DialogTextField.h"

#include "widgets/AppColors.h"
#include "widgets/MaterialColors.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int fieldPixelSize = 16;
constexpr int helperPixelSize = 12;

// Only the focused underline takes the given colour; without focus the line stays grey, in the
// error state too.
QString fieldStyle(const QColor& line) {
    return QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid %1; padding: 6px 0px;"
                          " background: transparent; }"
                          "QLineEdit:focus { border-bottom: 2px solid %2; }")
        .arg(MaterialColors::grey500.name(), line.name());
}

QLabel* helperLabel(QWidget* parent, const QColor& color) {
    auto* label = new QLabel(parent);
    QFont f = label->font();
    f.setPixelSize(helperPixelSize);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}
} // namespace

DialogTextField::DialogTextField(const QString& text, QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(text, this)), m_error(helperLabel(this, MaterialColors::red700)),
      m_counter(helperLabel(this, MaterialColors::grey600)) {
    QFont f = m_edit->font();
    f.setPixelSize(fieldPixelSize);
    m_edit->setFont(f);
    m_edit->setStyleSheet(fieldStyle(AppColors::accent));
    m_edit->setInputMethodHints(Qt::ImhNoPredictiveText);
    m_error->setWordWrap(true);
    m_error->hide();
    m_counter->hide();
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignTop);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setVerticalSpacing(4);
    layout->addWidget(m_edit, 0, 0, 1, 2);
    layout->addWidget(m_error, 1, 0);
    layout->addWidget(m_counter, 1, 1);
    layout->setColumnStretch(0, 1);
    connect(m_edit, &QLineEdit::textChanged, this, &DialogTextField::updateCounter);
}

QString DialogTextField::text() const {
    return m_edit->text();
}

void DialogTextField::setText(const QString& text) {
    m_edit->setText(text);
}

// The counter is shown before the update because updateCounter() does nothing while it is hidden.
// QLineEdit cuts a text already longer than the new limit.
void DialogTextField::setMaxLength(int maxLength) {
    m_edit->setMaxLength(maxLength);
    m_counter->show();
    updateCounter();
}

bool DialogTextField::validate() {
    // Without a validator every text passes, and a message left from an earlier check is cleared.
    const std::optional<QString> message = m_validator ? m_validator(text()) : std::nullopt;
    showError(message.value_or(QString()));
    return !message;
}

QString DialogTextField::errorText() const {
    // isVisibleTo() ignores whether the window itself is on screen, so a message set before the
    // dialog is shown can still be read back.
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

void DialogTextField::showError(const QString& message) {
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    m_edit->setStyleSheet(fieldStyle(message.isEmpty() ? AppColors::accent : MaterialColors::red700));
}

void DialogTextField::updateCounter() {
    // With 3 characters typed and a limit of 20 this reads "3/20".
    if (m_counter->isVisibleTo(this))
        m_counter->setText(QStringLiteral("%1/%2").arg(text().size()).arg(m_edit->maxLength()));
}

void DialogTextField::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_edit->setFocus(Qt::OtherFocusReason);
    if (m_selectAllOnShow)
        m_edit->selectAll();
    else
        m_edit->end(false);
}
