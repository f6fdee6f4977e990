/*
 * Checks how a migration script is cut into statements: a line that begins with a slash ends a
 * statement, and lines that are comments are dropped.
 */
#include "data/DatabaseMigration.h"

#include <gtest/gtest.h>

namespace {
struct ScriptCase {
    const char* name;
    QString script;
    QStringList statements;
};

// googletest finds this overload by argument type and uses it to show a parameter in its messages,
// where it would otherwise print raw bytes.
void PrintTo(const ScriptCase& script, std::ostream* os) {
    *os << script.name;
}

class ScriptFormatTest : public ::testing::TestWithParam<ScriptCase> {};
} // namespace

TEST_P(ScriptFormatTest, CutsStatements) {
    EXPECT_EQ(DatabaseMigration::statements(GetParam().script), GetParam().statements);
}

// Each expected statement keeps its line breaks, the last one included. In "SELECT 1\n /\n/\n" the
// indented slash stays as text and only the one in the first column cuts.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptFormatTest,
    ::testing::Values(
        ScriptCase{"MultiLineStatementRunsAsOne",
                   "CREATE TABLE T (\n  a TEXT\n)\n/\n",
                   {"CREATE TABLE T (\n  a TEXT\n)\n"}},
        ScriptCase{"SlashAfterOnlyCommentsRunsNothing", "-- first\n   -- indented\n/\n", {}},
        ScriptCase{"CommentsInsideAStatementAreDropped", "SELECT 1\n  -- note\n,2\n/\n", {"SELECT 1\n,2\n"}},
        ScriptCase{"BlankBeforeSlashDoesNotEndAStatement", "SELECT 1\n /\n/\n", {"SELECT 1\n /\n"}},
        ScriptCase{"TextAfterLastSlashNeverRuns", "SELECT 1\n/\nSELECT 2\n", {"SELECT 1\n"}},
        ScriptCase{
            "RestOfTheSlashLineIsIgnored", "SELECT 1\n/ SELECT 2\nSELECT 3\n/", {"SELECT 1\n", "SELECT 3\n"}},
        ScriptCase{"LeadingBlanksAndCarriageReturnsAreKept", "  SELECT 1\r\n/\r\n", {"  SELECT 1\r\n"}},
        ScriptCase{"BlankStatementsAreSkipped", "\n  \n/\n/\nSELECT 1\n/\n", {"SELECT 1\n"}},
        ScriptCase{"EmptyScript", "", {}}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return info.param.name; });
