#pragma once

#include <QWidget>

class ShrinkToFitLabel;
class QToolButton;

// The title row of custom dialogs: the title on one line, shrinking down to 12 pixels and then cut,
// and a close icon that asks the dialog to close as the back key would (the dialog may refuse).
class DialogsTitle : public QWidget {
    Q_OBJECT
public:
    explicit DialogsTitle(const QString& title, QWidget* parent = nullptr);

    ShrinkToFitLabel* titleLabel() const { return m_title; }
    QToolButton* closeButton() const { return m_close; }

private:
    ShrinkToFitLabel* m_title;
    QToolButton* m_close;
};
