#pragma once

#include "shell/BaseFragmentState.h"

// A screen that publishes its app bar (title, actions, filters drawer, leading control) to the
// channel of the page around it: at its first layout unless embedded, and on every refreshAppBar.
class BaseAppBarFragment : public BaseFragmentState {
    Q_OBJECT
public:
    using BaseFragmentState::BaseFragmentState;

    void refreshAppBar() override;
    void onFirstLayout() override;
};
