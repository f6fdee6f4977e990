#pragma once

#include "shell/ScaffoldPage.h"

// The settings page of the route "/settings": the app bar titled "Impostazioni" with the back
// control, over a white body. The back control, Escape and the back key go back to the page below.
class SettingsPage : public ScaffoldPage {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* backButton();
    void goBack();
};
