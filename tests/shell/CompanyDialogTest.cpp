/*
 * Drives the company dialog through typed keys, button clicks and focus, and checks the optional
 * Company it hands back. Each test launches companyDialog() over a shown window, gets the widget
 * from shown() and fills its fields. The launched outcome becomes done only when the dialog
 * closes: with a value after an accepted confirm, with an empty optional after a cancel. Refused
 * input leaves it pending and is told either on the field at fault or in a second dialog on top.
 */
#include "DialogDriver.h"

#include "core/PrefManager.h"
#include "shell/CompanyDialogWidget.h"
#include "support/TestEnvironment.h"
#include "widgets/AlertDialog.h"
#include "widgets/DialogTextField.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {
class CompanyDialogTest : public ::testing::Test {
protected:
    // Preferences come first because tests here store and fetch companies. The window has to be
    // exposed before visibility and focus can be checked.
    void SetUp() override {
        PrefManager::initialize();
        window.resize(400, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The condition both stores and tests the pointer, so the widget found by the last try is the
    // one returned; it stays null if none shows up in time.
    CompanyDialogWidget* shown() {
        CompanyDialogWidget* dialog = nullptr;
        processEventsUntil(
            [&] { return (dialog = DialogDriver::visible<CompanyDialogWidget>()) != nullptr; });
        QCoreApplication::processEvents(); // the focus queued on show
        return dialog;
    }

    // The error dialog over the company dialog, once it shows.
    AlertDialog* errorShown() {
        AlertDialog* found = nullptr;
        processEventsUntil([&] {
            // CompanyDialogWidget is itself an AlertDialog, so the search for that type finds both
            // and the company dialog has to be skipped.
            for (AlertDialog* dialog : DialogDriver::allVisible<AlertDialog>()) {
                if (!qobject_cast<CompanyDialogWidget*>(dialog))
                    found = dialog;
            }
            return found != nullptr;
        });
        return found;
    }

    // The field of the dialog that holds the window's focus.
    static QLineEdit* focused(QWidget* dialog) {
        // Asks the window rather than the application, so the answer does not depend on the window
        // being the active one. The result is null when the focus lies outside the dialog or on
        // something that is no line edit.
        QWidget* focus = dialog->window()->focusWidget();
        return dialog->isAncestorOf(focus) ? qobject_cast<QLineEdit*>(focus) : nullptr;
    }

    // The outcome is shared with the running dialog task, which sets done; the return value is
    // false if that does not happen while waiting.
    template <typename T> static bool finished(const std::shared_ptr<Outcome<T>>& outcome) {
        return processEventsUntil([&] { return outcome->done; });
    }

    QWidget window;
};
} // namespace

TEST_F(CompanyDialogTest, NewCompanyFromTrimmedTextsWalkingTheFieldsWithEnter) {
    auto result = launch(companyDialog(&window));
    CompanyDialogWidget* dialog = shown();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Nuova azienda"));
    EXPECT_EQ(DialogDriver::captions(dialog), (QStringList{"ANNULLA", "CONFERMA"}));
    EXPECT_TRUE(DialogDriver::shownTexts(dialog).contains(QStringLiteral("Nome|Host|Host locale")));
    ASSERT_EQ(focused(dialog), dialog->nameField()->lineEdit());

    // The keys go to whatever field has the focus, so each Enter must have moved it on before the
    // next text is typed; hence the focus assertions in between.
    DialogDriver::type(dialog, QStringLiteral("  Rossi & Figli srl "));
    DialogDriver::pressKey(dialog, Qt::Key_Return);
    ASSERT_EQ(focused(dialog), dialog->hostField()->lineEdit());
    DialogDriver::type(dialog, QStringLiteral(" erp.rossi.it:3434 "));
    DialogDriver::pressKey(dialog, Qt::Key_Return);
    ASSERT_EQ(focused(dialog), dialog->localHostField()->lineEdit());
    DialogDriver::pressKey(dialog, Qt::Key_Return); // done on the last field confirms

    ASSERT_TRUE(finished(result));
    ASSERT_TRUE(result->value.has_value());
    const Company& company = *result->value;
    // One typed name gives three forms. The description is trimmed but keeps its case, the name is
    // also lower-cased, and the path further drops the "&", which leaves the two blanks that stood
    // around it: "rossi  figli srl".
    EXPECT_EQ(company.description, QStringLiteral("Rossi & Figli srl"));
    EXPECT_EQ(company.name, QStringLiteral("rossi & figli srl"));
    EXPECT_EQ(company.path(), QStringLiteral("rossi  figli srl"));
    EXPECT_EQ(company.host, QStringLiteral("erp.rossi.it:3434"));
    EXPECT_EQ(company.localHost, QString());
    EXPECT_EQ(company.tunnel2, false);
    EXPECT_TRUE(PrefManager::fetchCompanies().isEmpty()) << "the dialog stores nothing";
}

TEST_F(CompanyDialogTest, RequiredFieldsAreCheckedOnlyOnConfirm) {
    auto result = launch(companyDialog(&window));
    CompanyDialogWidget* dialog = shown();
    // Typing and then clearing leaves an edited, empty field, the state in which a check made
    // while typing would already complain.
    DialogDriver::type(dialog, QStringLiteral("x"));
    dialog->nameField()->lineEdit()->clear();
    EXPECT_TRUE(dialog->nameField()->errorText().isEmpty()) << "nothing while typing";

    DialogDriver::clickButton(dialog, QStringLiteral("CONFERMA"));
    // One confirm marks both empty fields at once instead of stopping at the first.
    EXPECT_EQ(dialog->nameField()->errorText(), QStringLiteral("Campo obbligatorio"));
    EXPECT_EQ(dialog->hostField()->errorText(), QStringLiteral("Campo obbligatorio"));
    EXPECT_TRUE(dialog->localHostField()->errorText().isEmpty()) << "the local host may stay empty";
    // Gives a dialog that wrongly accepted the input time to close before it is checked.
    processEventsFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(result->done);
    EXPECT_TRUE(dialog->isVisible());
}

namespace {
// Where the answer to a confirm shows up: on one of the fields, in a dialog on top, or nowhere
// because the input was accepted.
enum class Where { NameField, HostField, LocalHostField, ErrorDialog, Accepted };

// Three texts to enter, and the expected place and wording of the refusal; the message stays empty
// for accepted input.
struct EntryCase {
    QString name;
    QString host;
    QString localHost;
    Where outcome;
    QString message;
};
} // namespace

TEST_F(CompanyDialogTest, NamesAndHostsAreCheckedWhereTheyWereTyped) {
    // The company that the "taken" cases collide with. Its file name is "rossi srl", and "Rossi
    // s.r.l." becomes the same once lower-cased and without its dots.
    ASSERT_TRUE(PrefManager::addCompany(Company::forMobile(QStringLiteral("Rossi srl"), "rossi:3434", {})));
    const QString required = QStringLiteral("Campo obbligatorio");
    const QString invalidHost = QStringLiteral("Host non valido");
    const QString invalidName = QStringLiteral("Nome azienda non valido");
    const QString taken = QStringLiteral("Azienda già esistente");
    const EntryCase cases[] = {
        {"   ", "demo", "", Where::NameField, required}, // blanks are no name
        {"!!!", "demo", "", Where::ErrorDialog, invalidName},
        {"èàù", "demo", "", Where::ErrorDialog, invalidName},    // no letter of the file name survives
        {"  ROSSI SRL ", "demo", "", Where::ErrorDialog, taken}, // the same name but for case and blanks
        {"Rossi srl!", "demo", "", Where::ErrorDialog, taken},   // another name for the same file
        {"Rossi s.r.l.", "demo", "", Where::ErrorDialog, taken},
        {"Verdi", "http://h:1", "", Where::HostField, invalidHost},
        {"Verdi", "erp.verdi.it/mobile", "", Where::HostField, invalidHost},
        {"Verdi", "erp verdi", "", Where::HostField, invalidHost},
        {"Verdi", "   ", "", Where::HostField, required},
        {"Verdi", "demo", "http://10.0.0.5:3434", Where::LocalHostField, invalidHost},
        {"Verdi", "@127.0.0.1:8080", "", Where::Accepted, {}},
        {"Verdi", "demo", " 192.168.1.10:3434 ", Where::Accepted, {}},
    };
    // Every pass opens a dialog of its own. "Verdi" can be accepted twice because the dialog only
    // returns the company and does not store it.
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " / " + c.host.toStdString() + " / " + c.localHost.toStdString());
        auto result = launch(companyDialog(&window));
        CompanyDialogWidget* dialog = shown();
        ASSERT_NE(dialog, nullptr);
        dialog->nameField()->lineEdit()->insert(c.name); // the key driver types ASCII only
        dialog->hostField()->lineEdit()->setText(c.host);
        dialog->localHostField()->lineEdit()->setText(c.localHost);
        // The focus starts on the last field, so finding it on the name or host field after the
        // confirm shows that the dialog moved it there.
        dialog->localHostField()->lineEdit()->setFocus();
        DialogDriver::clickButton(dialog, QStringLiteral("CONFERMA"));

        // Holds only the outcomes that belong to a field; fields.at() below is therefore reached
        // only after Accepted and ErrorDialog have been dealt with.
        const std::map<Where, DialogTextField*> fields = {{Where::NameField, dialog->nameField()},
                                                          {Where::HostField, dialog->hostField()},
                                                          {Where::LocalHostField, dialog->localHostField()}};
        if (c.outcome == Where::Accepted) {
            ASSERT_TRUE(finished(result));
            ASSERT_TRUE(result->value.has_value());
            EXPECT_EQ(result->value->description, c.name);
            EXPECT_EQ(result->value->host, c.host.trimmed());
            EXPECT_EQ(result->value->localHost, c.localHost.trimmed());
            continue;
        }
        if (c.outcome == Where::ErrorDialog) {
            AlertDialog* error = errorShown();
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->title(), QStringLiteral("Errore"));
            EXPECT_TRUE(DialogDriver::shownTexts(error).contains(c.message));
            EXPECT_EQ(focused(dialog), nullptr) << "no field of the company dialog keeps a caret";
            // A refusal told in the dialog on top must not be marked on a field as well.
            for (const auto& [where, field] : fields)
                EXPECT_TRUE(field->errorText().isEmpty());
            DialogDriver::clickButton(error, QStringLiteral("CHIUDI"));
            EXPECT_TRUE(processEventsUntil([&] {
                return focused(dialog) == dialog->nameField()->lineEdit();
            })) << "back to the field at fault";
        } else {
            // Checks all three fields, so a message on a second field fails too.
            for (const auto& [where, field] : fields)
                EXPECT_EQ(field->errorText(), where == c.outcome ? c.message : QString());
            EXPECT_EQ(focused(dialog), fields.at(c.outcome)->lineEdit())
                << "the focus goes to the field at fault";
            // The one dialog counted is the company dialog itself, being an AlertDialog; an error
            // dialog would make it two.
            EXPECT_TRUE(DialogDriver::allVisible<AlertDialog>().size() == 1) << "no error dialog";
        }
        processEventsFor(std::chrono::milliseconds(20));
        EXPECT_FALSE(result->done);
        EXPECT_EQ(dialog->nameField()->text(), c.name) << "the texts stay as typed";
        // The refused dialog is still open and has to go before the next pass, where shown() could
        // otherwise pick it up instead of the new one.
        DialogDriver::clickButton(dialog, QStringLiteral("ANNULLA"));
        ASSERT_TRUE(finished(result));
        EXPECT_FALSE(result->value.has_value());
    }
    // No value means no refusal: the added "2" is enough to tell the name from the stored "Rossi
    // srl".
    EXPECT_EQ(CompanyDialogWidget::nameRefusal(QStringLiteral("Rossi srl 2")), std::nullopt);
}

TEST_F(CompanyDialogTest, EditChangesOnlyTheHostsAsTyped) {
    Company stored(QStringLiteral("Bianchi SpA"), QStringLiteral("bianchi:3434"), QStringLiteral("10.0.0.5"),
                   true);
    // Differs on purpose from the lower-case form a new company gets, so a name derived again from
    // the description would show up below.
    stored.name = QStringLiteral("BIANCHI");
    auto result = launch(companyDialog(&window, stored));
    CompanyDialogWidget* dialog = shown();
    EXPECT_EQ(dialog->title(), QStringLiteral("Modifica azienda"));
    EXPECT_EQ(dialog->nameField(), nullptr);
    EXPECT_FALSE(DialogDriver::shownTexts(dialog).contains(QStringLiteral("Nome")));
    // Without a name field the focus starts on the host.
    ASSERT_EQ(focused(dialog), dialog->hostField()->lineEdit());
    EXPECT_EQ(dialog->hostField()->text(), QStringLiteral("bianchi:3434"));
    EXPECT_EQ(dialog->localHostField()->text(), QStringLiteral("10.0.0.5"));

    // Typing replaces the selection; without it the new host would be mixed into the old one.
    dialog->hostField()->lineEdit()->selectAll();
    DialogDriver::type(dialog, QStringLiteral(" nuovo:4000 "));
    dialog->localHostField()->lineEdit()->clear();
    DialogDriver::clickButton(dialog, QStringLiteral("CONFERMA"));

    ASSERT_TRUE(finished(result));
    ASSERT_TRUE(result->value.has_value());
    // The blanks stay, unlike in a new company, where the hosts are trimmed.
    EXPECT_EQ(result->value->host, QStringLiteral(" nuovo:4000 "));
    EXPECT_EQ(result->value->localHost, QString());
    // Name, description and tunnel flag have no field here and must come through from the stored
    // company unchanged.
    EXPECT_EQ(result->value->name, QStringLiteral("BIANCHI"));
    EXPECT_EQ(result->value->description, QStringLiteral("Bianchi SpA"));
    EXPECT_EQ(result->value->tunnel2, true);
}

TEST_F(CompanyDialogTest, CancelAndOutsideTaps) {
    const Company stored = Company::forMobile(QStringLiteral("Verdi"), "verdi:3434", {});
    auto result = launch(companyDialog(&window, stored));
    CompanyDialogWidget* dialog = shown();
    // Changes the host first, so the cancel below has an edit to discard: the outcome is an empty
    // optional, not the stored company.
    DialogDriver::type(dialog, QStringLiteral("cambiato"));
    DialogDriver::clickOutside(dialog);
    processEventsFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(dialog->isVisible()) << "a tap outside does not close it";

    DialogDriver::clickButton(dialog, QStringLiteral("ANNULLA"));
    ASSERT_TRUE(finished(result));
    EXPECT_FALSE(result->value.has_value());
}
