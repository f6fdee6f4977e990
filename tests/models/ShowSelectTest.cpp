/*
 * Checks the showSelect functions, which ask a view context to open a selection list and turn the
 * picked record into their own type. ScriptedViewContext stands in for the user: answers are
 * queued in selectAnswers before the call, and each request is logged in selections with its type,
 * filters and mode. Answers are used in order, one for each call, so they must be queued in the
 * order of the calls.
 */
#include "data/Progressivi.h"
#include "models/CausaliMag.h"
#include "models/Lotti.h"
#include "models/Marche.h"
#include "models/Pagamenti.h"
#include "models/Reports.h"
#include "support/ScriptedViewContext.h"
#include "support/WaitForTask.h"

#include <gtest/gtest.h>

namespace {
Marche marca(const QString& codice) {
    Marche record;
    record.codice = codice;
    record.descrizione = QStringLiteral("Marca ") + codice;
    return record;
}
} // namespace

TEST(ShowSelectTest, LottiAsksForTheArticleLotsWithTheNoLotEntryAndGivesThePickedLot) {
    ScriptedViewContext context;
    Lotti picked;
    picked.articolo = QStringLiteral("A1");
    picked.codice = QStringLiteral("L-2");
    context.selectAnswers.emplace_back(picked);

    const auto lotto = waitForTask(Lotti::showSelect(context, QStringLiteral("A1")));
    ASSERT_TRUE(lotto);
    EXPECT_EQ(lotto->codice, QStringLiteral("L-2"));
    ASSERT_EQ(context.selections.size(), 1u);
    EXPECT_EQ(context.selections[0].type, SelectionType::SELECT_TYPE_LOTTI);
    EXPECT_TRUE(context.selections[0].isForSelect);
    // The article narrows the list to its own lots, and addEmptyLotto asks for the entry that
    // stands for no lot.
    const QVariantMap expected{{QStringLiteral("articolo"), QStringLiteral("A1")},
                               {QStringLiteral("addEmptyLotto"), true}};
    EXPECT_EQ(context.selections[0].additiveFilters, expected);
}

TEST(ShowSelectTest, ADismissedSheetOrARecordOfAnotherKindGivesNothing) {
    ScriptedViewContext context;
    // The first answer is empty, like a closed sheet; the second holds a Marche where a Lotti is
    // expected. Both give an empty result, so callers cannot tell the two apart.
    context.selectAnswers.emplace_back();
    context.selectAnswers.emplace_back(marca(QStringLiteral("001")));
    EXPECT_FALSE(waitForTask(Lotti::showSelect(context, QStringLiteral("A1"))));
    EXPECT_FALSE(waitForTask(Lotti::showSelect(context, QStringLiteral("A1"))));
}

TEST(ShowSelectTest, EachTableOpensItsOwnListAndTheCountersAreOpenedForBrowsing) {
    ScriptedViewContext context;
    // The helper has to be called before the next statement, whose local variable marca hides it
    // for the rest of the test.
    context.selectAnswers.emplace_back(marca(QStringLiteral("007")));
    const auto marca = waitForTask(Marche::showSelect(context));
    ASSERT_TRUE(marca);
    EXPECT_EQ(marca->codice, QStringLiteral("007"));
    // No answers are queued for these three calls; what matters is the request each one logs.
    waitForTask(Pagamenti::showSelect(context));
    waitForTask(Reports::showSelect(context));
    waitForTask(Progressivi::showSelect(context));
    ASSERT_EQ(context.selections.size(), 4u);
    EXPECT_EQ(context.selections[0].type, SelectionType::SELECT_TYPE_MARCA);
    EXPECT_EQ(context.selections[1].type, SelectionType::SELECT_TYPE_PAGAMENTI);
    EXPECT_EQ(context.selections[2].type, SelectionType::SELECT_TYPE_REPORTS);
    EXPECT_EQ(context.selections[3].type, SelectionType::SELECT_TYPE_PROGRESSIVI);
    EXPECT_FALSE(context.selections[3].isForSelect);
}

TEST(ShowSelectTest, CausaliMagPassesTheCallersFiltersAndGivesThePickedReason) {
    ScriptedViewContext context;
    CausaliMag picked;
    picked.codice = QStringLiteral("V01");
    context.selectAnswers.emplace_back(picked);
    context.selectAnswers.emplace_back(marca(QStringLiteral("001")));
    const QVariantMap filters{{QStringLiteral("flagCF"), QStringLiteral("C")}};

    const auto causale = waitForTask(CausaliMag::showSelect(context, filters));
    ASSERT_TRUE(causale);
    EXPECT_EQ(causale->codice, QStringLiteral("V01"));
    // The second answer is a Marche, so nothing is returned, but the request is still logged,
    // which makes two selections.
    EXPECT_FALSE(waitForTask(CausaliMag::showSelect(context, filters)));
    ASSERT_EQ(context.selections.size(), 2u);
    EXPECT_EQ(context.selections[0].type, SelectionType::SELECT_TYPE_CAUSALI_MAG);
    EXPECT_EQ(context.selections[0].additiveFilters, filters);
}
