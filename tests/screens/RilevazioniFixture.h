#pragma once

#include "DialogDriver.h"
#include "ScreenWindow.h"
#include "models/InvT.h"

#include <QStringList>
#include <QWidget>
#include <any>
#include <memory>

class RilevazioniDetails;
class RilevazioniEditRowDialog;
class RilevazioniFragment;

// A company with articles and their barcodes, reached at the local ERP server, and a window whose page
// frame shows the stock count list; the stock count screens are registered with the shell.
class RilevazioniFixture : public ScreenFixture {
protected:
    RilevazioniFixture();
    ~RilevazioniFixture() override;

    // This device's parameters (user 7, warehouse "M1", two quantity decimals) loaded as the current ones.
    void openParams();
    void articolo(const QString& codice, const QString& descrizione);
    void barcode(const QString& codiceArticolo, const QString& barcode, double qtaConf);
    // A stored count with rows {barcode, article code, qtaConf, qtaUnitaria}.
    struct Riga {
        QString barcode;
        QString codiceArticolo;
        double qtaConf = 0;
        double qtaUnitaria = 1;
    };
    qint64 storedCount(const QString& descrizione, int flagInviato, const QString& data,
                       const QList<Riga>& righe = {});

    RilevazioniFragment* showList(int width = 400);
    QStringList listDescriptions() const;
    QWidget* listRow(const QString& descrizione) const;

    // Pushes the count's detail over the window; the outcome receives what it closes with.
    std::shared_ptr<Outcome<std::any>> openDetail(const InvT& count);
    std::shared_ptr<Outcome<std::any>> openStoredDetail(qint64 id);
    static RilevazioniDetails* details();
    // The barcodes and quantities of the detail's rows, top to bottom: "barcode=quantity".
    static QStringList detailRows();
    static RilevazioniEditRowDialog* editor();
    // Taps the pad keys of the text ("," and "<" included) in the open editor.
    static void tapPad(RilevazioniEditRowDialog* dialog, const QString& keys);

    RilevazioniFragment* list = nullptr;
};
