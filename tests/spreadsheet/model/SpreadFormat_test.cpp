/*
 * Checks Format's printf-like placeholders, its indexed arguments, and width and text precision
 * counted in characters. It also checks that floats print with a point under any locale, and that
 * EConvertError is raised for mismatched, missing or unknown placeholders. A last test checks that
 * ESpreadsheet errors keep their message through the exception hierarchy.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "SpreadErrors.h"
#include "SpreadFormat.h"

using namespace spreadsheet::model;

TEST(SpreadFormat, PlaceholdersOfTheMessages) {
    EXPECT_EQ(Format("Duplicate worksheet \"%s\".", "Plan"), "Duplicate worksheet \"Plan\".");
    EXPECT_EQ(Format("%s%s%s%d:%s", "$", "A", "", 10, "B"), "$A10:B");
    // %x prints upper-case hex, and %.2x pads to two digits but never truncates, so 0x1234 stays
    // "1234".
    EXPECT_EQ(Format("00%.2x%.2x%.2x", 255, 0, 10), "00FF000A");
    EXPECT_EQ(Format("#%.2x", 0x1234), "#1234");
    EXPECT_EQ(Format("Palette index %d", -5), "Palette index -5");
    EXPECT_EQ(Format("%u", 4294967295u), "4294967295");
    EXPECT_EQ(Format("%x", -1), "FFFFFFFF");
    EXPECT_EQ(Format("100%%"), "100%");
    EXPECT_EQ(Format("%.3d", 7), "007");
    EXPECT_EQ(Format("%.3d", -7), "-007");
}

TEST(SpreadFormat, IndexedArgumentsContinueAfterTheIndex) {
    // After %0:s the plain %s takes the next argument, 1, giving "b a b".
    EXPECT_EQ(Format("%1:s %0:s %s", "a", "b"), "b a b");
    EXPECT_EQ(Format("%0:s-%0:s", "x"), "x-x");
}

TEST(SpreadFormat, WidthAndTextPrecisionCountCharacters) {
    EXPECT_EQ(Format("[%5d]", 42), "[   42]");
    EXPECT_EQ(Format("[%-5s]", "ab"), "[ab   ]");
    // Widths count characters, not bytes: "çã" is two characters, so two spaces pad it to four.
    EXPECT_EQ(Format("[%4s]", "çã"), "[  çã]");
    EXPECT_EQ(Format("%.2s", "çãb"), "çã");
}

TEST(SpreadFormat, FloatsAlwaysUseAPoint) {
    // A comma locale must not leak into the package's numbers.
    const char* old = std::setlocale(LC_NUMERIC, "pt_BR.UTF-8");
    struct Case { const char* pattern; double value; const char* expected; };
    const Case cases[] = {
        {"%g", 10, "10"},
        {"%g", 0.5, "0.5"},
        {"%g", 0.7, "0.69999999999999996"},
        {"%g", 0.7 * 25.4 / 25.4, "0.69999999999999996"},
        {"%g", 0.787401575 * 25.4 / 25.4, "0.78740157499999996"},
        {"%g", 1e20, "1e+20"},
        {"%g", -0.25, "-0.25"},
        {"%.2f", 13.134, "13.13"},
        {"%.2f", 15, "15.00"},
        {"%f", 2.5, "2.50"},
        {"%.0f", 99.5, "100"},
        {"%.1f", 10, "10.0"},
        {"%.3g", 3.14159, "3.14"},
    };
    for (const Case& c : cases) EXPECT_EQ(Format(c.pattern, c.value), c.expected) << c.pattern;
    EXPECT_EQ(Format("%g", 3), "3");
    if (old) std::setlocale(LC_NUMERIC, "C");
}

TEST(SpreadFormat, MismatchedOrMissingArgumentsRaise) {
    EXPECT_THROW(Format("%d", "text"), runtime::EConvertError);
    EXPECT_THROW(Format("%s", 5), runtime::EConvertError);
    EXPECT_THROW(Format("%d %d", 5), runtime::EConvertError);
    EXPECT_THROW(Format("%q", 5), runtime::EConvertError);
    // A lone % at the end has no conversion letter.
    EXPECT_THROW(Format("50%"), runtime::EConvertError);
    EXPECT_THROW(Format("%d", 1.5), runtime::EConvertError);
}

TEST(SpreadErrors, HierarchyCarriesTheMessage) {
    try {
        throw ESpreadsheetWriter("Unit not supported.");
    } catch (const ESpreadsheet& e) {
        EXPECT_STREQ(e.what(), "Unit not supported.");
        const runtime::Exception& base = e;
        EXPECT_EQ(base.Message(), "Unit not supported.");
    }
    static_assert(std::is_base_of_v<ESpreadsheet, ESpreadsheetReader>);
}
