#pragma once

#include "core/OVDateTime.h"
#include "models/Scadenze.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

// The allocation of one cash-in ("C") or payment ("F") over the party's open items: which part of it
// each ticked item takes, the totals the page shows, the checks before saving and the save itself.
// Item amounts are signed so that residuo × molt is the positive amount still due; the allocated part
// (`importoSelezionato`) carries the opposite sign. An item's `importo` is its whole instalment, of
// which a partly paid item has only `residuo` left open: the allocation works on `residuo` alone.
class EstrattoContoEditDialogState {
public:
    using Item = std::shared_ptr<Scadenze>;

    // Everything a save writes, taken by value when the user confirms, so that the save never reads
    // the page while it waits for the database.
    struct Registration {
        QString flagCF;
        QString cliFor;
        OVDateTime dataReg;
        QVariantMap importi;
        bool flagExtra = false;
        // The ticked items, each with the part of the amount it takes.
        QList<Scadenze> items;
    };

    static inline const QString mixRefused =
        QStringLiteral("Impossibile selezionare scadenza di tipo diverso");
    static inline const QString residuoRefused = QStringLiteral("Esiste un residuo da assegnare");
    static inline const QString noneRefused = QStringLiteral("Nessuna scadenza selezionata");
    static inline const QString noCassaRefused =
        QStringLiteral("Nessuna cassa valida definita nei parametri");
    static inline const QString importoRefused =
        QStringLiteral("Importo non valido: digitare un importo maggiore di zero");

    // `importo`: the forced amount; none or 0 means none.
    EstrattoContoEditDialogState(QString flagCF, QString cliFor, std::optional<double> importo);

    const QString& flagCF() const { return m_flagCF; }
    const QString& codice() const { return m_cliFor; }
    double molt() const;
    std::optional<double> importo() const { return m_importo; }
    bool useForcedImporto() const;
    // "Pagamento" for a supplier, else "Incasso".
    QString descrizioneOperazione() const;

    // The items the allocation works on, as the statement shows them; each starts unallocated.
    void setItems(QList<Item> items);
    const QList<Item>& items() const { return m_items; }
    // Every item unallocated, with nothing left settled.
    void clearAll();

    double totaleSaldato() const;
    double totaleResiduo() const;
    bool hasCheckedFiscale() const;
    bool hasCheckedExtra() const;

    // Ticks the item: its part of the amount, at most what it still has open and never raising it, or the
    // refusal text when it mixes fiscal and off-the-books items. With a forced amount used up the item
    // takes nothing.
    std::optional<QString> select(Scadenze& item) const;
    static void unselect(Scadenze& item);
    // What stays open on the item once its part of this cash-in is collected.
    static double residuoDopoIncasso(const Scadenze& item);

    // The reason the allocation may not be saved, or none.
    std::optional<QString> validate() const;

    // The registration of the present allocation with the till's date and split.
    Registration registration(OVDateTime dataReg, QVariantMap importi, bool flagExtra) const;

    // Writes the record, its settled rows, the items' open amounts (an item with nothing left open is
    // deleted) and the daily-summary rows in one transaction; gives the record's id. Only the database
    // changes: the page's items stay as the user left them.
    static QCoro::Task<qint64> save(Registration registration);

private:
    QString m_flagCF;
    QString m_cliFor;
    std::optional<double> m_importo;
    QList<Item> m_items;
};
