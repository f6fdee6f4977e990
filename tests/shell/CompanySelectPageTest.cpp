/*
 * Runs the company selection page inside the real root view. Tests store companies, call show(),
 * then tap or swipe rows and answer the dialogs. The results are read from the row labels, the
 * preferences, the database folder, the open parameters, the toasts and the error reports.
 * Opening, editing and removing go on over later events, so the helpers wait for a route, a dialog
 * or a row before anything is checked.
 */
#include "CompanyPageFixture.h"
#include "DialogDriver.h"

#include "core/AppPaths.h"
#include "core/ErrorReport.h"
#include "core/PrefManager.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "shell/AddNewItem.h"
#include "shell/CompanyDialogWidget.h"
#include "shell/CompanyListWidget.h"
#include "shell/EntryItem.h"
#include "shell/PinPage.h"
#include "shell/SimpleAppBar.h"
#include "support/TestEnvironment.h"
#include "support/UnwritableFile.h"
#include "widgets/ActionSlidable.h"
#include "widgets/AlertDialog.h"
#include "widgets/DialogTextField.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
class CompanySelectPageTest : public ::testing::Test, protected CompanyPageFixture {
protected:
    // The handlers set by captureReports() hold a pointer to this test, so they are removed while
    // it still exists. It runs after every test, whether or not reports were captured.
    void TearDown() override { ErrorReport::uninstall(); }

    // One string for each row, its labels joined by a slash: "Bianchi/bianchi:80". A row whose two
    // labels are empty gives "/".
    QStringList rowTexts() const {
        QStringList texts;
        for (EntryItem* row : list()->rows()) {
            QStringList labels;
            for (QLabel* label : row->tile()->findChildren<QLabel*>())
                labels << label->text();
            texts << labels.join(QLatin1Char('/'));
        }
        return texts;
    }

    // Waits for the route to change, and is false only if it has not done so in time; it is no
    // plain question about the current page.
    bool pinPageShown() const {
        return processEventsUntil([&] { return app->currentRoute() == QStringLiteral("/login"); });
    }

    // A failed ASSERT leaves this helper but not the test that called it, which goes on to its
    // next check.
    void backFromPin() const {
        auto* pin = qobject_cast<PinPage*>(app->currentPage());
        ASSERT_NE(pin, nullptr);
        QTest::mouseClick(pin->appBar()->backButton(), Qt::LeftButton);
        ASSERT_TRUE(
            processEventsUntil([&] { return app->currentRoute() == QStringLiteral("/company_select"); }));
    }

    // Null if no such dialog shows up in time. The extra round of events lets work queued by the
    // show, such as setting the focus, finish before the test types or clicks.
    template <typename D> static D* dialogShown() {
        D* dialog = nullptr;
        processEventsUntil([&] { return (dialog = DialogDriver::visible<D>()) != nullptr; });
        QCoreApplication::processEvents();
        return dialog;
    }

    // Reports sent to the error-report service.
    QStringList reports;
    void captureReports() {
        // Both handlers write to the same list, so its size counts reports whichever way they
        // arrive.
        ErrorReport::install({[this](const QString& message) { reports << message; },
                              [this](const QString& text, const QVariantMap&) {
                                  reports << text;
                              }});
    }
};
} // namespace

TEST_F(CompanySelectPageTest, RowsAreTheStoredCompaniesInOrderThenTheAddRow) {
    addCompany(QStringLiteral("Rossi srl"), QStringLiteral("1234"), QStringLiteral("erp.rossi.it:3434"));
    // Has neither description nor host, only the name set by hand; its row must still appear, in
    // its place and with empty labels.
    Company bare(QString(), std::nullopt, std::nullopt, std::nullopt);
    bare.name = QStringLiteral("senza");
    PrefManager::addCompany(bare);
    addCompany(QStringLiteral("Bianchi"), std::nullopt, QStringLiteral("bianchi:80"));
    show();

    EXPECT_EQ(rowTexts(), (QStringList{"Rossi srl/erp.rossi.it:3434", "/", "Bianchi/bianchi:80"}));
    AddNewItem* add = list()->addRow();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->tile()->text(), QStringLiteral("Aggiungi una nuova azienda"));
    // Rows and add row are compared by position on screen: a larger y lies further down.
    EXPECT_GT(add->y(), row(2)->y());
    EXPECT_TRUE(app->currentPage()->findChild<QLabel*>(QStringLiteral("CompanySelectionTitle")));
}

TEST_F(CompanySelectPageTest, WithoutCompaniesOnlyTheAddRow) {
    show();
    EXPECT_TRUE(list()->rows().isEmpty());
    EXPECT_TRUE(list()->addRow()->isVisible());
}

TEST_F(CompanySelectPageTest, OpeningKeepsTheRowBusyUntilThePinPageIsGoneAndIgnoresOtherTaps) {
    addCompany(QStringLiteral("Alfa"), QStringLiteral("1234"));
    addCompany(QStringLiteral("Beta"), QStringLiteral("5678"));
    show();
    // list() and row() look at the current page, which changes once the PIN page opens, so the
    // pointers are taken now.
    CompanyListWidget* companies = list(); // under the PIN page too
    EntryItem* alfa = row(0);
    EntryItem* beta = row(1);

    tap(alfa);
    ASSERT_TRUE(pinPageShown());
    EXPECT_TRUE(alfa->isBusy());
    EXPECT_TRUE(companies->isBusy());
    // Preferences and open parameters are checked separately: the company must be the current one
    // and its own database must have been read.
    EXPECT_EQ(PrefManager::currentCompany()->name, QStringLiteral("alfa"));
    ASSERT_TRUE(Params::current());
    EXPECT_EQ(Params::current()->pin, QStringLiteral("1234"));

    // The list under the PIN page ignores taps on every row.
    tap(beta);
    // Gives the ignored taps time to have an effect. A depth of 2 is the selection page plus one
    // PIN page; a tap that got through would show as a third page, a busy second row or another
    // current company.
    tap(alfa);
    processEventsFor(50ms);
    EXPECT_EQ(app->depth(), 2);
    EXPECT_FALSE(beta->isBusy());
    EXPECT_EQ(PrefManager::currentCompany()->name, QStringLiteral("alfa"));

    backFromPin();
    // Waited for, because the row is released by the opening that was waiting for the PIN page to
    // go, and that may end after the route has changed.
    ASSERT_TRUE(processEventsUntil([&] { return !alfa->isBusy(); }));
    EXPECT_FALSE(companies->isBusy());
    EXPECT_TRUE(Params::current()) << "the company stays open after coming back";
    EXPECT_EQ(PrefManager::currentCompany()->name, QStringLiteral("alfa"));

    // Choosing another company closes the open one first.
    tap(beta);
    ASSERT_TRUE(pinPageShown());
    EXPECT_EQ(PrefManager::currentCompany()->name, QStringLiteral("beta"));
    // The second PIN proves that the parameters come from the other database and are not left over
    // from the first company.
    EXPECT_EQ(Params::current()->pin, QStringLiteral("5678"));
    EXPECT_TRUE(beta->isBusy());
    EXPECT_FALSE(alfa->isBusy());
}

TEST_F(CompanySelectPageTest, ADatabaseThatDoesNotOpenIsToldAndReported) {
    captureReports();
    const Company broken =
        Company::forMobile(QStringLiteral("Rotta"), QStringLiteral("@127.0.0.1:9"), std::nullopt);
    PrefManager::addCompany(broken);
    // This company is stored without the fixture's addCompany(), so nothing has made the database
    // folder yet.
    ASSERT_TRUE(QDir().mkpath(OVMDatabase::dbPath()));
    QFile garbage(OVMDatabase::databaseFilename(broken.path()));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The file must have content: SQLite takes an empty file for a new, empty database and would
    // open it.
    garbage.write(QByteArray(4096, 'x')); // not a database
    garbage.close();
    show();

    tap(row(0));
    ASSERT_TRUE(processEventsUntil(
        [&] { return toasts().contains(QStringLiteral("Impossibile aprire il database")); }));
    // A failed opening leaves nothing behind: row and list are free again, no parameters are open
    // and no company is current.
    EXPECT_FALSE(row(0)->isBusy());
    EXPECT_FALSE(list()->isBusy());
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/company_select"));
    EXPECT_FALSE(Params::current());
    EXPECT_FALSE(PrefManager::currentCompany());
    // The user sees the toast, and the service gets exactly one report of the same failure.
    EXPECT_EQ(reports.size(), 1);
}

// A company whose database file cannot be written opens to be read, after saying so and why; the PIN
// page follows once the person has read it.
TEST_F(CompanySelectPageTest, ACompanyWhoseDataCannotBeWrittenSaysSoAsItOpens) {
    const Company company = addCompany(QStringLiteral("Alfa"), QStringLiteral("1234"));
    const QString file = OVMDatabase::databaseFilename(company.path());
    UnwritableFile unwritable(file);
    // Where the file cannot be made unwritable, the company would open normally and the test would
    // prove nothing, so it is skipped with the reason.
    if (!unwritable.made())
        GTEST_SKIP() << unwritable.why().toStdString();
    show();

    tap(row(0));
    AlertDialog* told = dialogShown<AlertDialog>();
    ASSERT_NE(told, nullptr) << "the company opened without a word";
    EXPECT_EQ(told->title(), QStringLiteral("Attenzione"));
    const QString text = DialogDriver::shownTexts(told);
    EXPECT_TRUE(text.contains(QStringLiteral("I dati dell'azienda non possono essere scritti: il file del "
                                             "database \"%1\" è in sola lettura")
                                  .arg(QDir::toNativeSeparators(file))))
        << text.toStdString();
    // The opening waits for the answer: the PIN page must not come up under or over the message.
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/company_select"));

    DialogDriver::clickButton(told, QStringLiteral("CHIUDI"));
    EXPECT_TRUE(pinPageShown());
    EXPECT_EQ(Params::current()->pin, QStringLiteral("1234")) << "what the company holds is read";
}

TEST_F(CompanySelectPageTest, RemovalAsksAndDeletesOnlyThatCompanysFiles) {
    // The three file names all begin with "alfa", so a removal that matched by prefix would also
    // take "alfa 2.sqlite" and "alfabeto.sqlite".
    addCompany(QStringLiteral("Alfa"), QStringLiteral("1234"));
    addCompany(QStringLiteral("Alfa 2"), QStringLiteral("1234"));
    addCompany(QStringLiteral("Alfabeto"), QStringLiteral("1234"));
    // A journal file next to the database, named as SQLite does it. It belongs to the company and
    // has to go with it, which the exact file list at the end checks.
    QFile companion(OVMDatabase::databaseFilename(QStringLiteral("alfa")) + QStringLiteral("-journal"));
    ASSERT_TRUE(companion.open(QIODevice::WriteOnly));
    companion.close();
    show();

    swipeAndChoose(row(0), QStringLiteral("Elimina"));
    auto* question = dialogShown<AlertDialog>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->title(), QStringLiteral("Cancellazione azienda"));
    EXPECT_TRUE(DialogDriver::shownTexts(question).contains(
        QStringLiteral("Confermi la cancellazione definitiva dell'azienda?")));
    EXPECT_EQ(DialogDriver::captions(question), (QStringList{"CHIUDI", "SONO SICURO"}));
    DialogDriver::clickButton(question, QStringLiteral("CHIUDI"));
    // The next swipe must not meet the first question still closing.
    ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<AlertDialog>() == nullptr; }));
    // Closing the question is a no: the company and its file are both still there.
    EXPECT_EQ(PrefManager::fetchCompanies().size(), 3);
    EXPECT_TRUE(databaseFiles().contains(QStringLiteral("alfa.sqlite")));

    swipeAndChoose(row(0), QStringLiteral("Elimina"));
    auto* sure = dialogShown<AlertDialog>();
    ASSERT_NE(sure, nullptr);
    DialogDriver::clickButton(sure, QStringLiteral("SONO SICURO"));
    // The list loses the row after the dialog has closed, so the test waits for the count before
    // it compares the rest.
    ASSERT_TRUE(processEventsUntil([&] { return list()->rows().size() == 2; }));
    EXPECT_EQ(rowTexts(), (QStringList{"Alfa 2/@127.0.0.1:9", "Alfabeto/@127.0.0.1:9"}));
    // Listed by name, where the blank in "alfa 2" sorts before the "b" of "alfabeto". Neither the
    // database nor the journal of the removed company remains.
    EXPECT_EQ(databaseFiles(), (QStringList{"alfa 2.sqlite", "alfabeto.sqlite"}));
    EXPECT_EQ(PrefManager::fetchCompanies().size(), 2);
}

TEST_F(CompanySelectPageTest, EditChangesTheHostsOfThatRowOnly) {
    addCompany(QStringLiteral("Alfa"), std::nullopt, QStringLiteral("alfa:1"));
    addCompany(QStringLiteral("Beta"), std::nullopt, QStringLiteral("beta:1"));
    show();

    // The second row is edited, so a change that always went to the first one would be caught.
    swipeAndChoose(row(1), QStringLiteral("Modifica"));
    auto* dialog = dialogShown<CompanyDialogWidget>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->hostField()->text(), QStringLiteral("beta:1"));
    dialog->hostField()->lineEdit()->selectAll();
    DialogDriver::type(dialog, QStringLiteral("beta:2"));
    DialogDriver::clickButton(dialog, QStringLiteral("CONFERMA"));

    // value(1) gives an empty string if the list is short at that moment, so the condition can be
    // tried again without reading past the end.
    ASSERT_TRUE(processEventsUntil([&] { return rowTexts().value(1) == QStringLiteral("Beta/beta:2"); }));
    EXPECT_EQ(rowTexts().value(0), QStringLiteral("Alfa/alfa:1"));
    // The labels alone could change without anything being saved, so the stored hosts are checked
    // as well, the untouched one included.
    EXPECT_EQ(PrefManager::fetchCompanies().at(1).host, QStringLiteral("beta:2"));
    EXPECT_EQ(PrefManager::fetchCompanies().at(0).host, QStringLiteral("alfa:1"));
}

TEST_F(CompanySelectPageTest, AnAddedCompanyShowsBeforeTheAddRow) {
    addCompany(QStringLiteral("Alfa"), std::nullopt, QStringLiteral("alfa:1"));
    show();

    QTest::mouseClick(list()->addRow()->tile(), Qt::LeftButton);
    auto* dialog = dialogShown<CompanyDialogWidget>();
    ASSERT_NE(dialog, nullptr);
    DialogDriver::type(dialog, QStringLiteral("Gamma spa"));
    // Enter moves the focus from the name to the host, and the next text is typed there.
    DialogDriver::pressKey(dialog, Qt::Key_Return);
    DialogDriver::type(dialog, QStringLiteral("gamma:3434"));
    DialogDriver::clickButton(dialog, QStringLiteral("CONFERMA"));

    ASSERT_TRUE(processEventsUntil([&] { return list()->rows().size() == 2; }));
    EXPECT_EQ(rowTexts(), (QStringList{"Alfa/alfa:1", "Gamma spa/gamma:3434"}));
    // The new row must be placed above the add row, not merely be last in the list of rows.
    EXPECT_LT(row(1)->y(), list()->addRow()->y());
    EXPECT_EQ(PrefManager::fetchCompanies().at(1).name, QStringLiteral("gamma spa"));
}

TEST_F(CompanySelectPageTest, ACompanyThatCannotBeStoredIsToldAndTheListStays) {
    // Must come before the file is moved away: storing this company writes the preferences, and
    // show() has to read them while they can still be read.
    addCompany(QStringLiteral("Alfa"), std::nullopt, QStringLiteral("alfa:1"));
    show();
    // A folder where the preferences file was: no write can replace it.
    const QString file = AppPaths::preferencesFile();
    // Renamed first because a folder cannot be made at a path that a file still occupies.
    ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".aside")));
    ASSERT_TRUE(QDir().mkpath(file));

    QTest::mouseClick(list()->addRow()->tile(), Qt::LeftButton);
    auto* dialog = dialogShown<CompanyDialogWidget>();
    ASSERT_NE(dialog, nullptr);
    DialogDriver::type(dialog, QStringLiteral("Gamma"));
    dialog->hostField()->lineEdit()->setText(QStringLiteral("gamma:1"));
    DialogDriver::clickButton(dialog, QStringLiteral("CONFERMA"));

    EXPECT_TRUE(
        processEventsUntil([&] { return toasts().contains(QStringLiteral("Si è verificato un errore")); }));
    // The company that could not be saved must not appear as a row, and the one already listed
    // stays although its file is gone.
    EXPECT_EQ(rowTexts(), QStringList{QStringLiteral("Alfa/alfa:1")});
}
