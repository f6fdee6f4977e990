/*
 * Drives the article detail screen as a user would, against a seeded company database and a fake
 * server, and checks what comes of it: cells, toasts, request bodies, stored rows and the result
 * the detail host hands back. The fixture seeds the data before each test, and its helpers open
 * the screen, switch it into editing, confirm or go back, and read the card. Clicks, dialogs and
 * sends finish later on the event loop, so the helpers and tests pump events until a condition
 * holds or for a fixed time before they check. A few tests skip the window and call the
 * validation, the price calculation or the page list directly.
 */
#include "screens/articoli/ArticoliDetails.h"
#include "DialogDriver.h"
#include "InfoCells.h"
#include "ScanScreensFixture.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/TextNotifier.h"
#include "screens/articoli/ArticoliSchedaFragment.h"
#include "screens/articoli/ArticoliScreens.h"
#include "screens/articoli/ArticoloQuantita.h"
#include "shell/AppBarProvider.h"
#include "shell/DetailPage.h"
#include "shell/DetailResult.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"
#include "shell/Toast.h"
#include "shell/ToastHost.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "support/ui/UserDriver.h"
#include "widgets/BottomNavigationBar.h"
#include "widgets/DialogTextField.h"
#include "widgets/FieldDialog.h"
#include "widgets/NumberDialog.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;
using Pages = ArticoliDetails::PagesType;

namespace {
// Gives each test the same small company: two articles, one barcode row for each, three price
// lists and a single price. Expected totals such as 2 articles, 2 barcodes and 1 price row rest on
// these seeds, so adding a row here means adjusting those checks.
class ArticoliDetailsTest : public ScanScreensFixture {
protected:
    void SetUp() override {
        ArticoliScreens::registerAll();
        addIva("22", 22);
        addListino("A", "Listino A");
        addListino("B", "Listino B");
        // This list is here to be left out: the editing test expects A and B among the lists on
        // offer, but not this one.
        addListino("UCA", "Ultimo costo");
        // This article has a default barcode and the seeded price, while 00002 has neither; 00002
        // only owns the barcode row 8002222, which the barcode test uses as a code that is already
        // taken.
        addArticolo("00001",
                    {{"descrizione", "Penna blu"}, {"unitaMisura", "PZ"}, {"barcodeDef", "8001111"}});
        addArticolo("00002", {{"descrizione", "Matita rossa"}, {"unitaMisura", "PZ"}});
        company.insert("Barcodes", {{"codiceArticolo", "00001"}, {"barcode", "8001111"}, {"qtaConf", 1}});
        company.insert("Barcodes", {{"codiceArticolo", "00002"}, {"barcode", "8002222"}, {"qtaConf", 1}});
        addPrezzo("00001", "A", 5);
        // The default VAT code has to match the one added above. With a code that no rate has, a
        // new article is refused at confirmation, as a later test shows with 99.
        loadParamsWithRights(editRights(), {{"articoliIVADef", "22"}});
        // The server gives a new article the next code of its own.
        server.route("POST", "/mobile/articolo/send", [](const FakeErpServer::Request& request) {
            // The reply echoes the article it was sent, as the server would have stored it. The
            // price lists travel with the request but are taken out of the answer, and a code of
            // spaces counts as missing because it is trimmed first.
            QJsonObject article = QJsonDocument::fromJson(request.body).object();
            article.remove("_listini");
            if (article.value("codice").toString().trimmed().isEmpty())
                article.insert("codice", "00050");
            return FakeErpServer::ok(article);
        });
    }
    // The window is taken down before the registry that SetUp filled is emptied, so the
    // registrations outlast the screens that were opened through them.
    void TearDown() override {
        window.tearDown();
        ScreenRegistry::reset();
    }

    // Holds neither the movements right nor the pre-order right. Tests that need one insert it
    // into the returned map and load the parameters again before they build the screen.
    static QVariantMap editRights() {
        return {{"articoli", true}, {"articoli_edit", true}, {"articoli_showsaldi", 1}};
    }

    // Blocks until the lookup has finished. An unknown code gives an empty article rather than a
    // failure, so a mistyped code shows up only in the checks that follow.
    Articoli stored(const QString& codice) {
        auto found = waitForTask(Articoli::findByCodice(codice));
        return found ? *found : Articoli();
    }
    Articoli created(const QString& barcode = QString()) { return waitForTask(Articoli::createNew(barcode)); }

    static ArticoliDetails* details() { return ScreenWindow::detail<ArticoliDetails>(); }
    // Null both when no detail is open and when another page of it is showing, because the cast
    // fails for the other page types. Helpers that dereference the result, such as showListini()
    // and listini(), need the card page in front.
    static ArticoliSchedaFragment* card() {
        ArticoliDetails* screen = details();
        return screen ? qobject_cast<ArticoliSchedaFragment*>(screen->currentPage()) : nullptr;
    }

    // Opens the detail host on the article and waits until its card has published the app bar.
    ArticoliDetails* open(Articoli articolo, bool returnModel = false, int width = 400) {
        window.resize(width, 800);
        window.show();
        // The push is launched and not awaited, since its outcome arrives only when the detail
        // closes. Waiting for it here would block before the test could click anything.
        result =
            launch(DetailPage::push(&window, ArticoliDetails::detailKind, std::move(articolo), returnModel));
        processEventsUntil([] { return card() != nullptr; });
        processEventsFor(300ms);
        return details();
    }

    // The same icon has two meanings. While a stored article is being edited it drops the changes
    // and returns to viewing; when viewing, or on a new article, it closes the detail. Leaving a
    // stored article in editing therefore takes two calls.
    void back() {
        QTest::mouseClick(detailLeftIcon(), Qt::LeftButton);
        processEventsFor(300ms);
    }
    // A missing widget is reported as false instead of being passed to mouseClick. Otherwise the
    // result tells whether the condition came true after the click.
    static bool clickUntil(QWidget* widget, const std::function<bool()>& done) {
        if (!widget)
            return false;
        QTest::mouseClick(widget, Qt::LeftButton);
        return processEventsUntil(done);
    }
    // The assertion leaves only this helper, not the test that called it, so after a failure here
    // the test runs on with a screen that is still in viewing.
    void startEditing() {
        ASSERT_TRUE(clickUntil(detailAction("modificaAction"), [] { return details()->editing(); }));
        processEventsFor(300ms);
    }
    // Does not wait for the send to finish. Callers wait afterwards for the toast, the request or
    // the closing of the detail that they expect.
    void confirm() {
        QTest::mouseClick(detailAction("confermaAction"), Qt::LeftButton);
        processEventsFor(300ms);
    }

    static QWidget* cell(const QString& title) { return InfoCells::cell(details(), title); }
    static QString value(const QString& title) { return InfoCells::value(details(), title); }
    // A hidden button counts as absent, so a null result means that the user cannot add a barcode,
    // whether or not the widget exists.
    static QPushButton* addBarcodeButton() {
        auto* button = details()->findChild<QPushButton*>(QStringLiteral("aggiungiBarcode"));
        return button && button->isVisible() ? button : nullptr;
    }

    // A toast is matched by its text and by the background colour that belongs to the kind, so the
    // same words shown as a warning and as an error are counted apart.
    int toastCount(const QString& text, ViewContext::ToastKind kind) const {
        int count = 0;
        for (Toast* toast : toastHost->toasts())
            if (toast->text() == text && toast->background() == ToastHost::background(kind))
                ++count;
        return count;
    }
    // Waits for one more toast of the text and kind than there were `before`.
    bool toastShown(const QString& text, ViewContext::ToastKind kind, int before = 0) const {
        // With `before` left at 0, a matching toast still on screen from an earlier step is
        // enough. Loops that provoke the same text twice have to take the count first and pass it
        // in.
        return processEventsUntil([&] { return toastCount(text, kind) > before; });
    }

    // One object for each request received, in order of arrival. Refused sends are included, so a
    // refusal followed by a success gives two bodies.
    QList<QJsonObject> sentBodies() const {
        QList<QJsonObject> bodies;
        for (const auto& request : server.requestsAt(QStringLiteral("/articolo/send")))
            bodies << QJsonDocument::fromJson(request.body).object();
        return bodies;
    }

    // Opens the price lists of the card shown and waits for their rows.
    static void showListini() {
        // The header is clicked only while it offers to show the lists. When they are already open
        // the click is skipped, so that calling this again does not fold them away.
        auto* header = card()->findChild<QPushButton*>(QStringLiteral("listiniHeader"));
        ASSERT_NE(header, nullptr);
        if (header->text() == QStringLiteral("MOSTRA LISTINI"))
            QTest::mouseClick(header, Qt::LeftButton);
        processEventsUntil(
            [] { return card()->findChild<QWidget*>(QStringLiteral("listiniRows")) != nullptr; });
        processEventsFor(100ms);
    }
    // The descriptions of the lists shown, each with the row of its two prices.
    static QList<std::pair<QString, QWidget*>> listini() {
        QList<std::pair<QString, QWidget*>> shown;
        auto* rows = card()->findChild<QWidget*>(QStringLiteral("listiniRows"));
        if (!rows)
            return shown;
        // The layout alternates a widget holding the description label with the row of prices, so
        // items 0 and 1 form the first pair and 2 and 3 the second. The bound `i + 1` keeps a last
        // item without a partner from being read past the end.
        for (int i = 0; i + 1 < rows->layout()->count(); i += 2)
            shown << std::pair<QString, QWidget*>{
                rows->layout()->itemAt(i)->widget()->findChild<QLabel*>()->text(),
                rows->layout()->itemAt(i + 1)->widget()};
        return shown;
    }
    static QStringList listiniNames() {
        QStringList names;
        for (const auto& [name, row] : listini())
            names << name;
        return names;
    }
    // The card writes the descriptions in capitals, so the name is raised before comparing:
    // "Listino A" finds "LISTINO A". A list that is not shown gives null.
    static QWidget* prezzi(const QString& listino) {
        for (const auto& [name, row] : listini())
            if (name == listino.toUpper())
                return row;
        return nullptr;
    }
    // Types the price into the dialog opened by a tap on the list's net or gross price.
    static void editPrezzo(const QString& listino, bool lordo, const QString& typed) {
        // The lists must already be open through showListini(), otherwise no row is found and the
        // helper stops here. As in startEditing(), the assertion ends the helper and not the test.
        QWidget* row = prezzi(listino);
        ASSERT_NE(row, nullptr);
        InfoCells::tap(row, lordo ? QStringLiteral("Prezzo Ivato") : QStringLiteral("Prezzo Netto"));
        ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<NumberDialog>() != nullptr; }));
        NumberDialog* dialog = DialogDriver::visible<NumberDialog>();
        processEventsFor(200ms);
        // An empty text leaves the dialog at the price it opened with, so Return then confirms
        // that price unchanged.
        DialogDriver::type(dialog, typed);
        DialogDriver::pressKey(dialog, Qt::Key_Return);
        processEventsUntil([] { return DialogDriver::visible<NumberDialog>() == nullptr; });
        processEventsFor(200ms);
    }

    // Outcome of the latest open(). Its `done` turns true when the detail closes, and the value
    // then holds a DetailResult. Each open() replaces it, so a loop that opens several details
    // watches only the current one.
    std::shared_ptr<Outcome<std::any>> result;
};
} // namespace

// A new article has no viewing state to fall back to, so a single back closes the detail, where a
// stored article in editing needs two. Closing this way must leave no trace: nothing sent, nothing
// stored, and a result that is neither saved nor carries a model.
TEST_F(ArticoliDetailsTest, ANewArticleOpensInEditingAndBackClosesItUnsent) {
    ArticoliDetails* screen = open(created("8009999"));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->editing());
    EXPECT_EQ(detailActions(), QStringList{QStringLiteral("confermaAction")});
    EXPECT_EQ(detailLeftIcon()->objectName(), QStringLiteral("closeEditing"));
    // The bar is hidden by shrinking its container to height 0. That happens gradually, so the
    // height is polled rather than read once.
    EXPECT_TRUE(processEventsUntil(
        [screen] { return screen->navigationBar()->parentWidget()->maximumHeight() == 0; }));
    EXPECT_NE(addBarcodeButton(), nullptr);

    back();
    ASSERT_TRUE(processEventsUntil([&] { return result->done; }));
    // The pointer form of any_cast gives null for a value of another type, which the assertion
    // below can report; the reference form would throw.
    const auto* closed = std::any_cast<DetailResult>(&result->value);
    ASSERT_NE(closed, nullptr);
    EXPECT_FALSE(closed->saved);
    EXPECT_FALSE(closed->model.has_value());
    EXPECT_TRUE(sentBodies().isEmpty());
    EXPECT_EQ(company.count("Articoli"), 2);
}

// The pages are decided when the screen is constructed, so no window is opened. Card, images and
// notes are always there; movements depend on the right alone; sizes and colours need both
// parameters and an article that has a size and colour.
TEST_F(ArticoliDetailsTest, ThePagesFollowTheMovementsRightAndTheSizeColourParameters) {
    addArticolo("00003", {{"descrizione", "Maglia"}, {"taglia", "M"}, {"colore", "ROSSO"}});
    struct Case {
        const char* codice;
        bool movimenti;
        bool taglieColori;
        bool taglieColoriAdv;
        QList<Pages> pages;
    };
    const QList<Pages> always{Pages::scheda, Pages::immagini, Pages::note};
    // Article 00001 has no size or colour and so lacks the last page even with both parameters on.
    // The lists are compared in order, which also fixes movements before sizes and colours. The
    // last two cases switch off one parameter each, to show that neither is enough alone.
    const QList<Case> cases{
        {"00001", false, true, true, always},
        {"00001", true, true, true, always + QList<Pages>{Pages::movimenti}},
        {"00003", true, true, true, always + QList<Pages>{Pages::movimenti, Pages::taglieColori}},
        {"00003", false, true, true, always + QList<Pages>{Pages::taglieColori}},
        {"00003", true, false, true, always + QList<Pages>{Pages::movimenti}},
        {"00003", true, true, false, always + QList<Pages>{Pages::movimenti}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codice) + (c.movimenti ? " M" : "") + (c.taglieColori ? " T" : "") +
                     (c.taglieColoriAdv ? " A" : ""));
        QVariantMap rights = editRights();
        rights.insert("articoli_movimenti", c.movimenti);
        // These parameters are stored as numbers, with -1 for on and 0 for off. They must be
        // loaded before the screen is built, since the page list is read straight after
        // construction.
        loadParamsWithRights(rights, {{"gestioneTaglieColori", c.taglieColori ? -1 : 0},
                                      {"gestioneTaglieColoriAdv", c.taglieColoriAdv ? -1 : 0}});
        ArticoliDetails screen(std::make_shared<Articoli>(stored(QString::fromLatin1(c.codice))), false,
                               nullptr);
        EXPECT_EQ(screen.pageTypes(), c.pages);
    }
}

TEST_F(ArticoliDetailsTest, TheBarShowsOnePageAtATimeBuiltAnewWhenShownAgain) {
    ArticoliDetails* screen = open(stored("00001"));
    // A QPointer turns null when its widget is destroyed, which lets the test tell a page that was
    // deleted from one that was merely hidden.
    QPointer<QWidget> first = screen->currentPage();
    // Button positions follow the page order, so 2 is the notes page, after the card at 0 and the
    // images at 1.
    QTest::mouseClick(screen->navigationBar()->button(2), Qt::LeftButton);
    processEventsFor(300ms);
    // Deletions requested with deleteLater() are not certain to run while events are pumped from
    // inside a test, so they are forced here, before the pointer to the old page is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(screen->currentPage()->objectName(), QStringLiteral("articoliNote"));
    EXPECT_EQ(detailPage()->scaffoldBloc().provider().title, QStringLiteral("Note"));
    EXPECT_TRUE(first.isNull());
    QTest::mouseClick(screen->navigationBar()->button(0), Qt::LeftButton);
    processEventsFor(300ms);
    EXPECT_NE(card(), nullptr);
    EXPECT_EQ(detailPage()->scaffoldBloc().provider().title, QStringLiteral("Articolo"));
    EXPECT_EQ(detailActions(), QStringList{QStringLiteral("modificaAction")});
}

TEST_F(ArticoliDetailsTest, TheConfirmationRefusesAnArticleWithoutDescriptionVatOrUnit) {
    struct Case {
        const char* descrizione;
        const char* codiceIVA;
        const char* unitaMisura;
        const char* refusal;
    };
    // The order of the checks matters as well as their wording. The last case lacks all three
    // values and must be refused for the description, the first one checked. A description of
    // three spaces counts as missing too.
    const QList<Case> cases{
        {"", "22", "PZ", "Descrizione obbligatoria"}, {"   ", "22", "PZ", "Descrizione obbligatoria"},
        {"Gomma", "", "PZ", "IVA non specificata"},   {"Gomma", "22", "", "Unità di misura obbligatoria"},
        {"", "", "", "Descrizione obbligatoria"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        // Each case starts from a fresh article and overwrites all three checked fields, so the
        // defaults of a new article do not influence the outcome.
        Articoli articolo = created();
        articolo.descrizione = QString::fromUtf8(c.descrizione);
        articolo.codiceIVA = QString::fromUtf8(c.codiceIVA);
        articolo.unitaMisura = QString::fromUtf8(c.unitaMisura);
        EXPECT_EQ(ArticoliSchedaFragment::_validate(articolo), QString::fromUtf8(c.refusal));
    }

    // The same refusal is then seen through the screen: an untouched new article has no
    // description, so confirming shows a plain toast, stays in editing and sends nothing.
    ArticoliDetails* screen = open(created());
    confirm();
    EXPECT_TRUE(toastShown(QStringLiteral("Descrizione obbligatoria"), ViewContext::ToastKind::Plain));
    EXPECT_TRUE(screen->editing());
    EXPECT_TRUE(sentBodies().isEmpty());
}

TEST_F(ArticoliDetailsTest, ANewArticleWhoseDefaultVatIsUnknownIsRefusedForItsVat) {
    loadParamsWithRights(editRights(), {{"articoliIVADef", "99"}});
    open(created());
    // The description has to be filled in first. It is checked before the VAT, so without it the
    // refusal would name the description and say nothing about the unknown code 99.
    InfoCells::answerText(cell(QStringLiteral("Descrizione")), QStringLiteral("Gomma"));
    EXPECT_EQ(value(QStringLiteral("Descrizione")), QStringLiteral("Gomma"));
    confirm();
    EXPECT_TRUE(toastShown(QStringLiteral("IVA non specificata"), ViewContext::ToastKind::Plain));
    EXPECT_TRUE(sentBodies().isEmpty());
}

TEST_F(ArticoliDetailsTest, WithoutTheRightToEditThereAreNoActionsAndNothingReacts) {
    // Replaces the rights loaded by SetUp with one that allows viewing only. The default VAT is
    // passed again because this call sets the parameters as well.
    loadParamsWithRights({{"articoli", true}}, {{"articoliIVADef", "22"}});
    ArticoliDetails* screen = open(stored("00001"));
    EXPECT_EQ(detailActions(), QStringList());
    EXPECT_FALSE(screen->editing());
    QTest::mouseClick(cell(QStringLiteral("Descrizione")), Qt::LeftButton);
    // Nothing is expected to happen, so there is no condition to wait for. The pause gives a
    // dialog time to appear before its absence is checked.
    processEventsFor(200ms);
    EXPECT_EQ(DialogDriver::visible<FieldDialog>(), nullptr);
    EXPECT_EQ(addBarcodeButton(), nullptr);
}

// Follows a stored article through both meanings of back. The first returns to viewing with the
// old description, the detail staying open; the second closes it with a result that is not saved.
TEST_F(ArticoliDetailsTest, BackWhileEditingDropsTheChangesAndASecondBackClosesWithNoResult) {
    ArticoliDetails* screen = open(stored("00001"));
    EXPECT_EQ(detailActions(), QStringList{QStringLiteral("modificaAction")});
    startEditing();
    EXPECT_EQ(detailActions(), QStringList{QStringLiteral("confermaAction")});
    EXPECT_TRUE(processEventsUntil(
        [screen] { return screen->navigationBar()->parentWidget()->maximumHeight() == 0; }));
    InfoCells::answerText(cell(QStringLiteral("Descrizione")), QStringLiteral("Penna nera"));
    EXPECT_EQ(value(QStringLiteral("Descrizione")), QStringLiteral("Penna nera"));
    // Editing works on a separate copy. The article returned by screenArticolo() keeps the old
    // description until a send succeeds, and that is what allows back to restore it.
    EXPECT_EQ(screen->screenArticolo()->descrizione, QStringLiteral("Penna blu"));

    back();
    EXPECT_FALSE(screen->editing());
    EXPECT_FALSE(result->done);
    EXPECT_EQ(value(QStringLiteral("Descrizione")), QStringLiteral("Penna blu"));
    EXPECT_EQ(detailActions(), QStringList{QStringLiteral("modificaAction")});
    // The bar slides back in; a loaded machine may take longer than the slide.
    EXPECT_TRUE(processEventsUntil([screen] {
        return screen->navigationBar()->parentWidget()->maximumHeight() == BottomNavigationBar::barHeight;
    }));

    back();
    ASSERT_TRUE(processEventsUntil([&] { return result->done; }));
    EXPECT_FALSE(std::any_cast<DetailResult>(result->value).saved);
    EXPECT_TRUE(sentBodies().isEmpty());
}

TEST_F(ArticoliDetailsTest, AnEditWithoutPriceChangesIsSentWithoutPriceListsAndAnnounced) {
    QStringList announced;
    // Each announcement is noted as the code, with a plus sign for a new article. The single entry
    // "00001" expected at the end thus proves one announcement, and that it was for an update.
    auto subscription =
        eventbus().listen<ChangedArticoloEvent>(&window, [&](const ChangedArticoloEvent& event) {
            announced << event.codice + (event.isNew ? "+" : "");
        });
    ArticoliDetails* screen = open(stored("00001"));
    startEditing();
    InfoCells::answerText(cell(QStringLiteral("Descrizione")), QStringLiteral("Penna nera"));
    confirm();
    ASSERT_TRUE(
        toastShown(QStringLiteral("Articolo aggiornato con successo"), ViewContext::ToastKind::Success));

    const QList<QJsonObject> bodies = sentBodies();
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(bodies.first().value("descrizione").toString(), QStringLiteral("Penna nera"));
    // The key must be missing altogether. An empty array would fail this check as well.
    EXPECT_FALSE(bodies.first().contains("_listini"));
    EXPECT_FALSE(screen->editing());
    EXPECT_EQ(screen->screenArticolo()->descrizione, QStringLiteral("Penna nera"));
    EXPECT_EQ(detailActions(), QStringList{QStringLiteral("modificaAction")});
    EXPECT_EQ(company.rows("Articoli").constFirst().value("descrizione").toString(),
              QStringLiteral("Penna nera"));
    EXPECT_EQ(company.count("ListiniPrezzi"), 1);
    // The barcode the article already had keeps its one row.
    EXPECT_EQ(company.count("Barcodes"), 2);
    // The announcement is polled for, since it may come round after the success toast that the
    // test has already waited for.
    EXPECT_TRUE(processEventsUntil([&] { return announced == QStringList{"00001"}; }));
}

TEST_F(ArticoliDetailsTest, ARefusedSendKeepsEditingWithTheTypedValues) {
    // Routing the same path again takes the place of the accepting answer from SetUp. The message
    // of the refusal is what the error toast must show.
    server.route("POST", "/mobile/articolo/send",
                 [](const FakeErpServer::Request&) { return FakeErpServer::refused("Articolo bloccato"); });
    ArticoliDetails* screen = open(stored("00001"));
    startEditing();
    InfoCells::answerText(cell(QStringLiteral("Descrizione")), QStringLiteral("Penna nera"));
    confirm();
    ASSERT_TRUE(toastShown(QStringLiteral("Articolo bloccato"), ViewContext::ToastKind::Error));
    // After a refusal the typed value stays in the card, ready for another attempt, while both the
    // article behind the screen and the database row keep the old description.
    EXPECT_TRUE(screen->editing());
    EXPECT_EQ(value(QStringLiteral("Descrizione")), QStringLiteral("Penna nera"));
    EXPECT_EQ(screen->screenArticolo()->descrizione, QStringLiteral("Penna blu"));
    EXPECT_EQ(company.rows("Articoli").constFirst().value("descrizione").toString(),
              QStringLiteral("Penna blu"));
}

TEST_F(ArticoliDetailsTest, AddingABarcodeChecksItsLengthAndWhoseItIs) {
    // `error` picks the kind of toast: a malformed code gives a plain one, a code in use an error.
    // `barcode` is what the card must show afterwards, and an empty `refusal` means that no toast
    // is awaited.
    struct Case {
        const char* typed;
        const char* refusal;
        bool error;
        const char* barcode;
    };
    // The text is trimmed before its length is checked: " 1234 " has six characters but only four
    // that count, and is refused, while "123456" passes the length check and fails on ownership.
    // The article's own barcode is accepted. The cases share one editing session, so the only one
    // that changes the barcode comes last.
    const QList<Case> cases{
        {"12345", "Codice non valido", false, "8001111"},
        {" 1234 ", "Codice non valido", false, "8001111"},
        {"8002222", "Barcode già utilizzato per un altro articolo", true, "8001111"},
        // The code of another article typed as a barcode.
        {"123456", "Barcode già utilizzato per un altro articolo", true, "8001111"},
        {"8001111", "", false, "8001111"},
        {" 8003333 ", "", false, "8003333"},
    };
    addArticolo("123456", {{"descrizione", "Gomma"}});
    company.insert("Barcodes", {{"codiceArticolo", "123456"}, {"barcode", "8004444"}, {"qtaConf", 1}});
    ArticoliDetails* screen = open(stored("00001"));
    startEditing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto kind = c.error ? ViewContext::ToastKind::Error : ViewContext::ToastKind::Plain;
        // Neighbouring cases provoke the same text, and the toast of the previous one may still be
        // showing. Counting first makes sure that each case produces its own.
        const int before = toastCount(QString::fromUtf8(c.refusal), kind);
        InfoCells::answerText(addBarcodeButton(), QString::fromUtf8(c.typed));
        if (*c.refusal) {
            EXPECT_TRUE(toastShown(QString::fromUtf8(c.refusal), kind, before));
        }
        EXPECT_EQ(value(QStringLiteral("Barcode")), QString::fromUtf8(c.barcode));
        EXPECT_EQ(screen->articolo()->barcodeDef, QString::fromUtf8(c.barcode));
    }
    // Nothing was confirmed, so even the accepted barcode lives only in the edited copy.
    EXPECT_EQ(screen->screenArticolo()->barcodeDef, QStringLiteral("8001111"));
}

// Size and colour are part of the shown description in both rounds: "Maglia" with M and ROSSO
// reads "Maglia M ROSSO". The parameter only decides whether season, size and colour have cells of
// their own. The producer's code stays locked either way.
TEST_F(ArticoliDetailsTest, SizeAndColourLockTheirCellsAndTheProducersCode) {
    addArticolo("00003", {{"descrizione", "Maglia"},
                          {"unitaMisura", "PZ"},
                          {"taglia", "M"},
                          {"colore", "ROSSO"},
                          {"stagione", "E24"},
                          {"codStrutturato", "MAG-01"}});
    for (const bool parametersOn : {true, false}) {
        SCOPED_TRACE(parametersOn);
        loadParamsWithRights(editRights(), {{"articoliIVADef", "22"},
                                            {"gestioneTaglieColori", parametersOn ? -1 : 0},
                                            {"gestioneTaglieColoriAdv", -1}});
        open(stored("00003"));
        EXPECT_EQ(value(QStringLiteral("Descrizione")), QStringLiteral("Maglia M ROSSO"));
        EXPECT_EQ(cell(QStringLiteral("Stagione")) != nullptr, parametersOn);
        EXPECT_EQ(cell(QStringLiteral("Taglia")) != nullptr, parametersOn);
        EXPECT_EQ(cell(QStringLiteral("Colore")) != nullptr, parametersOn);
        startEditing();
        QStringList warnings{QStringLiteral("Codice Produttore non modificabile")};
        if (parametersOn)
            warnings << QStringLiteral("Taglia non modificabile")
                     << QStringLiteral("Colore non modificabile");
        // Matched with the warnings by position. With the parameter off there is just one warning,
        // so the loop stops after the producer's code and never looks for the size and colour
        // cells, which do not exist then.
        QStringList cells{QStringLiteral("Cod. Produttore"), QStringLiteral("Taglia"),
                          QStringLiteral("Colore")};
        for (int i = 0; i < warnings.size(); ++i) {
            const int before = toastCount(warnings.at(i), ViewContext::ToastKind::Warn);
            QTest::mouseClick(cell(cells.at(i)), Qt::LeftButton);
            EXPECT_TRUE(toastShown(warnings.at(i), ViewContext::ToastKind::Warn, before));
            // A locked cell still answers the tap, with a warning. The pause shows that no dialog
            // follows it.
            processEventsFor(100ms);
            EXPECT_EQ(DialogDriver::visible<FieldDialog>(), nullptr);
        }
        EXPECT_EQ(value(QStringLiteral("Cod. Produttore")), QStringLiteral("MAG-01"));
        // The first back leaves editing and the second closes the detail, which must be gone
        // before the next round opens another.
        back();
        back();
        ASSERT_TRUE(processEventsUntil([&] { return result->done; }));
    }
}

TEST_F(ArticoliDetailsTest, TheGrossPriceIsTakenBackToTheNetAtTheVatRate) {
    struct Case {
        double typed;
        bool lordo;
        double prezzo;
        double prezzoLordo;
    };
    // At 22% a gross price is divided by 1.22 and a net one multiplied by it: 12.20 / 1.22 = 10
    // and 10 * 1.22 = 12.20. For a gross of 1 the net is 0.8196..., rounded to 0.820. The gross
    // stays the 1 that was typed and is not worked out again from the rounded net, which would
    // give 1.0004.
    const QList<Case> cases{
        {12.20, true, 10, 12.20},
        {10, false, 10, 12.20},
        // Three net-price decimals in this company.
        {1, true, 0.82, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ListiniPrezzi row;
        ArticoliSchedaFragment::applyPrezzo(row, c.typed, c.lordo, 22);
        EXPECT_DOUBLE_EQ(row.prezzo, c.prezzo);
        EXPECT_DOUBLE_EQ(row.prezzoLordo, c.prezzoLordo);
    }
}

// Covers the whole way from a scanned barcode without an article to the new article in the block:
// the info button opens the detail on a new article with that barcode, the confirmation sends it,
// the server assigns 00050, and the detail closes and passes the article back.
TEST_F(ArticoliDetailsTest, TheQuantityBlockCreatesTheArticleOfItsBarcodeThroughTheDetail) {
    QStringList announced;
    auto subscription =
        eventbus().listen<ChangedArticoloEvent>(&window, [&](const ChangedArticoloEvent& event) {
            announced << event.codice + (event.isNew ? "+" : "");
        });
    QList<Articoli> changed;
    TextNotifier quantita;
    ArticoloQuantita::Fields fields;
    fields.value = &quantita;
    fields.barcode = QStringLiteral("8009999");
    fields.onArticoloChanged = [&](const Articoli& articolo) {
        changed << articolo;
    };
    auto* block = new ArticoloQuantita(fields);
    window.showBody(block, 400);
    processEventsFor(100ms);
    QTest::mouseClick(block->findChild<QToolButton*>(QStringLiteral("infoButton")), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return card() != nullptr; }));
    processEventsFor(300ms);
    // The block asks for the model in return. With this set, a successful confirmation closes the
    // detail by itself, where otherwise the screen stays open and goes back to viewing.
    EXPECT_TRUE(details()->returnModel());
    EXPECT_EQ(value(QStringLiteral("Barcode")), QStringLiteral("8009999"));
    InfoCells::answerText(cell(QStringLiteral("Descrizione")), QStringLiteral("Gomma"));
    confirm();
    ASSERT_TRUE(processEventsUntil([] { return details() == nullptr; }));
    // The block takes the new article once both announcements have come round.
    processEventsUntil([&] {
        return announced.size() >= 2 && block->findChild<QWidget*>(QStringLiteral("barcodeCell")) == nullptr;
    });
    processEventsFor(100ms);

    // The article is announced twice, first as new and then as changed, yet the callback of the
    // block must run only once.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().codice, QStringLiteral("00050"));
    EXPECT_EQ(announced, (QStringList{"00050+", "00050"}));
    EXPECT_EQ(block->findChild<QWidget*>(QStringLiteral("barcodeCell")), nullptr);
    EXPECT_NE(block->findChild<QWidget*>(QStringLiteral("articoloPart")), nullptr);
    // The barcode row has to carry the code that the server assigned, since the article had none
    // when it was sent.
    const QList<QVariantMap> barcodes = company.rows("Barcodes");
    EXPECT_EQ(barcodes.last().value("codiceArticolo").toString(), QStringLiteral("00050"));
    EXPECT_EQ(barcodes.last().value("barcode").toString(), QStringLiteral("8009999"));
}

// Viewing lists only what has a price, here list A. Editing adds list B, so that a first price can
// be given to it, and hides the stock grid.
TEST_F(ArticoliDetailsTest, ViewingShowsThePricedListsAndEditingEveryManualOne) {
    open(stored("00001"));
    EXPECT_NE(details()->findChild<QWidget*>(QStringLiteral("saldiGrid")), nullptr);
    showListini();
    EXPECT_EQ(listiniNames(), QStringList{QStringLiteral("LISTINO A")});
    // Net prices are shown with three decimals and gross ones with two: 5 becomes 5,000 and 5 *
    // 1.22 becomes 6,10.
    EXPECT_EQ(InfoCells::value(prezzi("Listino A"), QStringLiteral("Prezzo Netto")),
              QStringLiteral("€ 5,000"));
    EXPECT_EQ(InfoCells::value(prezzi("Listino A"), QStringLiteral("Prezzo Ivato")),
              QStringLiteral("€ 6,10"));
    // Viewing, a tap on a price opens nothing.
    InfoCells::tap(prezzi("Listino A"), QStringLiteral("Prezzo Netto"));
    processEventsFor(200ms);
    EXPECT_EQ(DialogDriver::visible<NumberDialog>(), nullptr);

    startEditing();
    // Called again because entering editing may leave the lists folded; if they are open, the
    // helper does not click.
    showListini();
    EXPECT_EQ(listiniNames(), (QStringList{"LISTINO A", "LISTINO B"}));
    EXPECT_EQ(details()->findChild<QWidget*>(QStringLiteral("saldiGrid")), nullptr);
}

TEST_F(ArticoliDetailsTest, APriceTypedGrossIsSentNetWithOnlyTheChangedListAndStored) {
    // One refusal and then acceptance: the first request finds 1, which is above 0, and is
    // refused; the second finds 0 and is accepted. This shows that a changed price survives a
    // failed send and goes out again with the next one.
    int refusals = 1;
    server.route("POST", "/mobile/articolo/send", [&refusals](const FakeErpServer::Request& request) {
        if (refusals-- > 0)
            return FakeErpServer::refused("Server occupato");
        QJsonObject article = QJsonDocument::fromJson(request.body).object();
        article.remove("_listini");
        return FakeErpServer::ok(article);
    });
    ArticoliDetails* screen = open(stored("00001"));
    startEditing();
    showListini();
    // Typed with a decimal comma, as a gross price. 12.20 / 1.22 gives the net of 10 that is sent
    // and stored.
    editPrezzo("Listino B", true, QStringLiteral("12,20"));
    EXPECT_TRUE(screen->modifiedListini());
    EXPECT_EQ(InfoCells::value(prezzi("Listino B"), QStringLiteral("Prezzo Netto")),
              QStringLiteral("€ 10,000"));
    EXPECT_EQ(InfoCells::value(prezzi("Listino B"), QStringLiteral("Prezzo Ivato")),
              QStringLiteral("€ 12,20"));

    confirm();
    ASSERT_TRUE(toastShown(QStringLiteral("Server occupato"), ViewContext::ToastKind::Error));
    EXPECT_TRUE(screen->editing());
    // Still only the seeded row: the new price is stored once the server has accepted the article,
    // not before.
    EXPECT_EQ(company.count("ListiniPrezzi"), 1);
    confirm();
    ASSERT_TRUE(
        toastShown(QStringLiteral("Articolo aggiornato con successo"), ViewContext::ToastKind::Success));

    const QList<QJsonObject> bodies = sentBodies();
    ASSERT_EQ(bodies.size(), 2);
    // Both attempts must carry the same single entry. List A has a price too but was not touched,
    // so it is not sent.
    for (const QJsonObject& body : bodies) {
        const QJsonArray sent = body.value("_listini").toArray();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.at(0).toObject().value("listino").toString(), QStringLiteral("B"));
        EXPECT_DOUBLE_EQ(sent.at(0).toObject().value("prezzo").toDouble(), 10);
    }
    QStringList prices;
    // Sorted by list, so that the comparison below does not depend on the order in which the rows
    // were written.
    for (const QVariantMap& row : company.rows("ListiniPrezzi", "listino"))
        prices << row.value("codiceArticolo").toString() + "/" + row.value("listino").toString() + "=" +
                      row.value("prezzo").toString();
    EXPECT_EQ(prices, (QStringList{"00001/A=5", "00001/B=10"}));

    // The next editing starts with no list changed.
    startEditing();
    EXPECT_FALSE(screen->modifiedListini());
    InfoCells::answerText(cell(QStringLiteral("Descrizione")), QStringLiteral("Penna nera"));
    confirm();
    ASSERT_TRUE(processEventsUntil([&] { return sentBodies().size() == 3; }));
    EXPECT_FALSE(sentBodies().last().contains("_listini"));
}

// What counts as a change is the final price against the stored one, not the fact that a dialog
// was confirmed. A list without a price counts as 0, so confirming 0 there must not create a row.
TEST_F(ArticoliDetailsTest, APriceLeftAsItWasIsNeitherSentNorStored) {
    struct Case {
        const char* name;
        const char* listino;
        bool lordo;
        QStringList typed; // one dialog each, an empty text confirming what it shows
    };
    // In the last two cases the price really moves and then returns, 5 to 7 to 5 and 0 to 3 to 0.
    // A mark set at the first edit and never taken back would fail here.
    const QList<Case> cases{
        {"a list without a price, confirmed at 0", "Listino B", false, {""}},
        {"a list without a price, its gross confirmed at 0", "Listino B", true, {""}},
        {"a stored price confirmed as shown", "Listino A", false, {""}},
        {"a stored gross price confirmed as shown", "Listino A", true, {""}},
        {"a stored price typed and typed back", "Listino A", false, {"7", "5"}},
        {"a price typed on a list without one and typed back", "Listino B", false, {"3", "0"}},
    };
    // All cases run on the same open screen, one editing session after the other, so a price
    // change left over from one case would show up in the next.
    ArticoliDetails* screen = open(stored("00001"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startEditing();
        showListini();
        for (const QString& typed : c.typed)
            editPrezzo(QString::fromLatin1(c.listino), c.lordo, typed);
        // The description differs in each case, so every save carries a real change and its body
        // can be checked for the missing price lists.
        InfoCells::answerText(cell(QStringLiteral("Descrizione")), QStringLiteral("Penna ") + c.name);
        const qsizetype before = sentBodies().size();
        confirm();
        // Waits for the end of editing as well as for the request, because the next case starts by
        // clicking the edit action, which is offered only when viewing.
        ASSERT_TRUE(
            processEventsUntil([&] { return sentBodies().size() == before + 1 && !screen->editing(); }));

        EXPECT_FALSE(sentBodies().last().contains("_listini"));
        QStringList prices;
        for (const QVariantMap& row : company.rows("ListiniPrezzi", "listino"))
            prices << row.value("listino").toString() + "=" + row.value("prezzo").toString();
        EXPECT_EQ(prices, QStringList{"A=5"});
    }
}

TEST_F(ArticoliDetailsTest, APriceTypedAndCancelledIsDroppedFromTheCard) {
    open(stored("00001"));
    startEditing();
    showListini();
    editPrezzo("Listino A", false, QStringLiteral("7"));
    // Only the net was typed; the gross follows at once as 7 * 1.22 = 8.54.
    EXPECT_EQ(InfoCells::value(prezzi("Listino A"), QStringLiteral("Prezzo Ivato")),
              QStringLiteral("€ 8,54"));
    back();
    // After the cancellation the card is back in viewing and its lists are read again, to show
    // that the price comes from the stored 5 and not from the dropped 7.
    showListini();
    EXPECT_EQ(InfoCells::value(prezzi("Listino A"), QStringLiteral("Prezzo Netto")),
              QStringLiteral("€ 5,000"));
    EXPECT_TRUE(sentBodies().isEmpty());
}

TEST_F(ArticoliDetailsTest, EveryPageOfTheArticleHasABackButtonThatClosesIt) {
    // Size, colour, the movements right and both parameters are all needed here, so that the
    // article has each of the five pages the loop visits.
    addArticolo("00003", {{"descrizione", "Maglia"}, {"taglia", "M"}, {"colore", "ROSSO"}});
    QVariantMap rights = editRights();
    rights.insert("articoli_movimenti", true);
    loadParamsWithRights(
        rights, {{"articoliIVADef", "22"}, {"gestioneTaglieColori", -1}, {"gestioneTaglieColoriAdv", -1}});
    for (const QString& page : {QStringLiteral("Scheda"), QStringLiteral("Immagini"), QStringLiteral("Note"),
                                QStringLiteral("Movimenti"), QStringLiteral("Taglie e Colori")}) {
        SCOPED_TRACE(page.toStdString());
        open(stored("00003"));
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(UserDriver::click(page));
        // The title tells when the clicked page has arrived. The card is let through at once,
        // because it is the page already shown and its title is the one the others are told apart
        // from.
        ASSERT_TRUE(processEventsUntil([&page] {
            return detailPage()->scaffoldBloc().provider().title != QStringLiteral("Articolo") ||
                   page == QStringLiteral("Scheda");
        }));
        processEventsFor(300ms);
        // This local hides the fixture's back() inside the loop. Here the icon is first checked to
        // be visible and then clicked through the user driver.
        QWidget* back = detailLeftIcon();
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(back->isVisible());
        UserDriver::click(back);
        EXPECT_TRUE(processEventsUntil([this] { return result->done; }));
        // The old host has to be gone before the next round, otherwise detailPage() could still
        // find it in place of the new one.
        processEventsUntil([] { return detailPage() == nullptr; });
    }
}

TEST_F(ArticoliDetailsTest, APreOrderSentFromTheCardIsSaidAndShownOnTheCard) {
    // The party is stored under F00042 while the article names its supplier as 00042, without the
    // letter.
    addParty("F00042", {{"ragSociale", "Bulloneria Nord"}});
    addArticolo("00004", {{"descrizione", "Tasselli"}, {"fornitore", "00042"}});
    QVariantMap rights = editRights();
    rights.insert("articoli_preordini", true);
    loadParamsWithRights(rights, {{"articoliIVADef", "22"}});
    erp.reopen();
    open(stored("00004"));
    QApplication::setActiveWindow(&window);
    // Confirms the starting state, so that the 3 expected at the end can only come from the
    // pre-order sent below.
    ASSERT_EQ(value("In PreOrdine"), QStringLiteral("No"));

    ASSERT_TRUE(InfoCells::tap(details(), QStringLiteral("In PreOrdine")));
    ASSERT_NE(UserDriver::waitUntilVisible(QStringLiteral("Preordine Articolo")), nullptr);
    processEventsFor(300ms);
    UserDriver::type(QStringLiteral("3"));
    UserDriver::press(Qt::Key_Return);

    EXPECT_TRUE(
        toastShown(QStringLiteral("Articolo preordinato con successo"), ViewContext::ToastKind::Success));
    EXPECT_EQ(server.requestsAt(QStringLiteral("/articolo/magazzino/preordine")).size(), 1u);
    // The cell changes without the card being opened again, so it is polled. On failure the text
    // it really shows is added to the message.
    EXPECT_TRUE(processEventsUntil([] { return value("In PreOrdine") == QStringLiteral("3"); }))
        << value("In PreOrdine").toStdString();
}
