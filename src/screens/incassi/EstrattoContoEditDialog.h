#pragma once

#include "screens/incassi/EstrattoContoEditDialogState.h"
#include "screens/incassi/EstrattoContoFragment.h"
#include "shell/ScaffoldPage.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <optional>

class QKeyEvent;
class QPushButton;
class ViewContext;

// The page on which a cash-in from a customer or a payment to a supplier is recorded against the
// party's open items: the statement in selection mode under an orange app bar that shows the amount
// allocated (and, with a typed amount, what is left to allocate). CONFERMA checks the allocation, asks
// the till split and date, saves everything in one transaction, prints the receipt and closes.
class EstrattoContoEditDialog : public ScaffoldPage {
    Q_OBJECT
public:
    static inline const QString saveError = QStringLiteral("Si è verificato un errore");

    EstrattoContoEditDialog(QString flagCF, QString cliFor, QList<std::shared_ptr<Scadenze>> items,
                            std::optional<double> importo, QWidget* parent = nullptr);

    // Shows the page over the window of `context`; true after a save, false when it was left.
    static QCoro::Task<bool> show(QWidget* context, QString flagCF, QString cliFor,
                                  QList<std::shared_ptr<Scadenze>> items, std::optional<double> importo);

    EstrattoContoEditDialogState& state() { return m_state; }
    EstrattoContoFragment* statement() const { return m_statement; }
    QPushButton* confermaButton() const { return m_conferma; }

    // CONFERMA.
    QCoro::Task<> _confirm();
    // Leaves without saving: every allocation is dropped. Refused while a save runs; once it has
    // committed, the page closes as saved.
    void back();

protected:
    // Escape and the back key go through back().
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refreshAppBar();
    QWidget* buildTitle() const;
    // Prints the receipt of the stored record; a failure is shown, never thrown.
    static QCoro::Task<> printRicevuta(ViewContext& context, qint64 id);

    EstrattoContoEditDialogState m_state;
    QPointer<EstrattoContoFragment> m_statement;
    QPointer<QPushButton> m_conferma;
    // From CONFERMA until the save has failed or the page has closed.
    bool m_saving = false;
    // The transaction has committed: whatever follows, the page ends as saved.
    bool m_saved = false;
};
