/*
 * Drives ListModelBloc with fake queries over numbered rows and checks which pages it asks for,
 * which states it announces and which rows it holds. Tests post events or call the list directly,
 * then run the event loop until the effect shows, because fetching and announcing happen
 * asynchronously. The fake query logs each call, and the fixture collects announced states and
 * reported errors in order. Later tests use a keyset query, which continues after a given row, and
 * a list that drops pages far from the one shown and fetches them again.
 */
#include "data/ListModelBloc.h"
#include "core/ErrorReport.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

#include <QCoro/QCoroTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {
struct Riga {
    int n;
};

// The rows 1..count whose number holds the search text, paged as a model query would page them.
struct FakeQuery {
    // These settings may be changed between queries, and also while one is running.
    int count = 0;
    bool fail = false;
    bool slow = false;
    QStringList calls; // "search|limit|offset"
};

// Search text and numbers are taken by value because the coroutine may outlive the caller's
// variables while it sleeps. The query itself stays a pointer, so it has to outlive each run.
QCoro::Task<QList<Riga>> runQuery(FakeQuery* query, QString search, int limit, int offset) {
    // Logged before the wait, so the size of the log counts the queries started, not those
    // finished.
    query->calls << QStringLiteral("%1|%2|%3").arg(search).arg(limit).arg(offset);
    // The slow setting is read as the query starts, the fail setting only after the wait.
    if (query->slow)
        co_await QCoro::sleepFor(150ms);
    if (query->fail)
        throw std::runtime_error("query failed");
    QList<Riga> rows;
    int skipped = 0;
    // A limit of -1 means all rows. Otherwise the loop stops once the page is full.
    for (int n = 1; n <= query->count && (limit == -1 || rows.size() < limit); ++n) {
        if (!QString::number(n).contains(search))
            continue;
        // Counts matching rows only. With offset 50 the first 50 matches are passed over and the
        // 51st is the first one returned.
        if (skipped++ >= offset)
            rows.append(Riga{n});
    }
    co_return rows;
}

class ListModelBlocTest : public ::testing::Test {
protected:
    void SetUp() override {
        ErrorReport::install({{}, [this](const QString& text, const QVariantMap&) {
                                  reported << text;
                              }});
    }
    // The installed callback writes into this fixture, so it must be taken out before the fixture
    // goes away.
    void TearDown() override { ErrorReport::uninstall(); }

    // The query works on the fixture's FakeQuery, so a test can change its settings after the list
    // is made.
    std::unique_ptr<ListModelBloc<Riga>> make(bool fetchAll = false) {
        auto bloc = std::make_unique<ListModelBloc<Riga>>(
            [this](QString search, QVariantMap, int limit, int offset) {
                return runQuery(&query, std::move(search), limit, offset);
            },
            QVariantMap{}, fetchAll);
        // The list is also the context object, so the connection ends with it. The raw pointer is
        // captured because the unique_ptr itself is moved out to the caller.
        QObject::connect(bloc.get(), &ListModelBlocBase::stateChanged, bloc.get(),
                         [this, b = bloc.get()] { announced << b->state().toString(); });
        return bloc;
    }

    // Asks for the next page the way the list frame does, after the throttle window of the last one.
    void scroll(ListModelBloc<Riga>& bloc) {
        processEventsFor(150ms);
        const qsizetype before = query.calls.size();
        bloc.post(ListModelEvent::fetch(bloc.itemsCount(), true, false));
        // Waits for a new query and for its end. Checking fetching() alone could succeed before
        // the posted event has been handled.
        ASSERT_TRUE(processEventsUntil([&] { return query.calls.size() > before && !bloc.fetching(); }));
        // Leaves the list time to announce the new state.
        processEventsFor(20ms);
    }

    // Returns as soon as the list leaves Uninitialized, so an error ends the wait as well as a
    // loaded page.
    static void load(ListModelBloc<Riga>& bloc) {
        bloc.post(ListModelEvent::fetch(-1, true, false));
        ASSERT_TRUE(processEventsUntil(
            [&] { return bloc.state().kind() != ListModelState<Riga>::Kind::Uninitialized; }));
    }

    // A list whose first page of ten rows is being fetched.
    std::unique_ptr<ListModelBloc<Riga>> startSlowFirstPage() {
        query.count = 10;
        query.slow = true;
        auto bloc = make();
        bloc->post(ListModelEvent::fetch(-1, true, false));
        // The outcome is not checked here; the tests that use this assert fetching() themselves.
        processEventsUntil([&] { return bloc->fetching(); });
        return bloc;
    }

    FakeQuery query;
    QStringList announced;
    QStringList reported;
};
} // namespace

TEST_F(ListModelBlocTest, PagesOfFiftyUntilAShortPage) {
    query.count = 120;
    auto bloc = make();

    load(*bloc);
    EXPECT_EQ(bloc->state().toString(), "ListModelLoaded { items: 50, hasReachedMax: false }");
    scroll(*bloc);
    scroll(*bloc);

    // 120 rows make pages of 50, 50 and 20. The third is shorter than asked for, which marks the
    // end without a fourth query.
    EXPECT_EQ(query.calls, (QStringList{"|50|0", "|50|50", "|50|100"}));
    EXPECT_EQ(announced.last(), "ListModelLoaded { items: 120, hasReachedMax: true }");
    EXPECT_EQ(bloc->items().at(119)->n, 120);

    processEventsFor(150ms);
    bloc->post(ListModelEvent::fetch(120, true, false)); // the end is reached: no further query
    processEventsFor(50ms);
    EXPECT_EQ(query.calls.size(), 3);
}

TEST_F(ListModelBlocTest, EmptyPageMarksTheEndKeepingTheRows) {
    // Exactly one full page, so the list cannot know it has everything until the next page comes
    // back empty. The rows do not change then, but the end flag does, and that alone is announced.
    query.count = 50;
    auto bloc = make();
    load(*bloc);
    scroll(*bloc);

    EXPECT_EQ(announced, (QStringList{"ListModelLoaded { items: 50, hasReachedMax: false }",
                                      "ListModelLoaded { items: 50, hasReachedMax: true }"}));
}

TEST_F(ListModelBlocTest, ShortFirstPageMarksTheEnd) {
    query.count = 49;
    auto bloc = make();
    load(*bloc);
    EXPECT_EQ(announced, QStringList{"ListModelLoaded { items: 49, hasReachedMax: true }"});
}

TEST_F(ListModelBlocTest, FetchAllLoadsEveryRowInOnePage) {
    query.count = 120;
    auto bloc = make(true);
    load(*bloc);
    // The whole list is asked for with limit -1, and the end is reached although 120 rows are more
    // than a normal page.
    EXPECT_EQ(query.calls, QStringList{"|-1|0"});
    EXPECT_EQ(announced, QStringList{"ListModelLoaded { items: 120, hasReachedMax: true }"});
}

TEST_F(ListModelBlocTest, ScrollingTwiceQuicklyAsksForOnePage) {
    query.count = 200;
    auto bloc = make();
    load(*bloc);
    // Lets the throttle window of the first page pass, so that the first of the two events below
    // counts and only the second is swallowed.
    processEventsFor(150ms);

    bloc->post(ListModelEvent::fetch(50, true, false));
    bloc->post(ListModelEvent::fetch(50, true, false));
    processEventsFor(100ms);

    EXPECT_EQ(query.calls, (QStringList{"|50|0", "|50|50"}));
}

TEST_F(ListModelBlocTest, ScrollingWhileAPageIsFetchedAsksForNone) {
    query.count = 200;
    auto bloc = make();
    load(*bloc);
    query.slow = true;
    processEventsFor(150ms);
    bloc->post(ListModelEvent::fetch(50, true, false));
    ASSERT_TRUE(processEventsUntil([&] { return bloc->fetching(); }));
    // The query takes 150 ms, so after 110 ms it still runs and the next event is held back by the
    // running fetch, not by the throttle.
    processEventsFor(110ms); // past the throttle window, still fetching

    bloc->post(ListModelEvent::fetch(50, true, false));
    ASSERT_TRUE(processEventsUntil([&] { return !bloc->fetching(); }));
    processEventsFor(50ms);

    EXPECT_EQ(query.calls, (QStringList{"|50|0", "|50|50"}));
    EXPECT_EQ(bloc->itemsCount(), 100);
}

TEST_F(ListModelBlocTest, FailedFirstPageIsAnErrorUntilTheListRestarts) {
    query.count = 120;
    query.fail = true;
    auto bloc = make();

    load(*bloc);
    EXPECT_EQ(announced, QStringList{"Error"});
    EXPECT_EQ(reported, QStringList{"query failed"});
    EXPECT_FALSE(bloc->fetching());

    // A list in error does not fetch on scrolling; only a restart brings it back.
    bloc->post(ListModelEvent::fetch(50, true, false));
    processEventsFor(50ms);
    EXPECT_EQ(query.calls.size(), 1);

    query.fail = false;
    // The restart goes through Uninitialized before the first page is loaded again, and both
    // states are announced.
    bloc->filtersChanged();
    ASSERT_TRUE(processEventsUntil([&] { return bloc->state().isLoaded(); }));
    EXPECT_EQ(announced,
              (QStringList{"Error", "Uninitialized", "ListModelLoaded { items: 50, hasReachedMax: false }"}));
}

TEST_F(ListModelBlocTest, FailedNextPageTurnsTheListToError) {
    query.count = 120;
    auto bloc = make();
    load(*bloc);
    query.fail = true;
    scroll(*bloc);
    EXPECT_EQ(bloc->state().kind(), ListModelState<Riga>::Kind::Error);
    // The 50 rows already loaded are given up with the error.
    EXPECT_EQ(bloc->itemsCount(), 0);
}

TEST_F(ListModelBlocTest, TypedSearchRunsOneQueryAfterTheLastCharacter) {
    query.count = 10;
    auto bloc = make();
    load(*bloc);

    for (const char* text : {"a", "ab", "abc"}) {
        bloc->changeSearchText(text);
        // Shorter than the debounce time, so each text replaces the one before it while that is
        // still waiting.
        processEventsFor(100ms);
    }
    EXPECT_EQ(query.calls, QStringList{"|50|0"}); // still waiting for quiet
    ASSERT_TRUE(processEventsUntil([&] { return query.calls.size() == 2; }));
    processEventsFor(50ms);

    EXPECT_EQ(query.calls, (QStringList{"|50|0", "abc|50|0"}));
    // No row holds "abc", so the list is loaded with no rows, which is not an error.
    EXPECT_TRUE(bloc->state().isLoaded());
}

TEST_F(ListModelBlocTest, SearchWithoutDebounceAndSameTextRules) {
    query.count = 10;
    auto bloc = make();
    load(*bloc);

    bloc->changeSearchText("abc", false);
    ASSERT_TRUE(processEventsUntil([&] { return query.calls.size() == 2; }));
    // The same text again starts no query, so the third call in the log belongs to the blank text
    // below.
    bloc->changeSearchText("abc", false);
    bloc->changeSearchText("   ", false); // blank counts as "": a restart
    ASSERT_TRUE(processEventsUntil([&] { return query.calls.size() == 3; }));
    processEventsFor(100ms);

    EXPECT_EQ(query.calls, (QStringList{"|50|0", "abc|50|0", "|50|0"}));
    EXPECT_EQ(bloc->searchText(), "");
}

TEST_F(ListModelBlocTest, DebouncedSearchBeforeCloseNeverRuns) {
    query.count = 10;
    auto bloc = make();
    load(*bloc);
    const int announcedBefore = announced.size();

    bloc->changeSearchText("abc");
    bloc->close();
    // Keeps the event loop going for a second, so that a search still pending after close() would
    // get its chance to run.
    processEventsFor(1000ms);

    EXPECT_EQ(query.calls, QStringList{"|50|0"});
    EXPECT_EQ(announced.size(), announcedBefore);
}

TEST_F(ListModelBlocTest, ResetWhileFetchingStillAnnouncesTheResult) {
    auto bloc = startSlowFirstPage();
    ASSERT_TRUE(bloc->fetching());

    // The list is still Uninitialized at this point. The reset must not lose the page under way,
    // and no state besides the loaded one is announced.
    bloc->post(ListModelEvent::reset());
    ASSERT_TRUE(processEventsUntil([&] { return bloc->state().isLoaded(); }));

    EXPECT_EQ(announced, QStringList{"ListModelLoaded { items: 10, hasReachedMax: true }"});
}

TEST_F(ListModelBlocTest, LocalEditsOfTheLoadedRows) {
    query.count = 3;
    auto bloc = make();
    // Nothing is loaded yet, so the insert has no effect and the row is not kept for later either.
    bloc->insert({99});
    EXPECT_EQ(bloc->indexWhere([](const Riga& r) { return r.n == 99; }), -1);
    load(*bloc);

    // The rows become 1, 99, 2, 3. The end flag stays as it was, since a local edit says nothing
    // about the query.
    bloc->insert({99}, 1);
    ASSERT_TRUE(processEventsUntil([&] { return announced.size() == 2; }));
    EXPECT_EQ(announced.last(), "ListModelLoaded { items: 4, hasReachedMax: true }");
    EXPECT_EQ(bloc->indexWhere([](const Riga& r) { return r.n == 99; }), 1);

    // Replacing index 0 gives 7, 99, 2, 3, and the removal then takes the last row.
    bloc->replace(0, {7});
    bloc->removeWhere([](const Riga& r) { return r.n == 3; });
    QList<int> values;
    for (const auto& item : bloc->items())
        values << item->n;
    EXPECT_EQ(values, (QList<int>{7, 99, 2}));
}

// A record just stored joins the loaded rows only where the query, with the list's search text, lists it
// and the loaded rows do not hold it yet: the query is asked page by page until the record shows, or to
// its last page.
TEST_F(ListModelBlocTest, ARecordJustStoredJoinsOnlyWhereTheQueryListsItAndOnce) {
    query.count = 300;
    auto bloc = make();
    load(*bloc);
    // The search runs without debounce, so the first filtered page is the second query in the log.
    bloc->changeSearchText("1", false);
    ASSERT_TRUE(processEventsUntil([&] { return bloc->state().isLoaded() && query.calls.size() == 2; }));
    processEventsFor(20ms);

    // "1" lists 138 rows: 10 on the first page, which is loaded; 291 the last of the third.
    const struct {
        // Row 10 is already loaded and found on the first page, so it is not added again. Row 291
        // shows up on the third page and is added. Row 99 does not hold a "1", so the query is
        // followed to its short third page of 38 rows and nothing is added.
        int stored;
        bool inserted;
        int pagesAsked;
    } cases[] = {{10, false, 1}, {291, true, 3}, {99, false, 3}};
    for (const auto& [stored, inserted, pagesAsked] : cases) {
        SCOPED_TRACE(stored);
        query.calls.clear();
        const int before = bloc->itemsCount();
        waitForTask(bloc->insertIfListed({stored}, 0, [n = stored](const Riga& row) { return row.n == n; }));
        processEventsFor(20ms);
        EXPECT_EQ(query.calls.size(), pagesAsked);
        // The search for the record begins at the first page with the list's own search text,
        // however many rows are loaded.
        EXPECT_EQ(query.calls.value(0), "1|50|0");
        EXPECT_EQ(bloc->itemsCount(), before + (inserted ? 1 : 0));
        // The insert position is 0, so the stored record is the first row exactly when it was
        // added.
        EXPECT_EQ(bloc->items().constFirst()->n == stored, inserted);
    }
}

// The list started again while the query was asked reads the record from the query itself; a query that
// fails turns the list to an error, and is reported.
TEST_F(ListModelBlocTest, ARecordJustStoredIsLeftToAListStartedAgainOrFailing) {
    query.count = 30;
    auto bloc = make();
    load(*bloc);
    // Slow only for the query started inside insertIfListed(). It has begun by the time the call
    // returns, so switching the setting off leaves that query slow and makes the restart fast.
    query.slow = true;
    auto inserting = bloc->insertIfListed({7}, 0, [](const Riga& row) { return row.n == 7; });
    query.slow = false;
    bloc->filtersChanged();
    // The three queries are the first page, the one looking for the record and the restarted list.
    ASSERT_TRUE(processEventsUntil([&] { return query.calls.size() == 3 && bloc->state().isLoaded(); }));
    waitForTask(std::move(inserting));
    processEventsFor(20ms);
    // The slow query finishes after the restart, and its result must not touch the new list: still
    // 30 rows, beginning with 1.
    EXPECT_EQ(bloc->itemsCount(), 30);
    EXPECT_EQ(bloc->items().constFirst()->n, 1);

    query.fail = true;
    waitForTask(bloc->insertIfListed({7}, 0, [](const Riga& row) { return row.n == 7; }));
    EXPECT_EQ(bloc->state().kind(), ListModelState<Riga>::Kind::Error);
    EXPECT_EQ(reported, QStringList{"query failed"});
}

TEST(ListModelStateTest, ComparesByKindRowsAndEndFlag) {
    using State = ListModelState<Riga>;
    const auto row = std::make_shared<Riga>(Riga{1});
    EXPECT_EQ(State::loaded({row}, false), State::loaded({row}, false));
    EXPECT_NE(State::loaded({row}, false), State::loaded({row}, true));
    // Rows are compared by pointer, so two separate objects with the same number make different
    // states.
    EXPECT_NE(State::loaded({row}, false), State::loaded({std::make_shared<Riga>(Riga{1})}, false));
    EXPECT_EQ(State::loaded({row}, false).copyWith(true), State::loaded({row}, true));
    EXPECT_NE(State::uninitialized(), State::error());
    EXPECT_EQ(State::uninitialized().toString(), "Uninitialized");
    EXPECT_EQ(State::error().toString(), "Error");
}

TEST_F(ListModelBlocTest, ListDestroyedWhileFetchingIsLeftAlone) {
    auto bloc = startSlowFirstPage();
    ASSERT_TRUE(bloc->fetching());

    bloc.reset();
    // Longer than the 150 ms of the query, so its result arrives for a list that no longer exists
    // and nothing may be announced.
    processEventsFor(300ms); // the query ends after its list is gone

    EXPECT_EQ(query.calls.size(), 1);
    EXPECT_TRUE(announced.isEmpty());
}

// The rows after the given one, as a keyset query gives them: the offset is not used.
QCoro::Task<QList<Riga>> runKeyset(FakeQuery* query, int limit, int offset,
                                   std::shared_ptr<const Riga> after) {
    // Without a previous row the log shows -1 and the page starts at 1. The offset is logged but
    // does not choose the rows.
    query->calls << QStringLiteral("|%1|%2|%3").arg(limit).arg(offset).arg(after ? after->n : -1);
    QList<Riga> rows;
    for (int n = after ? after->n + 1 : 1; n <= query->count && rows.size() < limit; ++n)
        rows.append(Riga{n});
    co_return rows;
}

TEST_F(ListModelBlocTest, AKeysetQueryContinuesAfterTheLastFetchedRowWhateverWasChangedLocally) {
    // The explicit KeysetQuery type selects the form of query that also receives the last fetched
    // row.
    ListModelBloc<Riga> bloc(ListModelBloc<Riga>::KeysetQuery(
        [&](QString, QVariantMap, int limit, int offset, std::shared_ptr<const Riga> after) {
            return runKeyset(&query, limit, offset, std::move(after));
        }));
    query.count = 260;
    const auto lastLoaded = [&bloc] {
        return bloc.items().last()->n;
    };

    load(bloc);
    scroll(bloc);
    bloc.insert(Riga{0}, 0);
    scroll(bloc);
    EXPECT_EQ(lastLoaded(), 150) << "after an insert";
    bloc.replace(0, Riga{-1});
    scroll(bloc);
    EXPECT_EQ(lastLoaded(), 200) << "after a replace";
    // The order is now descending, so the last row held is no longer the last one fetched. The
    // next page must still continue after 200.
    bloc.sortItems([](const Riga& a, const Riga& b) { return a.n > b.n; });
    scroll(bloc);
    EXPECT_EQ(lastLoaded(), 250) << "after a sort";
    // Takes away ten rows, among them 250, the last one fetched. The next page still continues
    // after 250, while the offset drops from 251 held rows to 241.
    bloc.removeWhere([](const Riga& row) { return row.n > 240; });
    scroll(bloc);
    EXPECT_EQ(lastLoaded(), 260) << "after a removal";
    // A restart forgets the last fetched row, so the first page is asked for without one.
    bloc.filtersChanged();
    ASSERT_TRUE(processEventsUntil([&] { return bloc.state().isLoaded(); }));
    scroll(bloc);
    EXPECT_EQ(lastLoaded(), 100) << "after a refresh";

    EXPECT_EQ(query.calls, (QStringList{"|50|0|-1", "|50|50|50", "|50|101|100", "|50|151|150", "|50|201|200",
                                        "|50|241|250", "|50|0|-1", "|50|50|50"}))
        << "each page after the last row fetched, the offsets still given";
}

namespace {
// The keyset list over rows 1..400 holding one page on each side of the page shown, scrolled to its end.
class ListModelPagesKeptTest : public ListModelBlocTest {
protected:
    void SetUp() override {
        ListModelBlocTest::SetUp();
        query.count = 400;
        // Keeps one page on either side of the page shown. The function gives a text that
        // identifies a row.
        bloc.setPagesKept(1, [](const Riga& row) { return QString::number(row.n); });
        QObject::connect(&bloc, &ListModelBlocBase::stateChanged, &bloc,
                         [this] { announced << bloc.state().toString(); });
        load(bloc);
        // 400 rows are eight full pages, so the end is found by a ninth query that comes back
        // empty.
        while (!bloc.state().hasReachedMax())
            scroll(bloc);
        // Leaves only the queries made by the test itself in the log. The announced states are not
        // cleared here.
        query.calls.clear();
    }

    // The values of the rows held, 0 for a dropped one.
    QList<int> values() const {
        QList<int> values;
        for (const auto& item : bloc.items())
            values << (item ? item->n : 0);
        return values;
    }

    // Shows the row and waits for its page (and those next to it) to be fetched again.
    void show(int index) {
        bloc.showRow(index);
        processEventsUntil([&] { return bloc.items().at(index) != nullptr; });
        processEventsFor(20ms);
    }

    // Both ends are included.
    static QList<int> range(int from, int to) {
        QList<int> values;
        for (int n = from; n <= to; ++n)
            values << n;
        return values;
    }

    // Runs as the query starts.
    std::function<void()> duringQuery;
    // Declared after duringQuery, so the list is destroyed before the function its queries call.
    ListModelBloc<Riga> bloc{ListModelBloc<Riga>::KeysetQuery(
        [this](QString, QVariantMap, int limit, int offset, std::shared_ptr<const Riga> after) {
            return runKeysetOrFail(limit, offset, std::move(after));
        })};

private:
    // An ordinary function, not a coroutine: duringQuery runs and the failure is thrown while the
    // query is being called, before there is a task to wait for.
    QCoro::Task<QList<Riga>> runKeysetOrFail(int limit, int offset, std::shared_ptr<const Riga> after) {
        if (duringQuery)
            duringQuery();
        if (query.fail)
            throw std::runtime_error("query failed");
        return runKeyset(&query, limit, offset, std::move(after));
    }
};
} // namespace

TEST_F(ListModelPagesKeptTest, FarPagesAreDroppedAndFetchedAgainAfterTheirOwnRow) {
    ASSERT_EQ(bloc.itemsCount(), 400);
    const int revision = bloc.revision();
    EXPECT_EQ(bloc.showRow(399)->n, 400);
    // Index 399 lies on page 7, the last one. Page 6 is its only neighbour, so rows 301 to 400
    // stay and the first 300 are dropped.
    EXPECT_EQ(values(), QList<int>(300, 0) + range(301, 400)) << "pages 6 and 7 held";

    EXPECT_EQ(bloc.showRow(10), nullptr) << "a dropped row is null until its page is back";
    // The row is shown a second time while its page is on the way. The log below holds each page
    // once, so this starts no further query.
    show(10);
    EXPECT_EQ(values(), range(1, 100) + QList<int>(300, 0));
    EXPECT_EQ(query.calls, (QStringList{"|50|0|-1", "|50|50|50"})) << "page 0, then page 1 after row 50";
    EXPECT_EQ(bloc.revision(), revision) << "rows brought back stay where they were";
    EXPECT_TRUE(bloc.state().hasReachedMax());

    query.calls.clear();
    show(200);
    // Index 200 is on page 4, which is fetched first, then pages 3 and 5. Row 200, after which
    // page 4 starts, was itself dropped, so the starting point of a page has to outlive its rows.
    EXPECT_EQ(query.calls, (QStringList{"|50|200|200", "|50|150|150", "|50|250|250"}));
    EXPECT_EQ(values(), QList<int>(150, 0) + range(151, 300) + QList<int>(100, 0));
}

TEST_F(ListModelPagesKeptTest, LocalChangesSurviveTheirPageBeingDroppedAndFetchedAgain) {
    // Made while every page is held: a removal, an insert and a replace in page 0.
    bloc.removeWhere([](const Riga& r) { return r.n == 10; });
    bloc.insert(Riga{-5}, 0);
    bloc.replace(bloc.indexWhere([](const Riga& r) { return r.n == 20; }), Riga{-20});
    // Index 0 holds -5, rows 1 to 9 follow, 10 is missing, and -20 takes the place of 20 at index
    // 19.
    const QList<int> changed =
        QList<int>{-5} + range(1, 9) + range(11, 19) + QList<int>{-20} + range(21, 400);
    ASSERT_EQ(values().mid(0, 100), changed.mid(0, 100));

    bloc.showRow(399);
    const QList<int> far = values();
    EXPECT_EQ(far.first(), -5) << "the list's own rows are never dropped";
    EXPECT_EQ(far.at(19), -20);
    EXPECT_EQ(far.at(1), 0);
    // The query still returns rows 10 and 20. The list has to leave both out when it puts the page
    // back, or the removal and the replacement would be undone.
    show(1);
    EXPECT_EQ(values().mid(0, 99), changed.mid(0, 99));
    // The insert and the removal cancel out from here on, so row 30 is at index 29 as in the
    // untouched list.
    EXPECT_EQ(bloc.indexWhere([](const Riga& r) { return r.n == 30; }), 29);
}

TEST_F(ListModelPagesKeptTest, WhatCannotBeDoneOverDroppedRowsStartsTheListAgain) {
    using Change = std::function<void(ListModelBloc<Riga>&, FakeQuery&)>;
    // Row 2 is among the dropped rows when the removal runs, and a sort has no values to compare
    // for dropped rows. In the last case page 0 comes back with 30 rows where it had 50.
    const QList<std::pair<const char*, Change>> changes{
        {"a removal",
         [](ListModelBloc<Riga>& b, FakeQuery&) {
             b.removeWhere([](const Riga& r) { return r.n == 2; });
         }},
        {"a sort",
         [](ListModelBloc<Riga>& b, FakeQuery&) {
             b.sortItems([](const Riga& a, const Riga& c) { return a.n > c.n; });
         }},
        {"a page whose rows changed",
         [](ListModelBloc<Riga>& b, FakeQuery& q) {
             q.count = 30;
             b.showRow(0);
         }},
    };
    for (const auto& [name, change] : changes) {
        query.count = 400;
        announced.clear();
        // Each round needs a fresh list of 400 rows. The restart announces Uninitialized and then
        // the first page, hence the wait for two states.
        bloc.filtersChanged();
        ASSERT_TRUE(processEventsUntil([&] { return announced.size() >= 2; }));
        while (!bloc.state().hasReachedMax())
            scroll(bloc);
        // Drops rows 1 to 300, which is what the change then runs into.
        bloc.showRow(399);
        announced.clear();
        change(bloc, query);
        ASSERT_TRUE(processEventsUntil([&] { return announced.size() >= 2; })) << name;
        processEventsFor(20ms);
        EXPECT_EQ(announced.first(), "Uninitialized") << name;
        // The restarted list holds only its first page: 50 rows in the first two cases, all 30 in
        // the last.
        EXPECT_EQ(values(), range(1, std::min(query.count, 50))) << name;
    }
}

TEST_F(ListModelPagesKeptTest, ARowReplacedAsAPageComesBackChangedIsLeftOutOfTheListStartedAgain) {
    bloc.showRow(399);
    // Page 0 will come back shorter than it was, which makes the list start again.
    query.count = 30;
    // A row's own refresh that ends in the turn the page comes back in.
    duringQuery = [this] {
        duringQuery = nullptr;
        // Queued, so the replacement runs from the event loop after the query call has returned,
        // not inside it.
        QMetaObject::invokeMethod(
            &bloc, [this] { bloc.replace(10, Riga{-11}); }, Qt::QueuedConnection);
    };
    announced.clear();
    bloc.showRow(0);
    ASSERT_TRUE(processEventsUntil([&] { return announced.size() >= 2; }));
    processEventsFor(20ms);

    EXPECT_EQ(announced.first(), "Uninitialized");
    // The replacement was meant for a row of the old list, so -11 must not turn up in the new one.
    EXPECT_EQ(values(), range(1, 30));
}

TEST_F(ListModelPagesKeptTest, APageThatFailsToComeBackTurnsTheListToError) {
    bloc.showRow(399);
    query.fail = true;
    bloc.showRow(0);
    ASSERT_TRUE(processEventsUntil([&] { return bloc.state().kind() == ListModelState<Riga>::Kind::Error; }));
    // Showing row 0 also concerns the page next to it, yet the failure is reported once.
    EXPECT_EQ(reported.size(), 1);
}
