#pragma once

#include "shell/ScaffoldPage.h"

class SettingsState;

// The settings page of the route "/settings": the app bar titled "Impostazioni" with the back
// control, over the settings list. The back control, Escape and the back key go back to the page below.
class SettingsPage : public ScaffoldPage {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget* parent = nullptr);

    SettingsState* state() const { return m_state; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* backButton();
    void goBack();

    SettingsState* m_state;
};
