/*
 * Wraps a line edit, filling the whole widget, and turns its events into callbacks. Edits made by
 * the user go out through the change action, while text pushed in by setSearchText() does not come
 * back that way. The event filter sees the field's key presses before the field does, which is how
 * the close and down actions take precedence over editing.
 */
#include "widgets/SearchTitleWidget.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

SearchTitleWidget::SearchTitleWidget(const QString& initialText, CloseAction onClose, ChangeAction onChange,
                                     bool autofocus, QWidget* parent)
    : QWidget(parent), m_field(new QLineEdit(initialText, this)), m_onClose(std::move(onClose)),
      m_autofocus(autofocus) {
    setObjectName(QStringLiteral("searchTitle"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_field);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setPlaceholderText(QStringLiteral("Trova..."));
    m_field->setFrame(false);
    m_field->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; color: white; font-size: 18px; }"));
    QPalette colours = m_field->palette();
    colours.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 160));
    m_field->setPalette(colours);
    m_field->installEventFilter(this);
    // textEdited, unlike textChanged, is not emitted by setText(), so setSearchText() cannot start
    // a loop with the change action.
    connect(m_field, &QLineEdit::textEdited, this, [change = std::move(onChange)](const QString& text) {
        if (change)
            change(text);
    });
}

void SearchTitleWidget::setSearchText(const QString& text) {
    // The list keeps a blank search as no search: the blanks typed stay.
    if (m_field->text() == text || (text.trimmed().isEmpty() && m_field->text().trimmed().isEmpty()))
        return;
    // setText() puts the cursor at the end, so the check above also keeps the cursor in place when
    // the text is already the same.
    m_field->setText(text);
}

void SearchTitleWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_autofocus)
        return;
    // Cleared at the first show, so showing the widget again later does not take the focus back.
    m_autofocus = false;
    // The field is shown by now: it takes the keys at once, so that the first key typed right after the
    // tap that opened it is not lost.
    m_field->setFocus(Qt::OtherFocusReason);
}

bool SearchTitleWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Back) {
            if (m_onClose)
                m_onClose();
            // Swallowed even when there is no close action.
            return true;
        }
        // Without a down action the key goes on to the field.
        if (key == Qt::Key_Down && m_onDown) {
            m_onDown();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
