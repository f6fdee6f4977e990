#pragma once

#include "widgets/BarrierDialog.h"

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;

// The standard alert: an optional title, a content and a row of text buttons at the bottom right,
// added from left to right and shown in upper case. Return (or Enter) typed by a person presses the
// button that holds the focus, else the default button; without a field to type in, the default button
// holds the focus when the dialog opens. A scanner's Return presses nothing (BarrierDialog).
class AlertDialog : public BarrierDialog {
    Q_OBJECT
public:
    // Around the title and the content.
    static constexpr int padding = 24;

    // A blank title shows no title row.
    AlertDialog(QWidget* context, const QString& title);

    QString title() const { return m_title; }
    void setMessage(const QString& message);
    void setContent(QWidget* content);
    QPushButton* addButton(const QString& caption, std::function<void()> action);
    // One of the dialog's buttons, pressed by Return.
    void setDefaultButton(QPushButton* button) { m_defaultButton = button; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QWidget* initialFocus(QWidget* first) const override;

private:
    QString m_title;
    QVBoxLayout* m_content;
    QHBoxLayout* m_buttons;
    QList<QPushButton*> m_buttonList;
    QPushButton* m_defaultButton = nullptr;
};
