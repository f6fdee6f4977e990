/*
 * Checks that the search field loses no key and keeps its caret while the list below it is
 * filtered. Each test brings up a different place with a search, then hands over to typeBullone,
 * which opens the field, types, edits in the middle and compares the visible rows with the one
 * expected name. Keys go to the focused widget, so the window has to be active before typing
 * starts.
 */
#include "DocumentiFixture.h"
#include "screens/articoli/ArticoliFragment.h"
#include "screens/articoli/ArticoliListItem.h"
#include "screens/clienti/ClientiFornitoriListItem.h"
#include "shell/Scaffold.h"
#include "shell/SelectPage.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"

#include <QApplication>
#include <QLineEdit>

using namespace std::chrono_literals;

namespace {
// The search of the app bar, typed into as a person does: a tap on the search icon, then keys on the
// keyboard, which go wherever the focus is.
class SearchTypingTest : public DocumentiFixture {
protected:
    void SetUp() override {
        DocumentiFixture::SetUp();
        // Both names begin with a capital while the test types in small letters, so finding them
        // also needs a search that ignores case.
        addArticolo("00003", {{"descrizione", "Bullone M6"}, {"inventario", "S"}});
        addParty("C00002", {{"ragSociale", "Bullone Spa"},
                            {"listino", "L1"},
                            {"enabled", -1},
                            {"locked", 0},
                            {"tipoAnagrafica", "N"}});
    }

    static QLineEdit* focusedSearch() {
        // Gives null when the focus is nowhere or on another widget, which is how a lost focus
        // shows up in the tests.
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return field && field->objectName() == QLatin1String("searchField") ? field : nullptr;
    }

    // Opens the search with its icon and types "bullone" at once, the first letters quickly and the rest
    // at a person's pace; the list ends filtered to `match`. Then moves the caret back and types there.
    template <typename Row> void typeBullone(const std::function<QString(Row*)>& name, const QString& match) {
        QWidget* icon = nullptr;
        ASSERT_TRUE(processEventsUntil(
            [&] { return (icon = UserDriver::visibleNamed(QStringLiteral("searchAction"))); }));
        UserDriver::click(icon);
        UserDriver::type(QStringLiteral("bul"), 20ms);
        UserDriver::type(QStringLiteral("lone"));
        QLineEdit* field = focusedSearch();
        ASSERT_NE(field, nullptr) << "the field keeps the focus while it is typed in";
        EXPECT_EQ(field->text(), QStringLiteral("bullone"));
        EXPECT_EQ(field->cursorPosition(), 7);
        const auto names = [this, &name] {
            QStringList shownNames;
            for (Row* row : visibleRows<Row>())
                shownNames << name(row);
            return shownNames;
        };
        // The whole list must equal the single name, so the wait goes on while other rows are
        // still visible.
        EXPECT_TRUE(processEventsUntil([&] { return names() == QStringList{match}; }))
            << names().join(", ").toStdString();

        // From position 7 three steps left put the caret at 4, between "bull" and "one"; the x
        // then gives "bullxone" with the caret at 5. A field that was refilled while filtering
        // could put the caret at the end instead.
        for (int i = 0; i < 3; ++i)
            UserDriver::press(Qt::Key_Left);
        UserDriver::type(QStringLiteral("x"));
        // The field is looked up again, so a focus lost after filtering is noticed.
        field = focusedSearch();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), QStringLiteral("bullxone"));
        EXPECT_EQ(field->cursorPosition(), 5) << "the caret stays where the key went";
        UserDriver::press(Qt::Key_Backspace);
        EXPECT_EQ(focusedSearch() ? focusedSearch()->text() : QString(), QStringLiteral("bullone"));
        EXPECT_TRUE(processEventsUntil([&] { return names() == QStringList{match}; }));
    }

    // These are passed as plain functions, from which the row type cannot be deduced through
    // std::function, so callers of typeBullone name it.
    static QString descrizione(ArticoliListItem* row) { return row->articolo().descrizione; }
    static QString ragSociale(ClientiFornitoriListItem* row) { return row->party().ragSociale; }
};
} // namespace

TEST_F(SearchTypingTest, TheCatalogueSearchKeepsEveryKeyAndFiltersTheList) {
    auto* catalogue = new ArticoliFragment(drawerView(), scaffold);
    scaffold->setBody(catalogue);
    window.resize(400, 700);
    window.show();
    // Without an active window QApplication has no focus widget, and focusedSearch would find
    // nothing.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(
        processEventsUntil([catalogue] { return catalogue->activePage()->modelsBloc().state().isLoaded(); }));
    typeBullone<ArticoliListItem>(&descrizione, QStringLiteral("Bullone M6"));
}

TEST_F(SearchTypingTest, TheSearchOfTheArticlesTabOfADocumentKeepsEveryKey) {
    open(newEmptyDoc());
    typeBullone<ArticoliListItem>(&descrizione, QStringLiteral("Bullone M6"));
}

TEST_F(SearchTypingTest, TheSearchOfThePartyPickerKeepsEveryKey) {
    window.resize(400, 700);
    window.show();
    QApplication::setActiveWindow(&window);
    const auto picked = launch(SelectPage::push(&window, SelectionType::SELECT_TYPE_CLIENTE));
    typeBullone<ClientiFornitoriListItem>(&ragSociale, QStringLiteral("Bullone Spa"));
    // Filtering alone must not choose a party: the picker's task is still waiting for a tap.
    EXPECT_FALSE(picked->done);
}
