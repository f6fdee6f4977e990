#pragma once

#include "models/Scadenze.h"
#include "shell/BaseFragmentStateList.h"

#include <QMenu>
#include <QPointer>
#include <functional>
#include <optional>

class EstrattoContoEditDialogState;

// The account statement of one customer ("C") or supplier ("F"): the party's open items with a totals
// row. On the party detail its menu prints the statement and opens the cash-in or payment page; inside
// that page (selection mode) it shows the page's items with a check box each and the totals of the
// allocation, and leaves the app bar to the page.
class EstrattoContoFragment : public BaseFragmentStateList<Scadenze> {
    Q_OBJECT
public:
    enum class PopupItems { STAMPA, IMPORTO, SELEZIONA };

    static inline const QString printError = QStringLiteral("Si è verificato un errore");

    // Plain mode: the party's items from the database.
    EstrattoContoFragment(BaseListFragment view, QString flagCF, QString cliFor, QString subtitle,
                          QWidget* parent = nullptr);
    // Selection mode: the page's items and allocation; `onSelectionChanged` redraws the page's app bar.
    EstrattoContoFragment(BaseListFragment view, EstrattoContoEditDialogState& selection, Items items,
                          std::function<void()> onSelectionChanged, QWidget* parent = nullptr);

    bool selectionMode() const { return m_selection != nullptr; }
    const QString& flagCF() const { return m_flagCF; }

    QString titleText() const override { return QStringLiteral("Estratto Conto"); }
    QString subtitleText() const override { return m_subtitle; }
    bool backIcon() const override { return !view().embedded; }
    bool searchIcon() const override { return false; }
    bool filterIcon() const override { return true; }
    FilterItems buildFilterDrawerItems() override;
    QList<QWidget*> buildActions() override;
    void refreshAppBar() override;

    // Whether the menu button shows, and the entries it offers now.
    bool showMenu() const;
    QList<PopupItems> menuItems() const;
    static QString popupItemText(PopupItems item);
    // The menu while it is open.
    QMenu* menu() const { return m_menu; }

    QCoro::Task<> onMenuSelected(PopupItems item);
    // Opens the cash-in or payment page on the items as stored now; reloads after a save.
    QCoro::Task<> seleziona(std::optional<double> importo);

protected:
    std::unique_ptr<ListModelBloc<Scadenze>> createModelsBloc() override;
    QWidget* buildItem(const Scadenze& item) override;
    QWidget* buildList(const Items& items, bool hasReachedMax) override;
    QWidget* buildCell(LazyListView::Mode mode, int index) override;
    void initEventBus() override;

private:
    bool mayRecord() const;
    QWidget* buildTotals() const;
    void openMenu(QWidget* anchor);

    QString m_flagCF;
    QString m_cliFor;
    QString m_subtitle;
    EstrattoContoEditDialogState* m_selection = nullptr;
    Items m_pageItems;
    std::function<void()> m_onSelectionChanged;
    QPointer<QMenu> m_menu;
};
