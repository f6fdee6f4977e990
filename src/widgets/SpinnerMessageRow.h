#pragma once

#include <QWidget>

class QLabel;

// A spinner beside a message that wraps up to a number of lines: the content of the dialogs that show
// work in progress with a changing text.
class SpinnerMessageRow : public QWidget {
    Q_OBJECT
public:
    SpinnerMessageRow(const QString& message, int maxLines, QWidget* parent = nullptr);

    QLabel* message() const { return m_message; }

private:
    QLabel* m_message;
};
