/*
 * Checks the panel that compares a selling price with an article's last cost and its minimum
 * price. The fixture holds two articles, of which only 00001 has a price in the UCA list, so the
 * tests cover both a known and a missing cost. Each test but the last opens the panel through
 * show, which records the announced cost and expands the details, and then reads the cells by
 * title.
 */
#include "screens/articoli/ArticoliDetailUCA.h"

#include "ArticoliFixture.h"
#include "InfoCells.h"
#include "support/TestEnvironment.h"
#include "widgets/InkWell.h"
#include "widgets/MaterialColors.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
class ArticoliDetailUCATest : public ArticoliFixture {
protected:
    // The records are added before loadParamsWithRights runs. With a cost of 10 and a VAT rate of
    // 22, article 00001 has a gross cost of 12.20.
    void SetUp() override {
        addIva("22", 22);
        addListino("UCA", "Ultimo costo");
        addArticolo("00001");
        addArticolo("00002");
        addPrezzo("00001", "UCA", 10);
        loadParamsWithRights({});
    }

    // The panel, expanded, once its last cost arrived; `announced` receives the value holder's values.
    ArticoliDetailUCA* show(ArticoliDetailUCA::Fields fields) {
        // The window is the parent and deletes whichever panel is still alive when the test ends.
        panel = new ArticoliDetailUCA(std::move(fields), &window);
        QObject::connect(panel, &ArticoliDetailUCA::ultimoCostoChanged, panel,
                         [this](double value) { announced << value; });
        window.resize(400, 300);
        panel->resize(400, 300);
        panel->show();
        window.show();
        // The result is ignored, so a cost that never arrives surfaces in the tests' own checks.
        // The list must be empty on entry, or the wait ends at once.
        processEventsUntil([this] { return !announced.isEmpty(); });
        QTest::mouseClick(panel->findChild<QPushButton*>("mostraInfoAggiuntive"), Qt::LeftButton);
        processEventsFor(std::chrono::milliseconds(20));
        return panel;
    }

    // Visibility is taken relative to the window, so the answer does not depend on the window
    // itself being on screen. A label that does not exist counts as not shown.
    bool nessunaInfo() const {
        auto* label = panel->findChild<QLabel*>("nessunaInfo");
        return label && label->isVisibleTo(&window);
    }

    QWidget window;
    ArticoliDetailUCA* panel = nullptr;
    QList<double> announced;
};
} // namespace

TEST_F(ArticoliDetailUCATest, PriceBelowTheLastCostShowsANegativeDifferenceMarkupAndMargin) {
    show({.codice = "00001", .lordo = false, .prezzo = 8, .prezzoMin = 0});

    EXPECT_EQ(announced, QList<double>({10}));
    EXPECT_EQ(InfoCells::value(panel, "Ultimo Costo"), "€ 10,000");
    // The difference is 8 - 10 = -2. Ricarico divides it by the cost, -2 / 10 = -20%, and Margine
    // by the price, -2 / 8 = -25%.
    EXPECT_EQ(InfoCells::value(panel, "Differenza"), "€ -2,00");
    EXPECT_EQ(InfoCells::valueColor(panel, "Differenza"), MaterialColors::red);
    EXPECT_EQ(InfoCells::value(panel, "Ricarico"), "-20%");
    EXPECT_EQ(InfoCells::value(panel, "Margine"), "-25%");
    EXPECT_FALSE(nessunaInfo());
}

TEST_F(ArticoliDetailUCATest, GrossDocumentsCompareWithTheVatInclusiveCost) {
    show({.codice = "00001", .lordo = true, .prezzo = 15, .prezzoMin = 0});

    // The announced value is the gross cost too, 10 * 1.22 = 12.2, which leaves a difference of 15
    // - 12.2 = 2.80.
    EXPECT_EQ(announced, QList<double>({12.2}));
    EXPECT_EQ(InfoCells::value(panel, "Ultimo Costo"), "€ 12,20");
    EXPECT_EQ(InfoCells::value(panel, "Differenza"), "€ 2,80");
    EXPECT_EQ(InfoCells::valueColor(panel, "Differenza"), QColor(Qt::black));
}

TEST_F(ArticoliDetailUCATest, WhichRowsShow) {
    struct Case {
        QString codice;
        double prezzo;
        double prezzoMin;
        QStringList firstTitles;
        bool nessuna;
    };
    // The cost row needs both a known cost and a price other than zero, while the minimum price
    // row needs only a minimum. The "no information" label shows when neither row does.
    const QList<Case> cases{
        {"00002", 8, 0, {}, true},
        {"00001", 0, 0, {}, true},
        {"00001", 0, 5, {"PREZZO MINIMO"}, false},
        {"00001", 8, 5, {"ULTIMO COSTO", "PREZZO MINIMO"}, false},
        {"00002", 8, 5, {"PREZZO MINIMO"}, false},
    };
    for (const Case& c : cases) {
        // Without this, the value announced in the previous case would end the wait inside show
        // before the new cost arrives.
        announced.clear();
        show({.codice = c.codice, .lordo = false, .prezzo = c.prezzo, .prezzoMin = c.prezzoMin});
        QStringList firsts;
        const QStringList titles = InfoCells::titles(panel);
        // A row consists of four titled cells, so every fourth title is the first of its row and
        // identifies it.
        for (int i = 0; i < titles.size(); i += 4)
            firsts << titles[i];
        EXPECT_EQ(firsts, c.firstTitles) << c.codice.toStdString() << " " << c.prezzo;
        EXPECT_EQ(nessunaInfo(), c.nessuna) << c.codice.toStdString() << " " << c.prezzo;
        // An article without a UCA price still announces a value, namely 0, so listeners always
        // get an answer here.
        if (c.codice == "00002") {
            EXPECT_EQ(announced, QList<double>({0}));
        }
        // Removes the panel from the shared window before the next case adds its own.
        delete panel;
    }
}

TEST_F(ArticoliDetailUCATest, MinimumPriceRowAndTapsToggleThePanel) {
    // Article 00002 has no last cost, so the minimum price row is the only one and its cell titles
    // are unambiguous. The figures are 9 - 10 = -1, then -1 / 10 = -10% and -1 / 9 = -11.11%.
    show({.codice = "00002", .lordo = false, .prezzo = 9, .prezzoMin = 10});
    EXPECT_EQ(InfoCells::value(panel, "Prezzo minimo"), "€ 10,00");
    EXPECT_EQ(InfoCells::value(panel, "Differenza"), "€ -1,00");
    EXPECT_EQ(InfoCells::value(panel, "Ricarico"), "-10%");
    EXPECT_EQ(InfoCells::value(panel, "Margine"), "-11,11%");

    // The panel was expanded by show, so this tap collapses it and its cells are no longer listed.
    QTest::mouseClick(panel->findChild<InkWell*>("infoAggiuntive"), Qt::LeftButton);
    EXPECT_FALSE(panel->expanded());
    EXPECT_TRUE(InfoCells::titles(panel).isEmpty());
}

TEST_F(ArticoliDetailUCATest, ALastCostArrivingAfterThePanelClosedIsDropped) {
    // Created without a parent and deleted by hand before events are processed, so the cost can
    // only arrive once the panel is gone. The spy stays readable after its sender is destroyed.
    auto* early = new ArticoliDetailUCA({.codice = "00001", .lordo = false, .prezzo = 8, .prezzoMin = 0});
    QSignalSpy spy(early, &ArticoliDetailUCA::ultimoCostoChanged);
    delete early;
    processEventsFor(std::chrono::milliseconds(50));
    EXPECT_EQ(spy.count(), 0);
}
