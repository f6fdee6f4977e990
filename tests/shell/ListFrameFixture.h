#pragma once

#include "shell/BaseFragmentStateList.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"

#include <QLabel>
#include <QStringList>
#include <memory>

// A row of the test lists.
struct NumberRow {
    int n = 0;
    bool operator==(const NumberRow&) const = default;
};

// What the test list's query was asked, in order.
struct QueryLog {
    int calls = 0;
    QStringList searches;
    QList<QVariantMap> filters;
    QList<int> offsets;
};

// A list of `total` numbered rows read from memory (those whose number holds the search text), recording
// every query; each row is a surface that records its taps.
class NumberListState : public BaseFragmentStateList<NumberRow> {
public:
    NumberListState(BaseListFragment view, int total, std::shared_ptr<QueryLog> log);

    bool card = false;
    bool single = false;
    FilterItems filterItems;

    // The rows tapped, by number.
    QList<int> tapped;

    bool useCardLayout() const override { return card; }
    bool useSingleLayout() const override { return single; }
    bool filterIcon() const override { return !filterItems.isEmpty(); }
    FilterItems buildFilterDrawerItems() override { return filterItems; }

protected:
    std::unique_ptr<ListModelBloc<NumberRow>> createModelsBloc() override;
    QWidget* buildItem(const NumberRow& item) override;
    QWidget* buildCardItem(const NumberRow& item) override;

private:
    int m_total;
    std::shared_ptr<QueryLog> m_log;
};

// A window with a page frame whose app-bar channel the screen publishes to.
class ListFrameFixture {
public:
    explicit ListFrameFixture(int total, BaseListFragment view = {}, int width = 400, int height = 600);
    ~ListFrameFixture();

    // Shows the window with the screen and waits for the first page.
    void show();
    bool waitLoaded(int rows);
    void scrollToEnd();
    QStringList actionNames() const;

    std::shared_ptr<QueryLog> log = std::make_shared<QueryLog>();
    QWidget window;
    Scaffold* scaffold;
    ScaffoldBloc bloc;
    NumberListState* state;
};
