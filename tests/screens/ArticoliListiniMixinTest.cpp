/*
 * Checks the price-list panel that a host screen embeds: how it loads rows, expands, passes taps
 * on and records edits. Host supplies the article code, the filter and the tap rule, and a test
 * changes its fields to play different screens. showPanel() starts the load, builds the panel and
 * runs the event loop until the state is no longer Pending. After a change to the host's filter or
 * tap rule, the tests collapse and expand the panel so that its body is built again.
 */
#include "screens/articoli/ArticoliListiniMixin.h"

#include "ArticoliFixture.h"
#include "InfoCells.h"
#include "data/OVMDatabase.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A host whose filter and tap behaviour the test sets.
class Host : public ArticoliListiniHost {
public:
    QString codiceArticolo() const override { return codice; }
    // Returns pointers into rows, not copies, so they are valid only while the caller's list lives
    // unchanged. With no filter set, every row passes.
    QList<const ListiniPrezzi*> filteredListiniPrezzi(const QList<ListiniPrezzi>& rows) const override {
        QList<const ListiniPrezzi*> shown;
        for (const ListiniPrezzi& row : rows)
            if (!filter || filter(row))
                shown << &row;
        return shown;
    }
    // Records the tap as list code plus side, for example "A:lordo", so one string shows both
    // which row and which price was hit.
    void onListiniTap(ListiniPrezzi row, bool lordo) override {
        taps << row.listino + (lordo ? ":lordo" : ":netto");
    }
    bool listiniTappable() const override { return tappable; }

    QString codice = QStringLiteral("00001");
    std::function<bool(const ListiniPrezzi&)> filter;
    bool tappable = true;
    QStringList taps;
};

class ArticoliListiniMixinTest : public ArticoliFixture {
protected:
    // The lists are added out of order to make the sorted result meaningful. Only A has a general
    // price; the 9 under UPZ belongs to customer C00001, so the panel must not load it and shows
    // UPZ as 0.
    void SetUp() override {
        addIva("22", 22);
        addListino("B", "Banco");
        addListino("A", "Agenti");
        addListino("UPZ", "Ultimi prezzi");
        addArticolo("00001");
        addPrezzo("00001", "A", 10);
        addPrezzo("00001", "UPZ", 9, {{"clienteFornitoreKey", "C00001"}});
        loadParamsWithRights({});
        window.resize(400, 700);
        // The layout belongs to the window, and showPanel() needs it there to add the panel.
        new QVBoxLayout(&window);
    }

    QWidget* showPanel() {
        mixin.fetchListini();
        QWidget* panel = mixin.buildListiniExpandable();
        window.layout()->addWidget(panel);
        window.show();
        processEventsUntil([this] { return mixin.state() != ArticoliListiniMixin::State::Pending; });
        return panel;
    }

    QString headerText() const { return window.findChild<QPushButton*>("listiniHeader")->text(); }
    QStringList messages() const {
        QStringList shown;
        for (QLabel* label : window.findChildren<QLabel*>("listiniMessage"))
            if (label->isVisibleTo(&window))
                shown << label->text();
        return shown;
    }
    // Reads the loaded rows before any host filter, as code and price, for example "A:10".
    QStringList loaded() const {
        QStringList rows;
        for (const ListiniPrezzi& row : mixin.listini())
            rows << row.listino + ":" + QString::number(row.prezzo);
        return rows;
    }

    // The order of these members matters. mixin keeps a reference to host, so host must exist
    // first, and window is destroyed first, taking the panel with it while mixin is still alive.
    Host host;
    ArticoliListiniMixin mixin{host};
    QWidget window;
};
} // namespace

TEST_F(ArticoliListiniMixinTest, LoadsStoredRowsThenEveryOtherListAndShowsThemThroughTheHostFilter) {
    host.filter = [](const ListiniPrezzi& row) {
        return row.listino != "UPZ" && row.prezzo != 0;
    };
    showPanel();

    // All three lists are loaded although the filter lets only A through: the filter limits what
    // is shown, not what is kept.
    EXPECT_EQ(loaded(), QStringList({"A:10", "B:0", "UPZ:0"}));
    EXPECT_EQ(headerText(), "MOSTRA LISTINI");
    EXPECT_TRUE(InfoCells::titles(&window).isEmpty()) << "collapsed, the body is empty";

    QTest::mouseClick(window.findChild<QPushButton*>("listiniHeader"), Qt::LeftButton);

    EXPECT_EQ(headerText(), "NASCONDI  LISTINI");
    EXPECT_EQ(InfoCells::titles(&window), QStringList({"PREZZO NETTO", "PREZZO IVATO"}));
    // The net price has three decimals and the taxed one two: 10 with 22 % tax is 12.20.
    EXPECT_EQ(InfoCells::value(&window, "Prezzo Netto"), "€ 10,000");
    EXPECT_EQ(InfoCells::value(&window, "Prezzo Ivato"), "€ 12,20");

    host.filter = [](const ListiniPrezzi& row) {
        return row.listino != "UPZ";
    };
    // Expanding again is what applies the new filter. A and B then give two cells each, four in
    // all.
    mixin.setExpanded(false);
    mixin.setExpanded(true);
    EXPECT_EQ(InfoCells::titles(&window).size(), 4) << "another host's filter shows A and B";
}

TEST_F(ArticoliListiniMixinTest, LoadsOnceHoweverOftenTheHostBuilds) {
    showPanel();
    // A price of 5 is stored for B after the first load. If the second fetch read the database
    // again, B:0 would become B:5.
    company.insert("ListiniPrezzi",
                   {{"codiceArticolo", "00001"}, {"listino", "B"}, {"prezzo", 5}, {"data", "2024-01-10"}});
    mixin.fetchListini();
    processEventsFor(std::chrono::milliseconds(50));
    EXPECT_EQ(loaded(), QStringList({"A:10", "B:0", "UPZ:0"}));
}

TEST_F(ArticoliListiniMixinTest, TapsReachTheHostOnlyWhenTappable) {
    // Expanding before the panel is built puts the price cells there from the start, with no click
    // on the header.
    mixin.setExpanded(true);
    host.filter = [](const ListiniPrezzi& row) {
        return row.listino == "A";
    };
    showPanel();

    InfoCells::tap(&window, "Prezzo Netto");
    InfoCells::tap(&window, "Prezzo Ivato");
    EXPECT_EQ(host.taps, QStringList({"A:netto", "A:lordo"}));

    host.tappable = false;
    mixin.setExpanded(false);
    mixin.setExpanded(true);
    InfoCells::tap(&window, "Prezzo Netto");
    // Still 2, so the last tap was not passed on.
    EXPECT_EQ(host.taps.size(), 2);
}

TEST_F(ArticoliListiniMixinTest, OnlyRowsTheHostChangedAreReportedChanged) {
    showPanel();
    // A copy of the second row, B, whose price is 0. The mixin learns of the edit only through
    // changeListino().
    ListiniPrezzi edited = mixin.listini()[1];
    edited.prezzo = 7;

    mixin.changeListino(edited);

    EXPECT_EQ(loaded(), QStringList({"A:10", "B:7", "UPZ:0"}));
    const QList<ListiniPrezzi> changed = mixin.changedListini();
    ASSERT_EQ(changed.size(), 1) << "the untouched empty rows are never stored nor sent";
    EXPECT_EQ(changed[0].listino, "B");
    EXPECT_TRUE(mixin.isListinoChanged("B"));
    EXPECT_FALSE(mixin.isListinoChanged("A"));
}

TEST_F(ArticoliListiniMixinTest, EmptyResultsAndErrorsHaveTheirTexts) {
    mixin.setExpanded(true);
    host.filter = [](const ListiniPrezzi&) {
        return false;
    };
    showPanel();
    EXPECT_EQ(messages(), QStringList({"Nessun listino"}));

    Host blank;
    // A code made only of spaces counts as no code. The state is Loaded right after the call, with
    // no event loop run and no rows.
    blank.codice = "  ";
    ArticoliListiniMixin withoutCode(blank);
    withoutCode.fetchListini();
    EXPECT_EQ(withoutCode.state(), ArticoliListiniMixin::State::Loaded);
    EXPECT_TRUE(withoutCode.listini().isEmpty());

    // Closing the database makes the next load fail, which must end in the Failed state.
    OVMDatabase::close();
    Host failing;
    ArticoliListiniMixin broken(failing);
    broken.setExpanded(true);
    broken.fetchListini();
    processEventsUntil([&] { return broken.state() != ArticoliListiniMixin::State::Pending; });
    EXPECT_EQ(broken.state(), ArticoliListiniMixin::State::Failed);
    // On failure the body is a plain label. It was never added to a window, so the test deletes
    // it.
    auto* body = broken.buildListiniList();
    EXPECT_EQ(qobject_cast<QLabel*>(body)->text(), "Si è verificato un errore");
    delete body;
}
