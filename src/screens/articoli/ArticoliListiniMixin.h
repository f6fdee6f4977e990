#pragma once

#include "models/ListiniPrezzi.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class QWidget;

// What a card gives the price-list section it hosts.
class ArticoliListiniHost {
public:
    virtual ~ArticoliListiniHost() = default;
    // The article whose rows are loaded; none loads when it is blank.
    virtual QString codiceArticolo() const = 0;
    // Of the loaded rows, the ones to show, in order (pointers into `rows`).
    virtual QList<const ListiniPrezzi*> filteredListiniPrezzi(const QList<ListiniPrezzi>& rows) const = 0;
    // A tap on the net price (`lordo` false) or on the VAT-inclusive one of a shown row.
    virtual void onListiniTap(ListiniPrezzi row, bool lordo) = 0;
    virtual bool listiniTappable() const = 0;
};

// The collapsible "Listini" section of a card: the article's rows of every price list with their net and
// VAT-inclusive prices after discounts, loaded once for the host's lifetime and shown through its filter.
//
// The loaded rows include an empty row (price 0) for each list without a stored price, so that a card may
// offer every list. Those rows are only offers: a card that edits prices hands the edited row back through
// changeListino, and changedListini gives exactly the rows whose price now differs from the loaded one,
// the only ones to store or send.
class ArticoliListiniMixin : public QObject {
    Q_OBJECT
public:
    enum class State { Pending, Loaded, Failed };

    explicit ArticoliListiniMixin(ArticoliListiniHost& host, QObject* parent = nullptr);

    // Starts the one load; later calls do nothing. The host calls it at each build of its card.
    void fetchListini();
    // The panel: a 40 px header "MOSTRA LISTINI" / "NASCONDI  LISTINI" that toggles the body.
    QWidget* buildListiniExpandable();
    // The panel's body: the shown rows, or a waiting, error or empty text.
    QWidget* buildListiniList();

    State state() const { return m_state; }
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    const QList<ListiniPrezzi>& listini() const { return m_rows; }

    // Replaces the loaded row of the same list with `row`; the list counts as changed while its price
    // differs from the one loaded.
    void changeListino(const ListiniPrezzi& row);
    bool isListinoChanged(const QString& listino) const { return m_changed.contains(listino); }
    // The changed rows, in loading order.
    QList<ListiniPrezzi> changedListini() const;

    static QString headerText(bool expanded);

Q_SIGNALS:
    // The rows arrived or changed, or the panel opened or closed.
    void listiniChanged();

private:
    QCoro::Task<> load(QString codice);

    ArticoliListiniHost& m_host;
    QList<ListiniPrezzi> m_rows;
    // The prices as loaded, by list.
    QHash<QString, double> m_loadedPrezzi;
    QSet<QString> m_changed;
    State m_state = State::Pending;
    bool m_fetchStarted = false;
    bool m_expanded = false;
};
