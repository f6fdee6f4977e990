#pragma once

// Registers the document list with the shell as the drawer page "Documenti".
class DocumentiListScreens {
public:
    static void registerAll();
};
