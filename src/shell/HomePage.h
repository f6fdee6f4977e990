#pragma once

#include "shell/DrawerPageState.h"

// The home page of the route "/home": the frame with the main drawer whose body shows one screen at a
// time, the command grid first. The first home page on this device opens the drawer by itself; every
// opening asks the synchroniser for a pass one second later.
class HomePage : public DrawerPageState {
    Q_OBJECT
public:
    static constexpr int firstRunDrawerDelayMs = 300;
    static constexpr int forceSyncDelayMs = 1000;

    explicit HomePage(QWidget* parent = nullptr);
};
