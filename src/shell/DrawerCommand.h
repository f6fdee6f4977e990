#pragma once

// The commands of the main drawer and of the home grid. Page commands show a screen inside the home
// page; the others update the data, open the settings or leave the company.
enum class DrawerCommand {
    COMMAND_NONE, // carried by the menu's divider
    COMMAND_QUIT,
    COMMAND_SYNCDATA,
    COMMAND_HOME,
    COMMAND_RUBRICA,
    COMMAND_SETTINGS,
    COMMAND_ARTICOLI,
    COMMAND_CLIENTI,
    COMMAND_FORNITORI,
    COMMAND_MONITOR_POS,
    COMMAND_RILEVAZIONI,
    COMMAND_DOCUMENTI,
    COMMAND_ANALISI_PERIODICA,
    COMMAND_SOMMARIO,
    COMMAND_VERIFICHE_DOC,
    COMMAND_RETTIFICA_RAPIDA,
    COMMAND_ARTICOLI_LABELS_PRINT,
};
