/*
 * Checks two pages opened from an article: the picture zoom and the notes. The zoom tests put rows
 * in the Images table and let openZoom() wait until the page has settled on a pager, a message or
 * an error. The notes test builds its page directly and reads both the text and the titles
 * published through the scaffold bloc.
 */
#include "ArticoliFixture.h"
#include "screens/articoli/ArticoliImagesPager.h"
#include "screens/articoli/ArticoliNoteFragment.h"
#include "screens/articoli/ZoomFragment.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "support/TestEnvironment.h"
#include "widgets/ContentErrorWidget.h"
#include "widgets/ContentInfoWidget.h"
#include "widgets/PagerDots.h"

#include <QLabel>

namespace {
class ArticoliPagesTest : public ArticoliFixture {
protected:
    void SetUp() override { loadParams(); }

    // haveImages is set whatever the Images table holds, so the tests can tell the article's flag
    // from the pictures really found.
    static Articoli articolo() {
        Articoli a("A");
        a.descrizione = "Penna blu";
        a.haveImages = true;
        return a;
    }

    // A picture belongs to an article when classe is "ART" and chiave is the article's code;
    // changing either one makes it somebody else's.
    void picture(qint64 id, const QString& chiave, const QString& classe = "ART") {
        company.insert("Images", {{"id", id}, {"classe", classe}, {"chiave", chiave}, {"rv", "1"}});
    }

    ZoomFragment* openZoom() {
        auto* page = new ZoomFragment(articolo(), &window);
        window.resize(400, 700);
        page->resize(400, 700);
        window.show();
        page->show();
        // EXPECT is used because ASSERT needs a function returning void. On a timeout the page is
        // still returned, and the caller's own checks go on to fail.
        EXPECT_TRUE(processEventsUntil([page] {
            return page->pager() || page->findChild<ContentInfoWidget*>() ||
                   page->findChild<ContentErrorWidget*>();
        }));
        return page;
    }

    QWidget window;
};
} // namespace

TEST_F(ArticoliPagesTest, AnArticleFlaggedWithImagesButWithoutPicturesShowsNessunaImmagine) {
    // Pictures of another article or of another class are not this article's.
    picture(1, "B");
    picture(2, "A", "CAT");
    ZoomFragment* page = openZoom();
    auto* info = page->findChild<ContentInfoWidget*>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->message(), "Nessuna immagine");
    EXPECT_EQ(page->pager(), nullptr);
    EXPECT_EQ(page->findChild<QLabel*>("title")->text(), "Penna blu");
}

TEST_F(ArticoliPagesTest, OnePictureIsOnePageWithOneDot) {
    picture(7, "A");
    ArticoliImagesPager* pager = openZoom()->pager();
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(pager->count(), 1);
    // A single picture still gets its dots widget, holding one dot.
    ASSERT_NE(pager->dots(), nullptr);
    EXPECT_EQ(pager->dots()->count(), 1);
    EXPECT_EQ(pager->dots()->dotSize(), 8);
}

TEST_F(ArticoliPagesTest, TheNotePageOfAnArticleWithoutNotesIsEmptyUnderItsTitles) {
    // The bloc keeps a pointer to the frame, so the frame is declared first and destroyed last.
    Scaffold frame;
    ScaffoldBloc bloc{&frame};
    Articoli a = articolo();
    a.taglia = "M";
    a.colore = "Rosso";
    for (const QString& notes : {QString(), QStringLiteral("Consegna solo il lunedì")}) {
        a.informativa = notes;
        BaseFragment view;
        view.scaffoldBloc = &bloc;
        ArticoliNoteFragment page(a, view, &window);
        window.show();
        page.show();
        QLabel* label = nullptr;
        // The label is awaited by name, not by text, so an article with empty notes must still
        // create it.
        ASSERT_TRUE(processEventsUntil([&] { return (label = page.findChild<QLabel*>("informativa")); }));
        EXPECT_EQ(label->text(), notes);
        EXPECT_TRUE(processEventsUntil([&] { return bloc.provider().title == "Note"; }));
        // The subtitle joins description, size and colour with spaces.
        EXPECT_EQ(bloc.provider().subtitle, "Penna blu M Rosso");
    }
}
