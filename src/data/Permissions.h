#pragma once

#include <QString>

// The user's rights, sent by the server as a JSON text inside the parameters row. A right that the
// text does not mention stays off.
class Permissions {
public:
    // Every right off for a null, empty or non-object text. A text that is not JSON, or a right of the
    // wrong kind, throws (std::invalid_argument, JsonTypeError): the rights are not usable then.
    static Permissions parse(const QString& text);

    bool verificheDocCheckArticoloInVerifica() const {
        return verifiche_doc && verifiche_doc_check_articolo_in_verifica;
    }

    bool deleteExtra = false;
    bool rubrica = false;
    bool articoli = false;
    bool articoli_movimenti = false;
    bool articoli_preordini = false;
    qint64 articoli_showsaldi = 0;  // below 1 the short form of stock figures, else the full form
    bool articoli_saldimag = false; // may choose the current warehouse
    bool articoli_hide_saldimag = false;
    bool articoli_rettifiche = false; // never on while stock figures are hidden
    QString articoli_listinorif = QStringLiteral("");
    bool articoli_labels_print = false;
    bool articoli_edit = false;
    bool articoli_showadditionalinfos = false;
    bool rilevazioni = false;
    bool verifiche_doc = false;
    bool verifiche_doc_check_articolo_in_verifica = false;
    bool monitorPOS = false;
    bool statistiche = false;
    bool documenti = false;
    bool documenti_email = false;
    bool documenti_whatsapp = false;
    bool documenti_lockdateedit = false;
    bool documenti_check_esistenza = false;
    bool documenti_analisiguadagno = false;
    double documenti_marginemin = 0; // percent; 0 for none
    bool documenti_marginemin_candown = false;
    bool incassi = false;
    bool pagamenti = false;
    qint64 clienti = 0;
    qint64 fornitori = 0;
    bool forceextra = false;
    bool sommario = false;
    bool upz = false;
    bool upz_force = false; // only with upz
    bool uca = false;
};
