#include "CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One decoder serves the import's file-name check and the spreadsheet's name
// comparison: what it accepts and refuses, and that a refusal leaves the position.
TEST(Utf8Next, DecodesWellFormedCharactersAndRefusesEverythingElse) {
    struct {
        std::string text;
        bool ok;
        char32_t codePoint;
        std::size_t length;
    } cases[] = {
        {"A", true, U'A', 1},
        {"\xC3\xA7", true, U'\u00E7', 2},
        {"\xE2\x82\xAC", true, U'\u20AC', 3},
        {"\xF0\x9F\x98\x80", true, U'\U0001F600', 4},
        {"\xF4\x8F\xBF\xBF", true, U'\U0010FFFF', 4},
        {"\x80", false, 0, 0},                  // stray continuation
        {"\xC0\x80", false, 0, 0},              // overlong
        {"\xE0\x80\x80", false, 0, 0},          // overlong
        {"\xF0\x80\x80\x80", false, 0, 0},      // overlong
        {"\xED\xA0\x80", false, 0, 0},          // surrogate
        {"\xF4\x90\x80\x80", false, 0, 0},      // beyond U+10FFFF
        {"\xE2\x82", false, 0, 0},              // cut
        {"\xC3(", false, 0, 0},                 // continuation missing
        {"\xFF", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::size_t pos = 0;
        char32_t cp = 0;
        EXPECT_EQ(runtime::Utf8Next(c.text, pos, cp), c.ok);
        EXPECT_EQ(pos, c.length);
        if (c.ok) {
            EXPECT_EQ(cp, c.codePoint);
        }
        EXPECT_EQ(runtime::Utf8Valido(c.text), c.ok);
    }
    EXPECT_TRUE(runtime::Utf8Valido("Relatório de notas"));
    EXPECT_FALSE(runtime::Utf8Valido("Relat\xF3rio"));  // Windows-1252
}

}  // namespace
