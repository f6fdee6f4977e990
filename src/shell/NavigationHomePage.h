#pragma once

// The screens that the home page can show, one at a time.
enum class NavigationHomePage {
    PAGE_HOME,
    PAGE_RUBRICA,
    PAGE_ARTICOLI,
    PAGE_CLIENTI,
    PAGE_FORNITORI,
    PAGE_MONITOR_POS,
    PAGE_RILEVAZIONI,
    PAGE_DOCUMENTI,
    PAGE_ANALISI_PERIODICA,
    PAGE_SOMMARIO,
    PAGE_VERIFICHE_DOC,
    PAGE_RETTIFICA_RAPIDA,
    PAGE_ARTICOLI_LABELS_PRINT,
};
