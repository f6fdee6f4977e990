#include "DialogDriver.h"

#include "core/PrefManager.h"
#include "shell/CompanyDialogWidget.h"
#include "support/TestEnvironment.h"
#include "widgets/AlertDialog.h"
#include "widgets/DialogTextField.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class CompanyDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrefManager::initialize();
        window.resize(400, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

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
            for (AlertDialog* dialog : DialogDriver::allVisible<AlertDialog>()) {
                if (!qobject_cast<CompanyDialogWidget*>(dialog))
                    found = dialog;
            }
            return found != nullptr;
        });
        return found;
    }

    static QLineEdit* focused(QWidget* dialog) { return qobject_cast<QLineEdit*>(dialog->focusWidget()); }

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
    DialogDriver::type(dialog, QStringLiteral("x"));
    dialog->nameField()->lineEdit()->clear();
    EXPECT_TRUE(dialog->nameField()->errorText().isEmpty()) << "nothing while typing";

    DialogDriver::clickButton(dialog, QStringLiteral("CONFERMA"));
    EXPECT_EQ(dialog->nameField()->errorText(), QStringLiteral("Campo obbligatorio"));
    EXPECT_EQ(dialog->hostField()->errorText(), QStringLiteral("Campo obbligatorio"));
    EXPECT_TRUE(dialog->localHostField()->errorText().isEmpty()) << "the local host may stay empty";
    processEventsFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(result->done);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(CompanyDialogTest, ANameAlreadyConfiguredOrWithoutAFreeFileNameIsRefused) {
    ASSERT_TRUE(PrefManager::addCompany(Company::forMobile(QStringLiteral("Rossi srl"), "rossi:3434", {})));
    const QString refused[] = {
        QStringLiteral("  ROSSI SRL "), // the same name but for case and blanks
        QStringLiteral("Rossi srl!"),   // another name for the same database file
        QStringLiteral("Rossi s.r.l."), // idem, without the dots
        QStringLiteral("   "),          // blanks pass the required check but name no file
        QStringLiteral("èàù"),          // no letter of the file name survives
    };
    for (const QString& name : refused) {
        auto result = launch(companyDialog(&window));
        CompanyDialogWidget* dialog = shown();
        dialog->nameField()->lineEdit()->insert(name); // the key driver types ASCII only
        dialog->hostField()->lineEdit()->setText(QStringLiteral("altro:3434"));
        DialogDriver::clickButton(dialog, QStringLiteral("CONFERMA"));

        AlertDialog* error = errorShown();
        ASSERT_NE(error, nullptr) << name.toStdString();
        EXPECT_EQ(error->title(), QStringLiteral("Errore"));
        EXPECT_TRUE(DialogDriver::shownTexts(error).contains(QStringLiteral("Azienda già esistente")));
        DialogDriver::clickButton(error, QStringLiteral("CHIUDI"));
        processEventsUntil([&] { return !error->isVisible(); });

        EXPECT_FALSE(result->done) << name.toStdString();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->nameField()->text(), name) << "the texts stay as typed";
        DialogDriver::clickButton(dialog, QStringLiteral("ANNULLA"));
        ASSERT_TRUE(finished(result));
        EXPECT_FALSE(result->value.has_value());
    }
    EXPECT_FALSE(CompanyDialogWidget::nameTaken(QStringLiteral("Rossi srl 2")));
}

TEST_F(CompanyDialogTest, EditChangesOnlyTheHostsAsTyped) {
    Company stored(QStringLiteral("Bianchi SpA"), QStringLiteral("bianchi:3434"), QStringLiteral("10.0.0.5"),
                   true);
    stored.name = QStringLiteral("BIANCHI");
    auto result = launch(companyDialog(&window, stored));
    CompanyDialogWidget* dialog = shown();
    EXPECT_EQ(dialog->title(), QStringLiteral("Modifica azienda"));
    EXPECT_EQ(dialog->nameField(), nullptr);
    EXPECT_FALSE(DialogDriver::shownTexts(dialog).contains(QStringLiteral("Nome")));
    ASSERT_EQ(focused(dialog), dialog->hostField()->lineEdit());
    EXPECT_EQ(dialog->hostField()->text(), QStringLiteral("bianchi:3434"));
    EXPECT_EQ(dialog->localHostField()->text(), QStringLiteral("10.0.0.5"));

    dialog->hostField()->lineEdit()->selectAll();
    DialogDriver::type(dialog, QStringLiteral(" nuovo:4000 "));
    dialog->localHostField()->lineEdit()->clear();
    DialogDriver::clickButton(dialog, QStringLiteral("CONFERMA"));

    ASSERT_TRUE(finished(result));
    ASSERT_TRUE(result->value.has_value());
    EXPECT_EQ(result->value->host, QStringLiteral(" nuovo:4000 "));
    EXPECT_EQ(result->value->localHost, QString());
    EXPECT_EQ(result->value->name, QStringLiteral("BIANCHI"));
    EXPECT_EQ(result->value->description, QStringLiteral("Bianchi SpA"));
    EXPECT_EQ(result->value->tunnel2, true);
}

TEST_F(CompanyDialogTest, CancelAndOutsideTaps) {
    const Company stored = Company::forMobile(QStringLiteral("Verdi"), "verdi:3434", {});
    auto result = launch(companyDialog(&window, stored));
    CompanyDialogWidget* dialog = shown();
    DialogDriver::type(dialog, QStringLiteral("cambiato"));
    DialogDriver::clickOutside(dialog);
    processEventsFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(dialog->isVisible()) << "a tap outside does not close it";

    DialogDriver::clickButton(dialog, QStringLiteral("ANNULLA"));
    ASSERT_TRUE(finished(result));
    EXPECT_FALSE(result->value.has_value());
}
