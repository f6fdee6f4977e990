#pragma once

#include <QWidget>

// The settings page of the route "/settings".
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget* parent = nullptr);
};
