#pragma once

#include "shell/BaseState.h"

#include <memory>

class QAbstractButton;
class Scaffold;
class ScaffoldBloc;

// A page outside the home page with its own frame and app-bar channel: the screen it hosts publishes
// there, and the frame redraws from every publication. The channel lives as long as the page.
class ScaffoldPage : public BaseState {
    Q_OBJECT
public:
    explicit ScaffoldPage(QWidget* parent = nullptr);
    ~ScaffoldPage() override;

    Scaffold* scaffold() const { return m_scaffoldKey; }
    ScaffoldBloc& scaffoldBloc() const { return *m_scaffoldBloc; }
    // The control that takes the page back: the one its screen set at the head of the app bar (the back
    // arrow, or the close button of a card being edited). Null when the screen set none.
    QAbstractButton* backControl() const;

protected:
    // Shows the screen as the frame's body; the page owns it.
    void setScreen(QWidget* screen);
    void doneEventBus() override;

private:
    Scaffold* m_scaffoldKey;
    std::unique_ptr<ScaffoldBloc> m_scaffoldBloc;
};
