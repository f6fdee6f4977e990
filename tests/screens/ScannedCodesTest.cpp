/*
 * Checks that a scanned code reaches three pages whole: the catalogue's search, the label list and
 * the quick stock adjustment. Each test runs once per way a scanner can end a code, and scans the
 * shared codes at the shared paces. Setup gives every code an article of its own, so a code cut
 * short or mixed with another would show up as a wrong or missing article. A last test covers a
 * page that reads no codes, where the scan must be refused and the focused field left alone.
 */
#include "ScanScreensFixture.h"
#include "core/PrefManager.h"
#include "screens/articoli/ArticoliFragment.h"
#include "screens/articoli/ArticoliPageState.h"
#include "screens/articoli/RettificaRapidaEditRowDialog.h"
#include "screens/articoli/RettificaRapidaFragment.h"
#include "screens/etichette/EtichetteFragment.h"
#include "shell/OverlayRoute.h"
#include "support/RecordedSounds.h"
#include "support/TestEnvironment.h"
#include "support/ui/ScannerCodes.h"
#include "support/ui/UserDriver.h"
#include "widgets/SearchTitleWidget.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// Index 0 gives "00100" and index 3 gives "00103", so the article found tells which code was read.
QString articleOfCode(qsizetype i) {
    return QStringLiteral("0010%1").arg(i);
}

class ScannedCodesTest : public ScanScreensFixture,
                         public ::testing::WithParamInterface<UserDriver::Terminator> {
protected:
    void SetUp() override {
        addIva("22", 22);
        addListino("1", "Listino base");
        loadParamsWithRights({}, {{"listinoDef", "1"}, {"magazzinoDef", "M1"}});
        // The barcode is stored as asTyped() gives it, the same form the catalogue test expects in
        // the search field.
        for (qsizetype i = 0; i < scannedCodes.size(); ++i) {
            addArticolo(articleOfCode(i), {{"descrizione", QStringLiteral("Articolo %1").arg(i)}});
            company.insert("Barcodes",
                           {{"codiceArticolo", articleOfCode(i)}, {"barcode", asTyped(scannedCodes.at(i))}});
        }
        PrefManager::changePrinterLabelArticoli(PrinterLabelArticoliType::orvane_pos);
    }

    // Every code at both paces, ended as the test's scanner ends them; `each` sees what the page did.
    void scanEveryCode(const std::function<void(qsizetype i)>& each) {
        // The paces are the inner loop, so a code is repeated at each pace before the next one
        // comes, and the callers' expected lists hold its article once per pace.
        for (qsizetype i = 0; i < scannedCodes.size(); ++i) {
            for (const auto pace : scannerPaces) {
                SCOPED_TRACE(testing::Message() << scannedCodes.at(i).toStdString() << " at " << pace.count()
                                                << " ms a key, ended by " << endKeysName(GetParam()));
                UserDriver::scan(scannedCodes.at(i), pace, GetParam());
                each(i);
            }
        }
    }
};
} // namespace

TEST_P(ScannedCodesTest, TheCatalogueSearchesTheWholeCode) {
    ArticoliFragment* catalogue = showCatalogue();
    RecordedSounds sounds;
    scanEveryCode([&](qsizetype i) {
        ArticoliPageState* page = catalogue->activePage();
        // The field is looked up again on each try, since it can be null until the scan has opened
        // the search.
        ASSERT_TRUE(processEventsUntil([&] {
            return page->searchField() && page->searchField()->field()->text() == asTyped(scannedCodes.at(i));
        }));
    });
    EXPECT_EQ(sounds.errors(), 0);
}

TEST_P(ScannedCodesTest, TheLabelListMakesALabelOfTheArticleOfTheWholeCode) {
    auto* list = new EtichetteFragment(drawerView());
    show(list);
    QTest::mouseClick(action("quickModeAction"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([list] { return list->isQuickMode(); }));
    QStringList expected;
    scanEveryCode([&](qsizetype i) {
        expected << articleOfCode(i);
        // Waiting for the new row before the next scan keeps the id order, by which the rows are
        // read back, equal to the order of the scans.
        ASSERT_TRUE(processEventsUntil([&] { return company.count("Etichette") == expected.size(); }));
    });
    QStringList labelled;
    for (const QVariantMap& row : company.rows("Etichette", "id"))
        labelled << row.value("codiceArticolo").toString();
    EXPECT_EQ(labelled, expected);
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join(", ").toStdString();
}

TEST_P(ScannedCodesTest, TheQuickAdjustmentAdjustsTheArticleOfTheWholeCode) {
    show(new RettificaRapidaFragment(drawerView()));
    QStringList expected;
    scanEveryCode([&](qsizetype i) {
        RettificaRapidaEditRowDialog* dialog = nullptr;
        ASSERT_TRUE(
            processEventsUntil([&] { return (dialog = editor<RettificaRapidaEditRowDialog>()) != nullptr; }));
        // The dialog is found as soon as it is visible, so the typing waits for its opening
        // transition to end, plus a margin.
        processEventsFor(OverlayRoute::transitionMs * 1ms + 50ms);
        UserDriver::type(QStringLiteral("3"));
        UserDriver::press(Qt::Key_Return);
        expected << articleOfCode(i);
        // Both conditions are needed: if the request came while the old dialog was still visible,
        // the next scan's wait would take that dialog for its own.
        ASSERT_TRUE(processEventsUntil([&] {
            return qsizetype(server.requestsAt("/articolo/magazzino/rettifica").size()) == expected.size() &&
                   editor<RettificaRapidaEditRowDialog>() == nullptr;
        }));
        processEventsFor(50ms);
    });
    QStringList adjusted;
    for (const auto& request : server.requestsAt("/articolo/magazzino/rettifica"))
        adjusted << request.query.queryItemValue("articolo");
    EXPECT_EQ(adjusted, expected);
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join(", ").toStdString();
}

// The end keys' name becomes the suffix of the test's name, so it must be unique and made of
// characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(EndKeys, ScannedCodesTest, ::testing::ValuesIn(scannerEndKeys),
                         [](const auto& info) { return endKeysName(info.param); });

namespace {
class ScanRefusalTest : public ScanScreensFixture {};
} // namespace

TEST_F(ScanRefusalTest, AScanWhereNoCodeIsReadIsRefusedWithTheErrorSoundAndAMessage) {
    // A plain page with no scan capture, whose text field has the focus: the place where a scan's
    // digits would land if they were let through.
    auto* page = new QWidget;
    auto* field = new QLineEdit(page);
    field->setText(QStringLiteral("Via Roma 1"));
    window.showBody(page, 400);
    QApplication::setActiveWindow(&window);
    field->setFocus();
    // Created before the scan, so that the refusal's sound is among those counted.
    RecordedSounds sounds;
    UserDriver::scan(QStringLiteral("8001234567890"), 5ms);
    ASSERT_TRUE(processEventsUntil(
        [this] { return toasts().contains(QStringLiteral("Qui non si leggono codici a barre")); }));
    EXPECT_EQ(sounds.errors(), 1);
    EXPECT_EQ(field->text(), QStringLiteral("Via Roma 1"));
}
