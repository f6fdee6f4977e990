#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;

// The search field of an app bar: one line of white text with the hint "Trova...", no border, calling
// the change action at every edit. It takes the focus when first shown with `autofocus`; the back key
// (or Escape) runs the close action instead of leaving the page, and the down arrow the down action
// (to the results).
class SearchTitleWidget : public QWidget {
    Q_OBJECT
public:
    using CloseAction = std::function<void()>;
    using ChangeAction = std::function<void(const QString&)>;

    SearchTitleWidget(const QString& initialText, CloseAction onClose, ChangeAction onChange, bool autofocus,
                      QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    void setDownAction(std::function<void()> onDown) { m_onDown = std::move(onDown); }
    // The list's search text, shown when it differs from the field's.
    void setSearchText(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_field;
    CloseAction m_onClose;
    std::function<void()> m_onDown;
    bool m_autofocus;
};
