#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>

class QFrame;
class QVBoxLayout;

// A dialog shown over the whole window of its context: the window is dimmed and the dialog's card
// sits in the middle. A dismissible dialog closes without a value on a click outside its card; one
// that may be closed also does on Escape, the back key or a close request.
class BarrierDialog : public QDialog {
    Q_OBJECT
public:
    explicit BarrierDialog(QWidget* context);

    void setDismissible(bool dismissible) { m_dismissible = dismissible; }
    void setClosable(bool closable) { m_closable = closable; }
    // A card of this width, or of the window's width when narrower; without one the card takes the
    // standard width for the window.
    void setCardWidth(int width) { m_cardWidth = width; }

    QFrame* card() const { return m_card; }
    // The column of the card that subclasses fill.
    QVBoxLayout* cardLayout() const { return m_cardLayout; }

    // Shows the dialog and completes with its result code when it closes.
    QCoro::Task<int> run();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void coverContext();
    bool isOutsideCard(const QPoint& pos) const;

    QWidget* m_host;
    QFrame* m_card;
    QVBoxLayout* m_cardLayout;
    bool m_dismissible = true;
    bool m_closable = true;
    int m_cardWidth = 0;
    bool m_pressedOutside = false;
};
