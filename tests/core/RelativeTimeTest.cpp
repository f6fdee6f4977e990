/*
 * Table-driven check of the Italian phrases RelativeTime gives for the distance between two
 * moments. The current time is passed in as a fixed value, so results don't depend on the clock.
 */
#include "core/RelativeTime.h"

#include <gtest/gtest.h>

namespace {
struct Case {
    qint64 secondsAgo;
    const char* expected;
};

class RelativeTimeTest : public ::testing::TestWithParam<Case> {};
} // namespace

TEST_P(RelativeTimeTest, DescribesTheDistanceFromNowInItalian) {
    const QDateTime now(QDate(2024, 3, 15), QTime(12, 0));
    // The sign is flipped: a positive count lies in the past, and -600 is ten minutes after now.
    EXPECT_EQ(RelativeTime::format(now.addSecs(-GetParam().secondsAgo), now),
              QString::fromUtf8(GetParam().expected));
}

// Some values fall short of the unit they expect: 50 minutes already reads as an hour and 362 days
// as a year.
INSTANTIATE_TEST_SUITE_P(Distances, RelativeTimeTest,
                         ::testing::Values(Case{-600, "adesso"}, Case{0, "un momento fa"},
                                           Case{44, "un momento fa"}, Case{60, "un minuto fa"},
                                           Case{5 * 60, "5 minuti fa"}, Case{50 * 60, "un'ora fa"},
                                           Case{3 * 3600, "3 ore fa"}, Case{24 * 3600, "un giorno fa"},
                                           Case{3 * 86400, "3 giorni fa"}, Case{45 * 86400, "un mese fa"},
                                           Case{200 * 86400, "6 mesi fa"}, Case{362 * 86400, "un anno fa"},
                                           Case{800 * 86400, "2 anni fa"}));
