#pragma once

#include <QWidget>

// The PIN page of the route "/login".
class PinPage : public QWidget {
    Q_OBJECT
public:
    explicit PinPage(QWidget* parent = nullptr);
};
