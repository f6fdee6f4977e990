#pragma once

#include "widgets/BarcodeScanRouter.h"

#include <QWidget>
#include <any>

class QPushButton;
class QToolButton;

// A full-screen editor page: an app bar in the accent orange with a close button, the title and one
// white text action, over a white body. The back key, Escape and the close button leave it with
// nothing; the editor closes it with its value.
class FullScreenDialogPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 56;

    FullScreenDialogPage(const QString& title, const QString& actionCaption, QWidget* parent = nullptr);

    QPushButton* actionButton() const { return m_action; }
    QToolButton* closeButton() const { return m_close; }

    // Closes the page, which completes with the value.
    void close(std::any value);

Q_SIGNALS:
    void actionTriggered();

protected:
    // The body under the app bar; the page owns it.
    void setBody(QWidget* body);
    // For the editor of one row, which reads no codes: a scan while it is in front leaves it as it is,
    // with the error sound and the message that the open row comes first.
    void refuseScans();

private:
    QToolButton* m_close;
    QPushButton* m_action;
    BarcodeScanRouter::Subscription m_scanRefusal;
};
