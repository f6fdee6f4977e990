#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>

// Holds a page's content and lets the page go only when its leave check answers yes: every attempt to
// leave goes through requestLeave(), and so do the back key and Escape unless something around the
// guard answers them for the whole page (a route, through the page's back control).
class BackGuard : public QWidget {
    Q_OBJECT
public:
    using LeaveCheck = std::function<QCoro::Task<bool>()>;

    BackGuard(QWidget* content, LeaveCheck check, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }

    // Runs the leave check; when it answers yes and the page is still shown, emits leaveAccepted()
    // and gives true. A failing check counts as no; an attempt while a check runs is ignored.
    QCoro::Task<bool> requestLeave();

signals:
    // The page may close now: whoever shows it closes it.
    void leaveAccepted();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_content;
    LeaveCheck m_check;
    bool m_checking = false;
};
