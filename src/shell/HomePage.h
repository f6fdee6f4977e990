#pragma once

#include <QWidget>

// The home page of the route "/home".
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);
};
