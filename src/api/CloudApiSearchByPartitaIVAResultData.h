#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// A company's registry record as the cloud service finds it by VAT number, in the party's terms.
class CloudApiSearchByPartitaIVAResultData {
public:
    bool cessata = false;
    // Set only for a VAT number that the registry rejects; the record then holds nothing else.
    std::optional<QString> errore;
    QString ragSociale;
    QString ragSociale2;
    QString indirizzo;
    QString cap;
    QString comune;
    QString provincia;
    QString partitaIVA;
    QString codiceFisc;
    // "P" certified e-mail, "C" SdI code, "N" neither.
    QString fe_Tipo;
    QString fe_CodiceSDI;
    QString fe_PEC;

    static CloudApiSearchByPartitaIVAResultData fromJson(const QJsonObject& map);
};
