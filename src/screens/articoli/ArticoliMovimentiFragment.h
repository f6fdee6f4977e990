#pragma once

#include "models/Articoli.h"
#include "models/ArticoliMovimenti.h"
#include "shell/BaseFragmentStateList.h"

// "Movimenti Articolo": the article's stock movements as the ERP server reports them, with the total of
// their row amounts. The list is read from the server at every load and never stored.
class ArticoliMovimentiFragment : public BaseFragmentStateList<ArticoliMovimenti> {
    Q_OBJECT
public:
    static inline const QString loadError = QStringLiteral("Si è verificato un errore");

    ArticoliMovimentiFragment(Articoli articolo, BaseListFragment view, bool backIcon = false,
                              QWidget* parent = nullptr);

    QString titleText() const override { return QStringLiteral("Movimenti Articolo"); }
    QString subtitleText() const override { return m_articolo.descrizioneEx(); }
    bool backIcon() const override { return m_backIcon; }
    bool searchIcon() const override { return false; }
    bool filterIcon() const override { return true; }
    FilterItems buildFilterDrawerItems() override;

    // The movement's quantity by its kind: loads, unloads, ordered or committed; 0 for none of them.
    static double quantita(const ArticoliMovimenti& movimento);

protected:
    std::unique_ptr<ListModelBloc<ArticoliMovimenti>> createModelsBloc() override;
    QWidget* buildItem(const ArticoliMovimenti& item) override;
    QWidget* buildList(const Items& items, bool hasReachedMax) override;
    QWidget* buildCell(LazyListView::Mode mode, int index) override;

private:
    Articoli m_articolo;
    bool m_backIcon;
};
