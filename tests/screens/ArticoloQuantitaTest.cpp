/*
 * Checks the block that shows an article, or the lack of one, above a numeric pad, without the
 * dialog around it. The fixture's show() builds the block on a bare window and hands it the shared
 * notifier value and a callback that counts confirmations. Tests feed it through the pad, the
 * keyboard or the notifier, then read the labels with texts() or valueLabel(). Where rights
 * matter, the parameters have to be opened before show(), and tests that go through several rights
 * clear them between passes.
 */
#include "screens/articoli/ArticoloQuantita.h"

#include "core/Clock.h"
#include "core/TextNotifier.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "shell/ToastHost.h"
#include "support/CompanyDbFixture.h"
#include "support/ParamsFixture.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "widgets/NumericPad.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
class ArticoloQuantitaTest : public ::testing::Test {
protected:
    void SetUp() override { window.resize(420, 800); }

    void openParams(bool articoliEdit) {
        params.insertRow(ParamsFixture::rights({{"articoli_edit", articoliEdit}}));
        ASSERT_TRUE(waitForTask(Params::openParams()));
    }
    ArticoloQuantita* show(std::optional<Articoli> articolo, const QString& barcode,
                           const QString& hint = QStringLiteral("Digita la quantità")) {
        ArticoloQuantita::Fields fields;
        // The block works on the fixture's notifier through this pointer, so a test can read the
        // entry from value, or set it there and see the label follow.
        fields.value = &value;
        fields.articolo = std::move(articolo);
        fields.barcode = barcode;
        fields.hint = hint;
        fields.onConfirm = [this] {
            ++confirmations;
        };
        auto* block = new ArticoloQuantita(fields, &window);
        // No layout sizes the block, so it takes the window's size by hand. A test that wants
        // another width has to resize the window before it calls show().
        block->resize(window.size());
        block->show();
        window.show();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
        return block;
    }
    // isVisible() is true only if all the parents are shown too, so the window must be on show.
    // The texts are grouped by label type, not in screen order, and each is a whole label: looking
    // for "4" does not match "00042".
    static QStringList texts(QWidget* root) {
        QStringList shown;
        for (QLabel* label : root->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                shown << label->text();
        for (ShrinkToFitLabel* label : root->findChildren<ShrinkToFitLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                shown << label->text();
        return shown;
    }
    // A missing button and a hidden one both give nullptr, since what counts is whether the user
    // can press it.
    QToolButton* addButton(ArticoloQuantita* block) {
        QToolButton* button = block->findChild<QToolButton*>("infoButton");
        return button && button->isVisible() ? button : nullptr;
    }

    CompanyDbFixture company;
    ParamsFixture params{company};
    QWidget window;
    ToastHost toastHost{&window};
    TextNotifier value;
    int confirmations = 0;
};
} // namespace

TEST_F(ArticoloQuantitaTest, ASeventhDigitHasNoLastingEffect) {
    ArticoloQuantita* block = show(std::nullopt, QString());
    // The digits go straight to the pad without key events, so the result can be read right after
    // the loop. The 7 is gone from the shared value and from the label alike.
    for (const char digit : QByteArray("1234567"))
        block->pad()->addChar(QString(QChar(digit)));
    EXPECT_EQ(value.value(), QStringLiteral("123456"));
    EXPECT_EQ(block->valueLabel()->text(), QStringLiteral("123456"));
}

TEST_F(ArticoloQuantitaTest, AnEmptyValueShowsTheHintInGreyAndZeroInBlack) {
    ArticoloQuantita* block = show(std::nullopt, QString());
    EXPECT_EQ(block->valueLabel()->text(), QStringLiteral("Digita la quantità"));
    EXPECT_TRUE(block->valueLabel()->styleSheet().contains(QStringLiteral("grey")));
    // Zero counts as an entry and replaces the hint; the hint belongs to the empty text alone. The
    // label follows the notifier without any event processing in between.
    value.setValue(QStringLiteral("0"));
    EXPECT_EQ(block->valueLabel()->text(), QStringLiteral("0"));
    EXPECT_TRUE(block->valueLabel()->styleSheet().contains(QStringLiteral("black")));
}

TEST_F(ArticoloQuantitaTest, AKnownArticleShowsItsDataAndNoNotFoundBand) {
    Articoli articolo(QStringLiteral("00042"));
    articolo.descrizione = QStringLiteral("Vite M6");
    articolo.codStrutturato = QStringLiteral("VT-M6");
    articolo.codiceIVADescrizione = QStringLiteral("IVA 22%");
    articolo.fornitore = QStringLiteral("00007");
    articolo.fornitoreDescrizione = QStringLiteral("Ferramenta Rossi");
    // A barcode is passed along with the article, so a missing band cannot be put down to a
    // missing barcode.
    ArticoloQuantita* block = show(articolo, QStringLiteral("8001"));
    const QStringList shown = texts(block);
    for (const char* expected : {"Vite M6", "00042", "VT-M6", "IVA 22%", "Ferramenta Rossi"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(shown.contains(QStringLiteral("Articolo non trovato")));
}

TEST_F(ArticoloQuantitaTest, AKnownArticleShowsItsStockAsTheRightsAllow) {
    Articoli articolo(QStringLiteral("00042"));
    articolo.descrizione = QStringLiteral("Vite M6");
    // The numbers on show all differ, so each one found points to one field: 7, 2, 4 and 9 are set
    // here, while the 5 is set nowhere and equals 7 - 2.
    articolo.esistenzaFisc = 7;
    articolo.impegnato = 2;
    articolo.ordinato = 4;
    articolo.disponibilitaFisc = 9;
    struct Case {
        QVariantMap rights;
        QStringList shown;
        QStringList hidden;
    };
    // Right 1 shows the full table and right 0 just the one line with the same 5. With
    // articoli_hide_saldimag the section disappears even though right 1 would show it.
    const QList<Case> cases{
        {{{"articoli_showsaldi", 1}},
         {"MAGAZZINO", "ESISTENZA", "7", "IMPEGNATO", "2", "CONTABILE", "5", "ORDINATO", "4", "DISPONIBILITÀ",
          "9"},
         {"Disponibile: 5"}},
        {{{"articoli_showsaldi", 0}}, {"MAGAZZINO", "Disponibile: 5"}, {"ESISTENZA"}},
        {{{"articoli_showsaldi", 1}, {"articoli_hide_saldimag", true}}, {}, {"MAGAZZINO", "ESISTENZA", "7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QJsonDocument(QJsonObject::fromVariantMap(c.rights)).toJson().toStdString());
        params.insertRow(ParamsFixture::rights(c.rights));
        ASSERT_TRUE(waitForTask(Params::openParams()));
        ArticoloQuantita* block = show(articolo, QString());
        const QStringList shown = texts(block);
        for (const QString& text : c.shown)
            EXPECT_TRUE(shown.contains(text))
                << text.toStdString() << " in " << shown.join('|').toStdString();
        for (const QString& text : c.hidden)
            EXPECT_FALSE(shown.contains(text)) << text.toStdString();
        // The next pass needs a clean start: the old block goes first, then the parameters are
        // closed and their row deleted, so that the row inserted next is the only one to be read.
        delete block;
        Params::close();
        company.db().execute("DELETE FROM Params");
    }
}

TEST_F(ArticoloQuantitaTest, AnEightCharacterCodeShowsWholeInNarrowAndWideWindows) {
    Articoli articolo(QStringLiteral("WXMD8804"));
    articolo.descrizione = QStringLiteral("Vite M6");
    articolo.codStrutturato = QStringLiteral("VT-M6-ZINCATA");
    articolo.codiceIVADescrizione = QStringLiteral("IVA 22%");
    for (const int width : {400, 1200}) {
        window.resize(width, 800);
        ArticoloQuantita* block = show(articolo, QString());
        ShrinkToFitLabel* code = nullptr;
        // Several labels can bear the name infoValue, so the one with the code is picked by its
        // text. text() is the full string and shownText() what is drawn, so comparing the latter
        // with the code reveals a shortened display.
        for (auto* label : block->findChildren<ShrinkToFitLabel*>(QStringLiteral("infoValue")))
            if (label->text() == articolo.codice)
                code = label;
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(code->shownText(), articolo.codice) << "window " << width;
        EXPECT_GE(code->width(), ArticoloQuantita::codiceWidth - 8) << "window " << width;
        delete block;
    }
}

TEST_F(ArticoloQuantitaTest, AnUnknownBarcodeOffersTheAddButtonOnlyWithTheRightToEditArticles) {
    for (const bool right : {false, true}) {
        openParams(right);
        ArticoloQuantita* block = show(std::nullopt, QStringLiteral("8009999"));
        const QStringList shown = texts(block);
        EXPECT_TRUE(shown.contains(QStringLiteral("8009999")));
        EXPECT_TRUE(shown.contains(QStringLiteral("Articolo non trovato")));
        // The barcode and the band appear with either right; the button alone depends on it, so
        // its presence must equal the flag.
        EXPECT_EQ(addButton(block) != nullptr, right) << "articoli_edit " << right;
        delete block;
        Params::close();
        company.db().execute("DELETE FROM Params");
    }
}

TEST_F(ArticoloQuantitaTest, WithoutABarcodeOnlyTheNotFoundBandShows) {
    // The right to edit is granted, so the missing barcode is the only reason left for the cell to
    // be absent. A nullptr from findChild means the cell was not built at all, not merely hidden.
    openParams(true);
    ArticoloQuantita* block = show(std::nullopt, QString());
    EXPECT_EQ(block->findChild<QWidget*>("barcodeCell"), nullptr);
    EXPECT_TRUE(texts(block).contains(QStringLiteral("Articolo non trovato")));
}

TEST_F(ArticoloQuantitaTest, ThePadsEnterConfirmsTheEditor) {
    ArticoloQuantita* block = show(std::nullopt, QString());
    Clock::setNowForTests(std::nullopt);
    // The keys go to the focus widget, or to the window if nothing has the focus. The pad is not
    // called directly, so the whole way from the keyboard to the entry is covered.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QTest::keyClick(target, '4');
    QTest::qWait(100);
    QTest::keyClick(target, Qt::Key_Return);
    EXPECT_EQ(value.value(), QStringLiteral("4"));
    // Enter has to confirm exactly once and must leave the entry at "4".
    EXPECT_EQ(confirmations, 1);
    EXPECT_NE(block->pad(), nullptr);
}
