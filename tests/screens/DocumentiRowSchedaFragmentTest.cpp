/*
 * Checks the card of the row editor: which cells can be edited, how typed figures change the row,
 * and which prices, colours and ribbons appear. A test loads the parameters first, since the card
 * is built under them, then opens a row and compares the cell texts with the values in
 * dialog->row(). Tests that run through a table of cases close the editor with back() before
 * opening the next one. Expected amounts use the Italian format, with a decimal comma.
 */
#include "screens/documenti/DocumentiRowSchedaFragment.h"

#include "DocumentiRowFixture.h"
#include "InfoCells.h"
#include "core/AppPaths.h"
#include "core/CustomerVariants.h"
#include "screens/articoli/ArticoliDetailUCA.h"
#include "screens/documenti/DocumentiEditRowPagesDialog.h"
#include "support/TestEnvironment.h"
#include "widgets/DialogTextField.h"
#include "widgets/FieldDialog.h"
#include "widgets/NumberDialog.h"
#include "widgets/SlantRibbonWidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {
// The value is read as alpha, red, green, blue, so the leading FF makes the colour opaque; the
// comparison with the cell's colour is exact.
const QColor purple = QColor::fromRgba(0xFF9C27B0);
const QColor dotRed = QColor::fromRgba(0xFFF44336);

class DocumentiRowSchedaFragmentTest : public DocumentiRowFixture {
protected:
    // Waits beyond open() for the last-price widget, which can appear after the editor reports
    // itself loaded. It builds its own sales document, so tests that need other document fields
    // call open() directly.
    DocumentiRowSchedaFragment* openScheda(const DocR& row, bool lordo = false) {
        const DocT doc = vendita(lordo);
        open(doc, row);
        processEventsUntil(
            [this] { return scheda() && !scheda()->findChildren<QWidget*>("ultimoPrezzo").isEmpty(); });
        processEventsFor(50ms);
        return scheda();
    }
    // Gives an empty string for a cell that is there without a value, and "<missing>" when the
    // card has no cell of that title; the tests rely on the difference.
    QString value(const QString& title) const { return InfoCells::value(scheda(), title); }
    QStringList ribbons() const {
        QStringList texts;
        // Hidden ribbons stay among the children, so visibility is tested, and relative to the
        // card rather than to the screen.
        for (auto* ribbon : scheda()->findChildren<SlantRibbonWidget*>())
            if (ribbon->isVisibleTo(scheda()))
                texts << ribbon->ribbon().text;
        return texts;
    }
    // Taps the cell; whether a number or text dialog opened (it is then cancelled).
    bool tapOpensDialog(const QString& title) {
        if (!InfoCells::tap(scheda(), title))
            return false;
        // A locked cell opens nothing and uses up the whole wait, so the limit is short.
        // Cancelling an opened dialog keeps the row unchanged for the next title.
        const bool opened =
            processEventsUntil([] { return DialogDriver::visible<FieldDialog>() != nullptr; }, 400ms);
        if (opened) {
            DialogDriver::clickButton(DialogDriver::visible<FieldDialog>(), "ANNULLA");
            processEventsUntil([] { return DialogDriver::visible<FieldDialog>() == nullptr; });
        }
        return opened;
    }
    void expandListini() {
        QTest::mouseClick(scheda()->findChild<QPushButton*>("listiniHeader"), Qt::LeftButton);
        processEventsFor(50ms);
    }
    static DocR row(double prezzo = 10, double quantita = 1) {
        return riga(vendita(), "00001", prezzo, quantita, false);
    }
};
} // namespace

TEST_F(DocumentiRowSchedaFragmentTest, PricesAndDiscountsAreEditableOnlyWithTheirParameters) {
    struct Case {
        bool canEditPrezzi;
        bool canEditSconti;
        QStringList editable;
        QStringList locked;
    };
    // Description and quantity are open even with both parameters off, while IVA stays locked also
    // when discounts may be edited. The parameters are stored as -1 for on and 0 for off.
    const QList<Case> cases{
        {false, false, {"Descrizione", "Quantità"}, {"IVA", "Prezzo", "Sc.1", "Sc.2", "Sc.3"}},
        {true, false, {"Prezzo"}, {"Sc.1", "Sc.3"}},
        {false, true, {"Sc.1", "Sc.3"}, {"Prezzo", "IVA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("prezzi %1 sconti %2").arg(c.canEditPrezzi).arg(c.canEditSconti).toStdString());
        loadRowParams(
            {}, {{"canEditPrezzi", c.canEditPrezzi ? -1 : 0}, {"canEditSconti", c.canEditSconti ? -1 : 0}});
        openScheda(row());
        for (const QString& title : c.editable)
            EXPECT_TRUE(tapOpensDialog(title)) << title.toStdString();
        for (const QString& title : c.locked)
            EXPECT_FALSE(tapOpensDialog(title)) << title.toStdString();
        back();
    }
}

TEST_F(DocumentiRowSchedaFragmentTest, AFullFirstDiscountIsAGiftAndTypedValuesAreManual) {
    loadRowParams({}, {{"canEditPrezzi", -1}, {"canEditSconti", -1}});
    openScheda(row(10, 2));
    EXPECT_EQ(value("Sc.1"), "");
    EXPECT_TRUE(ribbons().isEmpty());

    // At 100% the discount cells give way to the single cell "Sconti", so "Sc.1" goes from empty
    // to "<missing>", and that change is what ends the wait in enterNumber().
    enterNumber("Sc.1", "100");

    EXPECT_EQ(value("Sconti"), "Omaggio");
    EXPECT_EQ(value("Sc.1"), "<missing>");
    EXPECT_EQ(value("Sc.2"), "<missing>");
    EXPECT_EQ(value("Totale"), "€ 0,00");
    EXPECT_EQ(dialog->row().tipoPrezzo, "M");
    EXPECT_EQ(ribbons(), QStringList({"MANUALE"}));

    // A discount below 100 typed into "Sconti" brings the separate cells back. With the price then
    // set to 20, the total is 20 x 2 = 40 less 10%, which is 36.
    enterNumber("Sconti", "10");
    EXPECT_EQ(value("Sc.1"), "10%");
    enterNumber("Prezzo", "20");
    EXPECT_EQ(value("Totale"), "€ 36,00");
}

TEST_F(DocumentiRowSchedaFragmentTest, ChoosingAListAppliesItAndTakesAwayManuale) {
    addPrezzo("00001", "L2", 7);
    addPrezzo("00001", "L1", 0);
    addPrezzo("00001", "UPZ", 6, {{"clienteFornitoreKey", "C00001"}});
    loadRowParams({}, {{"canEditPrezzi", -1}});
    openScheda(row());
    // The price is typed first so that the row is manual; otherwise the empty tipoPrezzo and the
    // missing ribbon at the end would prove nothing.
    enterNumber("Prezzo", "12");
    EXPECT_EQ(ribbons(), QStringList({"MANUALE"}));

    expandListini();
    // titles() returns the capitals shown on the cells, while value() and tap() are given the
    // title in mixed case.
    ASSERT_EQ(InfoCells::titles(scheda()).count("PREZZO NETTO"), 1)
        << "only the stored list with a price: not the zero-price one nor the last prices";
    EXPECT_EQ(InfoCells::value(scheda(), "Prezzo Netto"), "€ 7,000");

    InfoCells::tap(scheda(), "Prezzo Netto");
    processEventsUntil([this] { return !window.toasts().isEmpty(); });

    EXPECT_EQ(window.toasts().last(), "Listino modificato con successo");
    EXPECT_EQ(dialog->row().listino, "L2");
    EXPECT_EQ(dialog->row().tipoPrezzo, "");
    EXPECT_EQ(value("Prezzo"), "€ 7,000");
    EXPECT_TRUE(ribbons().isEmpty());
}

TEST_F(DocumentiRowSchedaFragmentTest, ZambrelaContractRowsTypedByHandGetTheNoteXAndNoRibbon) {
    // The temporary QSettings writes its value out when it is destroyed at the end of this
    // statement, before the reset below makes the variants be worked out anew. The variant applies
    // because matricola equals the code stored here. The reset at the end keeps it from reaching
    // later tests.
    QSettings(AppPaths::preferencesFile(), QSettings::IniFormat)
        .setValue("deployment/customerCodesZambrela", "345678");
    CustomerVariants::resetForTests();
    loadRowParams({}, {{"canEditPrezzi", -1}, {"matricola", "345678"}});
    DocR contratto = row();
    contratto.tipoPrezzo = "C";
    contratto.note = "consegna al mattino";
    openScheda(contratto);
    EXPECT_EQ(ribbons(), QStringList({"CONTRAT."}));

    enterNumber("Prezzo", "9");

    // The typed price replaces the existing note as well, and the row becomes "M" without the
    // "MANUALE" ribbon that other customers get.
    EXPECT_EQ(dialog->row().note, "X");
    EXPECT_EQ(dialog->row().tipoPrezzo, "M");
    EXPECT_TRUE(ribbons().isEmpty());
    CustomerVariants::resetForTests();
}

TEST_F(DocumentiRowSchedaFragmentTest, QuantityAndPacks) {
    loadRowParams({}, {{"gestioneConfezioni", -1}});
    DocR pack = row(2, 12);
    pack.flagConf = true;
    pack.qtaConf = 2;
    pack.pzXConf = 6;
    pack.articoloUnitaMisuraConfezione = "CF";
    openScheda(pack);
    EXPECT_EQ(value("Confezioni"), "2 CF");
    EXPECT_EQ(value("Pezzi per conf."), "6 PZ");

    // Packs drive the quantity: 3 packs of 6 pieces make 18.
    enterNumber("Confezioni", "3");
    EXPECT_EQ(dialog->row().quantita, 18);
    EXPECT_EQ(value("Quantità"), "18 PZ");

    // Typing the quantity works the other way: the pack count is cleared instead of being
    // recalculated from the 5 pieces.
    enterNumber("Quantità", "5");
    EXPECT_EQ(value("Confezioni"), "");
    EXPECT_EQ(dialog->row().quantita, 5);

    // The return switch turns the shown figures negative: -5 pieces at 2 each give -10.
    scheda()->findChild<QCheckBox*>("resoSwitch")->click();
    processEventsFor(50ms);
    EXPECT_TRUE(dialog->row().flagReso);
    EXPECT_EQ(value("Quantità"), "-5 PZ");
    EXPECT_EQ(value("Totale"), "€ -10,00");
}

TEST_F(DocumentiRowSchedaFragmentTest, DiscountedPriceColours) {
    addPrezzo("00001", "UCA", 10);
    struct Case {
        const char* name;
        bool uca;
        double prezzo;
        double prezzoRif;
        QColor colour;
    };
    // The last cost is 10. A price of 8 is below it and shows red, but only with the right to see
    // costs; 11 is above it yet below the minimum of 12, hence purple. With a minimum of 9, the
    // price 8 is below both and red wins. A prezzoRif of 0 sets no minimum.
    const QList<Case> cases{
        {"below the last cost with the right", true, 8, 0, dotRed},
        {"below the last cost without the right", false, 8, 0, Qt::black},
        {"below the minimum price only", true, 11, 12, purple},
        {"below both: the last cost wins", true, 8, 9, dotRed},
        {"above both", true, 13, 12, Qt::black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadRowParams({{"uca", c.uca}, {"documenti_marginemin", 5}});
        DocR priced = row(c.prezzo);
        priced.prezzoRif = c.prezzoRif;
        openScheda(priced);
        // The last cost arrives after the card is shown and the colour depends on it, so the cases
        // with the right wait for it.
        if (c.uca)
            processEventsUntil([this] { return scheda()->ultimoCosto() != 0; });
        EXPECT_EQ(InfoCells::valueColor(scheda(), "Prezzo scontato"), c.colour);
        back();
    }
}

TEST_F(DocumentiRowSchedaFragmentTest, LastCostPanelComparesTheRowPrice) {
    addPrezzo("00001", "UCA", 10);
    loadRowParams({{"uca", true}});
    openScheda(row(8));
    auto* panel = scheda()->findChild<ArticoliDetailUCA*>();
    ASSERT_NE(panel, nullptr);
    panel->setExpanded(true);
    processEventsFor(20ms);
    // Both figures start from the difference 8 - 10 = -2: the markup divides it by the cost, -2 /
    // 10 = -20%, the margin by the price, -2 / 8 = -25%.
    EXPECT_EQ(InfoCells::value(panel, "Ricarico"), "-20%");
    EXPECT_EQ(InfoCells::value(panel, "Margine"), "-25%");

    loadRowParams({});
    back();
    openScheda(row(8));
    EXPECT_EQ(scheda()->findChild<ArticoliDetailUCA*>(), nullptr) << "neither the right nor a minimum price";
}

TEST_F(DocumentiRowSchedaFragmentTest, LastPriceOfTheCustomer) {
    struct Case {
        QVariantMap upz;
        QStringList texts;
    };
    // Discounts apply one after the other: 10 less 10% is 9, and 9 less the 5% foot discount is
    // 8.55. The second text, with the starting price and the discounts, appears only when there is
    // a discount.
    const QList<Case> cases{
        {{}, {"Nessuno"}},
        {{{"prezzo", 10}}, {"€ 10,000"}},
        {{{"prezzo", 10}, {"sconto1", 10}}, {"€ 9,000", "(€ 10,000 10%)"}},
        {{{"prezzo", 10}, {"sconto1", 10}, {"scontoPiede", 5}}, {"€ 8,550", "(€ 10,000 10% - SP: 5%)"}},
        {{{"prezzo", 10}, {"scontoPiede", 5}}, {"€ 9,500", "(€ 10,000 SP: 5%)"}},
    };
    for (const Case& c : cases) {
        // Prices of the previous case are removed, so the card finds one last price or none.
        company.db().execute("DELETE FROM ListiniPrezzi");
        if (!c.upz.isEmpty()) {
            QVariantMap columns = c.upz;
            // The last price belongs to a customer, and this key has to match the customer of the
            // document, C00001.
            columns.insert("clienteFornitoreKey", "C00001");
            addPrezzo("00001", "UPZ", c.upz.value("prezzo").toDouble(), columns);
        }
        openScheda(row());
        QStringList texts;
        for (QLabel* label : scheda()->findChild<QWidget*>("ultimoPrezzo")->findChildren<QLabel*>())
            texts << label->text();
        EXPECT_EQ(texts, c.texts);
        back();
    }
}

TEST_F(DocumentiRowSchedaFragmentTest, UnitConversion) {
    struct Case {
        QString um2;
        double fattore;
        QStringList titles;
        QStringList values;
    };
    // The price is divided by the factor each time: 10 / 0.25 = 40, 10 / 6 = 1.667, 10 / 0.5 = 20.
    // A factor below 1 for packs is turned round, so 0.5 reads as 1 / 0.5 = 2 pieces per pack,
    // while 0.25 kg is shown as 250 grams.
    const QList<Case> cases{
        {"kg", 0.25, {"PESO INDICATIVO", "PREZZO AL KG"}, {"250 GR", "€ 40,000"}},
        {"CF", 6, {"CONFEZIONE DA", "PREZZO A CF"}, {"6 CF", "€ 1,667"}},
        {"CF", 0.5, {"PZ PER CONFEZIONE", "PREZZO A CF"}, {"2 PZ", "€ 20,000"}},
    };
    for (const Case& c : cases) {
        DocR converted = row(10);
        converted.fattoreConv = c.fattore;
        converted.articoloUnitaMisura2 = c.um2;
        openScheda(converted);
        const QStringList titles = InfoCells::titles(scheda());
        const qsizetype at = titles.indexOf(c.titles[0]);
        ASSERT_GE(at, 0) << c.um2.toStdString();
        EXPECT_EQ(titles.mid(at, 2), c.titles);
        EXPECT_EQ(QStringList({value(c.titles[0]), value(c.titles[1])}), c.values);
        back();
    }
    openScheda(row(10));
    // contains() compares whole titles, so this looks for a price cell with an empty unit after
    // "PREZZO A ". filter() matches parts of titles and covers both pack wordings.
    EXPECT_FALSE(InfoCells::titles(scheda()).contains("PREZZO A "));
    EXPECT_EQ(InfoCells::titles(scheda()).filter("CONFEZIONE").size(), 0);
}

TEST_F(DocumentiRowSchedaFragmentTest, NoteAndDescription) {
    openScheda(row());
    EXPECT_TRUE(DialogDriver::shownTexts(scheda()).contains("AGGIUNGI NOTA"));
    enterText("Descrizione", "");
    EXPECT_EQ(dialog->row().descrizione, "") << "an empty description is taken as confirmed";
}

TEST_F(DocumentiRowSchedaFragmentTest, SerialNumbers) {
    loadRowParams({}, {{"gestioneLotti", -1}});
    DocT doc = vendita();
    // The serial cell needs this flag on the document as well as the parameter and the article's
    // batch type; the end of the test opens the same row without the flag and finds no cell.
    doc.flagEsi = "S";
    DocR seriale = riga(doc, "00001", 10, 1, false);
    seriale.articoloLottoTipo = "S";
    seriale.lotto = "SN1";
    open(doc, seriale);
    EXPECT_EQ(value("Seriale / Matricola"), "SN1");

    enterNumber("Quantità", "5");
    EXPECT_EQ(dialog->row().quantita, 1) << "a row with a serial holds one piece";

    QTest::mouseClick(scheda()->findChild<QToolButton*>("serialeEdit"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<FieldDialog>() != nullptr; }));
    FieldDialog* field = DialogDriver::visible<FieldDialog>();
    EXPECT_TRUE(DialogDriver::shownTexts(field).contains("Seriale"));
    processEventsFor(200ms);
    DialogDriver::type(field, "SN2");
    DialogDriver::clickButton(field, "OK");
    processEventsUntil([this] { return dialog->row().lotto == "SN2"; });
    EXPECT_EQ(value("Seriale / Matricola"), "SN2");

    QTest::mouseClick(scheda()->findChild<QToolButton*>("serialeClear"), Qt::LeftButton);
    processEventsFor(50ms);
    EXPECT_EQ(dialog->row().lotto, "");

    back();
    open(vendita(), seriale);
    EXPECT_EQ(value("Seriale / Matricola"), "<missing>") << "without a document that manages batches";
}

// A figure is offered for editing as the row shows it, with the decimal comma: "20,24" for € 20,240, and
// so is a discount.
TEST_F(DocumentiRowSchedaFragmentTest, TheFiguresOfferedForEditingReadAsTheRowShowsThem) {
    loadRowParams({}, {{"canEditPrezzi", -1}, {"canEditSconti", -1}});
    DocR offered = row(20.24, 2);
    offered.sconto1 = 12.5;
    // riga() already calculated the row without the discount, so it is calculated again.
    offered.recalc();
    openScheda(offered);
    ASSERT_EQ(value("Prezzo"), "€ 20,240");
    // The card pads the price to three decimals and adds the currency sign, whereas the editor
    // offers the bare figure without trailing zeros or a percent sign.
    const std::pair<QString, QString> cases[] = {{"Prezzo", "20,24"}, {"Sc.1", "12,5"}};
    for (const auto& [title, text] : cases) {
        SCOPED_TRACE(title.toStdString());
        ASSERT_TRUE(InfoCells::tap(scheda(), title));
        FieldDialog* asked = nullptr;
        ASSERT_TRUE(
            processEventsUntil([&] { return (asked = DialogDriver::visible<FieldDialog>()) != nullptr; }));
        EXPECT_EQ(asked->field()->lineEdit()->text(), text);
        DialogDriver::clickButton(asked, "ANNULLA");
        processEventsUntil([] { return DialogDriver::visible<FieldDialog>() == nullptr; });
    }
}
