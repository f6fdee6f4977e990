#pragma once

// Registers the article catalogue with the shell: the drawer page "Articoli" and the article picker of
// the selection page.
class ArticoliScreens {
public:
    static void registerAll();
};
