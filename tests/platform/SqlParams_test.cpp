/*
 * Checks that ParseSqlParams replaces each colon-prefixed name with "?" and lists the names in
 * order, leaving colons untouched inside single- or double-quoted text and in line or block
 * comments.
 */
#include "SqlParams.h"

#include <gtest/gtest.h>

namespace {

struct TCase {
    const char* Sql;
    const char* Text;
    std::vector<std::string> Markers;
};

TEST(SqlParams, MarkersOnlyOutsideQuotesAndComments) {
    // A repeated name gives one marker per use, an unterminated literal keeps the rest of the text
    // as is, and a colon before a blank is no marker.
    const TCase cases[] = {
        {"SELECT * FROM T WHERE A = :a", "SELECT * FROM T WHERE A = ?", {"a"}},
        {"VALUES (:num, :ser,:cfop, :MONO)", "VALUES (?, ?,?, ?)", {"num", "ser", "cfop", "MONO"}},
        {"SELECT ':x' FROM T WHERE B = :y", "SELECT ':x' FROM T WHERE B = ?", {"y"}},
        {"SELECT 'it''s :x' , :y", "SELECT 'it''s :x' , ?", {"y"}},
        {"SELECT \"A:B\" FROM T", "SELECT \"A:B\" FROM T", {}},
        {"SELECT 1 -- :x\n, :y", "SELECT 1 -- :x\n, ?", {"y"}},
        {"SELECT /* :x */ :y", "SELECT /* :x */ ?", {"y"}},
        {"A BETWEEN :d AND :d", "A BETWEEN ? AND ?", {"d", "d"}},
        {"SELECT 'unterminated :x", "SELECT 'unterminated :x", {}},
        {"x = : y", "x = : y", {}},
    };
    for (const auto& c : cases) {
        const auto parsed = platform::ParseSqlParams(c.Sql);
        EXPECT_EQ(parsed.Text, c.Text) << c.Sql;
        EXPECT_EQ(parsed.Markers, c.Markers) << c.Sql;
    }
}

}  // namespace
