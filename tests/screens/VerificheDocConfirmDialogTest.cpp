/*
 * Tests the page that confirms a verification: printing the shipping label, editing the notes,
 * clearing the carrier, and the answer given on leaving. The fixture points the settings at a fake
 * shipping service and a fake label printer and shares one VerificheDoc with the page, so the
 * tests read the results from that object. showPage() opens the page and hands back its pending
 * outcome, which becomes true through the action button and false through the close button.
 */
#include "screens/verifiche/VerificheDocConfirmDialog.h"

#include "VerificheFixture.h"
#include "api/ShippingLabelClient.h"
#include "core/AppPaths.h"
#include "core/PrefManager.h"
#include "data/Params.h"
#include "support/FakeShippingService.h"
#include "support/RecordedSounds.h"
#include "support/TestEnvironment.h"
#include "support/ZplPrinterPeer.h"
#include "support/ui/UserDriver.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {
class VerificheDocConfirmDialogTest : public VerificheFixture {
protected:
    void SetUp() override {
        openParams({{"shippyProToken", "dG9rZW4="}});
        QSettings settings(AppPaths::preferencesFile(), QSettings::IniFormat);
        settings.setValue("deployment/shippingLabelBaseUrl", service.baseUrl());
        settings.sync();
        // The reset comes after the address is stored, so that requests made from here on go to
        // the fake service.
        ShippingLabelClient::reset();
        PrefManager::changePrinterLabelDocumenti(PrinterLabelDocumentiType::zebra_ethernet);
        PrefManager::changePrinterLabelDocumentiIP(printer.address());
        verifica->shippingId = QStringLiteral("ORD-7");
        verifica->vettore = QStringLiteral("V01");
        verifica->vettoreDescr = QStringLiteral("Corriere");
    }
    ~VerificheDocConfirmDialogTest() override {
        // This body runs before the members are destroyed, so the stored address is gone before
        // the service it points to.
        QSettings(AppPaths::preferencesFile(), QSettings::IniFormat)
            .remove("deployment/shippingLabelBaseUrl");
        ShippingLabelClient::reset();
    }

    std::shared_ptr<Outcome<bool>> showPage() {
        window.resize(400, 700);
        window.show();
        auto outcome = launch(VerificheDocConfirmDialog::show(&window, verifica));
        processEventsUntil([] { return confirmPage() != nullptr; });
        // The page can be found before it has finished opening, so it gets time to settle before a
        // test clicks on it.
        processEventsFor(350ms);
        return outcome;
    }

    FakeShippingService service;
    ZplPrinterPeer printer;
    std::shared_ptr<VerificheDoc> verifica = std::make_shared<VerificheDoc>(QStringLiteral("V1"));
};
} // namespace

TEST_F(VerificheDocConfirmDialogTest, TheLabelButtonNeedsAShipmentATokenAndALabelPrinter) {
    struct Case {
        const char* name;
        QString shippingId;
        QString token;
        PrinterLabelDocumentiType printer;
        bool shown;
    };
    // Each failing case takes away one of the three needs and keeps the other two, so a missing
    // button can be put down to that one.
    const QList<Case> cases{
        {"all three", "ORD-7", "dG9rZW4=", PrinterLabelDocumentiType::zebra_ethernet, true},
        {"no shipment", "", "dG9rZW4=", PrinterLabelDocumentiType::zebra_ethernet, false},
        {"no token", "ORD-7", "", PrinterLabelDocumentiType::zebra_ethernet, false},
        {"no printer", "ORD-7", "dG9rZW4=", PrinterLabelDocumentiType::none, false},
    };
    for (const Case& c : cases) {
        verifica->shippingId = c.shippingId;
        Params::current()->shippyProToken = c.token;
        PrefManager::changePrinterLabelDocumenti(c.printer);
        // The page is built anew for each case and not shown, because the constructor already
        // decides whether the button exists.
        const VerificheDocConfirmDialog page(verifica);
        EXPECT_EQ(page.printLabelButton() != nullptr, c.shown) << c.name;
    }
}

TEST_F(VerificheDocConfirmDialogTest, TheLabelIsPrintedMovedDownAndAFailedRetrievalIsShown) {
    service.label = QStringLiteral("^XA\n^FDetichetta^FS\n^XZ\n^XA\n^XZ\n");
    auto outcome = showPage();
    QTest::mouseClick(confirmPage()->printLabelButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([this] { return !printer.received.isEmpty(); }));
    // ^LT40 goes in after the first ^XA and shifts that label down by 40 dots. The second block
    // has no fields and passes unchanged.
    EXPECT_EQ(printer.received.front(), QByteArray("^XA\n^LT40\n^FDetichetta^FS\n^XZ\n^XA\n^XZ\n"));
    ASSERT_EQ(service.requests().size(), 1u);
    // The token goes into the header just as it is stored, with no further encoding.
    EXPECT_EQ(service.requests().front().header("Authorization"), "Basic dG9rZW4=");

    // From here the service answers 401. The count staying at 1 shows that nothing more reached
    // the printer, and the page stays open with its outcome pending.
    service.status = 401;
    service.error = QStringLiteral("Unauthorized");
    QTest::mouseClick(confirmPage()->printLabelButton(), Qt::LeftButton);
    EXPECT_TRUE(processEventsUntil([this] {
        return toasts().contains("Si è verificato un problema durante il recupero dall'etichetta");
    }));
    EXPECT_EQ(printer.received.size(), 1);
    EXPECT_NE(confirmPage(), nullptr);
    EXPECT_FALSE(outcome->done);
}

TEST_F(VerificheDocConfirmDialogTest, InviaTakesTheNotesAndBackLeavesThemOut) {
    auto leaving = showPage();
    confirmPage()->notes()->setPlainText(QStringLiteral("Non inviare"));
    QTest::mouseClick(confirmPage()->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return leaving->done; }));
    EXPECT_FALSE(leaving->value);
    EXPECT_TRUE(verifica->noteInterne.isEmpty());
    // Lets the first page go away, or showPage() could take it for the new one.
    processEventsFor(350ms);

    auto sending = showPage();
    QTest::mouseClick(confirmPage()->findChild<QToolButton*>("clearVettore"), Qt::LeftButton);
    processEventsFor(50ms);
    // Clearing the carrier changes the document at once, while the notes are copied only on
    // sending.
    EXPECT_TRUE(verifica->vettore.isEmpty());
    EXPECT_TRUE(verifica->vettoreDescr.isEmpty());
    confirmPage()->notes()->setPlainText(QStringLiteral("Fragile"));
    QTest::mouseClick(confirmPage()->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return sending->done; }));
    EXPECT_TRUE(sending->value);
    EXPECT_EQ(verifica->noteInterne, QStringLiteral("Fragile"));
}

TEST_F(VerificheDocConfirmDialogTest, AScanIntoTheInternalNotesIsRefusedAndInviaSendsWhatWasTyped) {
    auto sending = showPage();
    QPlainTextEdit* notes = confirmPage()->notes();
    QApplication::setActiveWindow(&window);
    notes->setFocus(Qt::MouseFocusReason);
    // At 90 ms a key the text counts as typing and stays; the scans below, at 5 and 40 ms a key,
    // are refused whole.
    UserDriver::type(QStringLiteral("Imballo integro, 1 collo aperto."), 90ms);
    // Starts recording after the typing, so the two errors expected below belong to the two scans.
    RecordedSounds sounds;
    UserDriver::scan(QStringLiteral("ART 00123"), 5ms);
    // The two Returns that end this code must neither add lines to the notes nor send the page.
    UserDriver::scan(QStringLiteral("LOT.2024"), 40ms, UserDriver::Terminator::ReturnReturn);
    processEventsFor(100ms);
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("Imballo integro, 1 collo aperto."));
    EXPECT_EQ(sounds.errors(), 2);
    EXPECT_FALSE(sending->done);
    QTest::mouseClick(confirmPage()->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return sending->done; }));
    EXPECT_EQ(verifica->noteInterne, QStringLiteral("Imballo integro, 1 collo aperto."));
}
