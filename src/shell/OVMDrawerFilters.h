#pragma once

#include "shell/BaseFragmentStateListBase.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;
struct OVMDrawerFiltersSelectItem;
struct OVMDrawerFiltersSwitchItem;
struct OVMDrawerFiltersSwitchItems;
struct OVMDrawerFiltersValueItem;

// The filters drawer of a list: one row per filter item, each editing the list's own filter map in
// place and then reloading the list from its first page. A picked record is kept in the map as a
// QVariant of its own record class.
class OVMDrawerFilters : public QWidget {
    Q_OBJECT
public:
    static constexpr int headerHeight = 56;
    static inline const QString title = QStringLiteral("Filtri aggiuntivi");

    OVMDrawerFilters(BaseFragmentStateListBase& state, BaseFragmentStateListBase::FilterItems items,
                     QWidget* parent = nullptr);

    // The text of a filter value: a record's description, a whole number, a date.
    static QString valueText(const QVariant& value);

private:
    // Builds the rows again from the filter map.
    void redraw();
    QWidget* buildHeader();
    QWidget* buildRow(const OVMDrawerFiltersItem& item);
    QWidget* switchRow(const OVMDrawerFiltersSwitchItem& item, bool inGroup);
    QWidget* groupRow(const OVMDrawerFiltersSwitchItems& item);
    QWidget* selectRow(const OVMDrawerFiltersSelectItem& item);
    QWidget* valueRow(const OVMDrawerFiltersValueItem& item);
    QWidget* layoutSwitchRow();
    // A row with the title, the value under it and a clear button while a value is set.
    QWidget* valueRowFrame(const QString& title, const QString& key, std::function<void()> onTap);

    QCoro::Task<> pick(OVMDrawerFiltersSelectItem item);
    QCoro::Task<> enterValue(OVMDrawerFiltersValueItem item);
    void store(const QString& key, const QVariant& value);
    void clear(const QString& key);

    QPointer<BaseFragmentStateListBase> m_state;
    BaseFragmentStateListBase::FilterItems m_items;
    QVBoxLayout* m_rows;
};
