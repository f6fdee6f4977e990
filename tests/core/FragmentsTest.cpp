/*
 * Checks a memo that keeps the parts of a screen between builds. A part is found by its place in
 * the order of fragment calls, and its builder runs again only when its keys differ from those of
 * the last build. Every new build must therefore start with resetCursor, which returns to the
 * first place. Parts can be nested, but the inner keys must all occur among the outer ones, since
 * otherwise a change of an inner key could go unseen behind an unchanged outer part.
 */
#include "core/Fragments.h"

#include <gtest/gtest.h>

namespace {
using Keys = QVariantList;

// A screen state whose build wraps parts in fragments and counts how often each part is built.
class MemoScreen {
public:
    // The label gets the number of builds so far, counting this one, so the returned text tells
    // which build made it. Getting row1 twice means that the second call returned the kept part.
    QString part(const Keys& keys, const QString& label) {
        return memo.fragment(keys, [&](const std::optional<QString>& previous, const Keys& previousKeys) {
            builds << label;
            lastPrevious = previous;
            lastPreviousKeys = previousKeys;
            return label + QString::number(builds.size());
        });
    }
    // Without this the next fragment call would go on to a further place instead of finding the
    // first part again.
    void beginBuild() { memo.resetCursor(); }

    Fragments<QString> memo;
    QStringList builds;
    std::optional<QString> lastPrevious;
    Keys lastPreviousKeys;
};
// The text of the error that `build` throws.
std::string errorOf(const std::function<void()>& build) {
    // Only logic errors are turned into text. Any other exception passes through and fails the
    // test.
    try {
        build();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "no error";
}
} // namespace

TEST(Fragments, EqualKeysReturnThePartBuiltBefore) {
    MemoScreen screen;
    screen.beginBuild();
    const QString first = screen.part({1, "a"}, "row");
    screen.beginBuild();
    const QString second = screen.part({1.0, QString("a")}, "row"); // numbers compare by value

    EXPECT_EQ(first, "row1");
    EXPECT_EQ(second, "row1");
    EXPECT_EQ(screen.builds, QStringList{"row"});
    EXPECT_FALSE(screen.lastPrevious.has_value());
    EXPECT_EQ(screen.lastPreviousKeys, (Keys{1, "a"})) << "a new part sees its own keys as the previous ones";
}

TEST(Fragments, ChangedKeysRebuildWithThePreviousPartAndKeys) {
    MemoScreen screen;
    screen.beginBuild();
    screen.part({1}, "row");
    screen.beginBuild();
    // The lists share their first key but differ in length, which is enough to count as changed.
    EXPECT_EQ(screen.part({1, 2}, "row"), "row2");
    EXPECT_EQ(screen.lastPrevious, "row1");
    EXPECT_EQ(screen.lastPreviousKeys, Keys{1});
}

TEST(Fragments, PartsAreMatchedByCallOrderAndNeverForgotten) {
    MemoScreen screen;
    screen.beginBuild();
    screen.part({"a"}, "x");
    screen.part({"b"}, "y");
    screen.beginBuild();
    screen.part({"a"}, "x");
    screen.beginBuild(); // a shorter build keeps the second part
    screen.part({"a"}, "x");
    screen.part({"b"}, "y");
    // The number is 3 because x and y were each built once in all three rounds.
    EXPECT_EQ(screen.part({"c"}, "z"), "z3");
    EXPECT_FALSE(screen.lastPrevious.has_value()) << "a third part is new";
    EXPECT_EQ(screen.builds, (QStringList{"x", "y", "z"}));
}

TEST(Fragments, NestedPartsRebuildOnlyWithTheirOwnKeys) {
    Fragments<QString> memo;
    int innerBuilds = 0;
    // The outer keys include the inner key, as the nesting rule demands, so a changed inner key
    // also rebuilds the outer part that contains it.
    auto build = [&](int outerKey, int innerKey) {
        memo.resetCursor();
        return memo.fragment({outerKey, innerKey}, [&](const std::optional<QString>&, const Keys&) {
            const QString inner = memo.fragment({innerKey}, [&](const std::optional<QString>&, const Keys&) {
                ++innerBuilds;
                return QStringLiteral("inner%1").arg(innerKey);
            });
            return QStringLiteral("outer%1/").arg(outerKey) + inner;
        });
    };
    EXPECT_EQ(build(1, 7), "outer1/inner7");
    // The outer key goes from 1 to 2, so the outer builder runs and asks for the inner part again.
    // That one still has key 7 and comes back without a build.
    EXPECT_EQ(build(2, 7), "outer2/inner7");
    EXPECT_EQ(innerBuilds, 1) << "the inner part's keys did not change";
    EXPECT_EQ(build(2, 8), "outer2/inner8");
    EXPECT_EQ(innerBuilds, 2);
}

TEST(Fragments, NestedKeysOutsideTheOuterKeysFail) {
    Fragments<QString> memo;
    auto nested = [&](const Keys& outerKeys, const Keys& innerKeys) {
        memo.resetCursor();
        return memo.fragment(outerKeys, [&](const std::optional<QString>&, const Keys&) {
            return memo.fragment(innerKeys,
                                 [](const std::optional<QString>&, const Keys&) { return QString("in"); });
        });
    };
    EXPECT_EQ(nested({1, "a"}, {}), "in") << "an empty key list is always a subset";
    // The outer part was built before, so its value is shown.
    EXPECT_EQ(errorOf([&] {
                  // The changed outer keys make the outer builder run again, which is what brings
                  // the inner call about. The message lists the new outer keys, not the kept ones.
                  nested({1, "b"}, {"a", 3});
              }),
              "Fragment's keys must be a subset of its outer fragment's keys.\n"
              "Received keys: [a, 3], outer in fragment's keys: [1, b].");
}

TEST(Fragments, NestingErrorWhileTheOuterPartIsFirstBuilt) {
    Fragments<QString> memo;
    // No outer part is kept yet, so the message words the outer fragment differently from the case
    // above. It is compared letter by letter.
    const auto build = [&] {
        memo.fragment({1}, [&](const std::optional<QString>&, const Keys&) {
            return memo.fragment({2}, [](const std::optional<QString>&, const Keys&) { return QString(); });
        });
    };
    EXPECT_EQ(errorOf(build), "Fragment's keys must be a subset of its outer fragment's keys.\n"
                              "Received keys: [2], outer initalizing fragment's keys: [1].");
}

TEST(Fragments, AFailedBuildIsTriedAgainAndLeavesTheLevelsIntact) {
    Fragments<QString> memo;
    bool fail = true;
    auto builder = [&](const std::optional<QString>&, const Keys&) {
        if (fail)
            throw std::runtime_error("build failed");
        return QString("ok");
    };
    EXPECT_THROW(memo.fragment({1}, builder), std::runtime_error);

    fail = false;
    // Returns to the place of the failed part, so that the same part is tried again and not a
    // second one.
    memo.resetCursor();
    EXPECT_EQ(memo.fragment({1}, builder), "ok") << "same keys, but nothing was built yet";
    // Still at the top level: a key outside {1} is no nesting error.
    EXPECT_EQ(memo.fragment({5}, builder), "ok");
}
