#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

// The one text field of an entry dialog: its input rule, its check (run only on confirm, its
// message shown under the field) and, with a maximum length, the character counter.
class DialogTextField : public QWidget {
    Q_OBJECT
public:
    using Validator = std::function<std::optional<QString>(const QString&)>;

    explicit DialogTextField(const QString& text, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    QString text() const;
    void setText(const QString& text);

    void setValidator(Validator validator) { m_validator = std::move(validator); }
    void setMaxLength(int maxLength);
    void setSelectAllOnShow(bool selectAll) { m_selectAllOnShow = selectAll; }

    // Runs the check: shows its message and gives false, or clears the message and gives true.
    bool validate();
    QString errorText() const;
    // A message under the field (none: the field's own look again).
    void showError(const QString& message);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateCounter();

    QLineEdit* m_edit;
    QLabel* m_error;
    QLabel* m_counter;
    Validator m_validator;
    bool m_selectAllOnShow = false;
};
