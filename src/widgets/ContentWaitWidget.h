#pragma once

#include <QWidget>

// The body of a screen while its data loads: a centred spinner.
class ContentWaitWidget : public QWidget {
    Q_OBJECT
public:
    explicit ContentWaitWidget(QWidget* parent = nullptr);
};
