#pragma once

#include "models/ClientiFornitori.h"
#include "models/SchedaContabile.h"
#include "shell/BaseFragmentStateList.h"

// The ledger card of one customer or supplier: the accounting lines the ERP server gives for the party
// in a date range, with a total. The lines are read from the server at every load and never stored.
class SchedaContabileFragment : public BaseFragmentStateList<SchedaContabile> {
    Q_OBJECT
public:
    static inline const QString loadError = QStringLiteral("Si è verificato un errore");

    SchedaContabileFragment(BaseListFragment view, QString flagCF, QString codice, QString subtitle,
                            QWidget* parent = nullptr);

    QString titleText() const override { return QStringLiteral("Scheda Contabile"); }
    QString subtitleText() const override { return m_subtitle; }
    // Shown as a page of the party detail, which is left from here.
    bool backIcon() const override { return true; }
    bool searchIcon() const override { return false; }
    bool filterIcon() const override { return true; }
    FilterItems buildFilterDrawerItems() override;

    // The query of the ledger as the server reads it: dates as date-times, unset values left out.
    static QVariantMap requestFilters(const QVariantMap& filters);

protected:
    std::unique_ptr<ListModelBloc<SchedaContabile>> createModelsBloc() override;
    QWidget* buildItem(const SchedaContabile& item) override;
    QWidget* buildList(const Items& items, bool hasReachedMax) override;
    QWidget* buildCell(LazyListView::Mode mode, int index) override;

private:
    QString m_flagCF;
    QString m_codice;
    QString m_subtitle;
};
