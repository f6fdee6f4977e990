#pragma once

// Registers the article catalogue with the shell: the drawer page "Articoli", the article picker of
// the selection page and the article detail (kind 1) of the detail host.
class ArticoliScreens {
public:
    static void registerAll();
};
