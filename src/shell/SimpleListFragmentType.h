#pragma once

// The small lookup tables that the simple list shows.
enum class SimpleListFragmentType {
    MARCHE,
    POSIZIONIART,
    PAGAMENTI,
    CODICIIVA,
    PROGRESSIVI,
    LISTINI,
    CATEGORIE_CF,
    ZONE_CF,
    BANCHE,
    FASCIASCONTO_CF,
    CAUSALI_MAG,
    LOTTI,
    MAGAZZINI,
    TAGLIE,
    COLORI,
    STAGIONI,
    ASP_ESTERIORI,
    VETTORI,
    CATEGORIA,
    REPORTS,
    COMUNE,
};
