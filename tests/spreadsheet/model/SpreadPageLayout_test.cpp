/*
 * Checks a worksheet's page layout. It covers defaults, index checks on headers, footers and print
 * ranges, and splitting header or footer text at &L, &C and &R into sections and joining them
 * back. It also covers &G image codes, print ranges, repeated rows and columns, scaling options,
 * and Assign. Errors are read back through a local helper that returns the ESpreadsheet message.
 */
#include <gtest/gtest.h>

#include "SpreadErrors.h"
#include "SpreadPageLayout.h"

using namespace spreadsheet::model;

namespace {

template <typename F>
std::string MessageOf(F f) {
    try {
        f();
    } catch (const ESpreadsheet& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(SpreadPageLayout, Defaults) {
    TsPageLayout layout(nullptr);
    EXPECT_FALSE(layout.HasHeader());
    EXPECT_FALSE(layout.HasFooter());
    EXPECT_FALSE(layout.HasHeaderFooterImages());
    EXPECT_EQ(layout.PrintRangeCount(), 0);
    EXPECT_FALSE(layout.HasRepeatedCols());
    EXPECT_FALSE(layout.HasRepeatedRows());
    EXPECT_DOUBLE_EQ(layout.LeftMargin, 17.78);
    EXPECT_DOUBLE_EQ(layout.RightMargin, 17.78);
    EXPECT_NEAR(layout.TopMargin, 20.000000005, 1e-12);
    EXPECT_NEAR(layout.BottomMargin, 20.000000005, 1e-12);
    EXPECT_DOUBLE_EQ(layout.HeaderMargin, 7.62);
    EXPECT_DOUBLE_EQ(layout.FooterMargin, 7.62);
    // 210 by 297 matches the A4 size in millimetres.
    EXPECT_EQ(layout.PageWidth, 210.0);
    EXPECT_EQ(layout.PageHeight, 297.0);
    EXPECT_EQ(layout.Orientation, spoPortrait);
    EXPECT_EQ(layout.StartPageNumber, 1);
    EXPECT_EQ(layout.ScalingFactor, 100);
    EXPECT_EQ(layout.Copies, 1);
    EXPECT_TRUE(layout.Options.Empty());
    EXPECT_EQ(layout.HeaderImageIndex(hfsRight), -1);
}

TEST(SpreadPageLayout, IndexesOutsideTheListsRaise) {
    TsPageLayout layout(nullptr);
    // The header and footer lists accept indexes 0 to 2, so 3 and -1 raise. Any print range index
    // raises while the list is empty.
    EXPECT_EQ(MessageOf([&] { layout.GetHeaders(3); }), "[TsPageLayout.GetHeaders] Illegal index.");
    EXPECT_EQ(MessageOf([&] { layout.GetFooters(-1); }), "[TsPageLayout.GetFooters] Illegal index.");
    EXPECT_EQ(MessageOf([&] { layout.GetPrintRange(0); }),
              "[TsPageLayout.GetPrintRange] Illegal index.");
    EXPECT_EQ(MessageOf([&] { layout.SetHeaders(3, "x"); }),
              "[TsPageLayout.SetHeaders] Illegal index.");
    layout.SetFooters(2, "even");
    EXPECT_EQ(layout.GetFooters(2), "even");
    EXPECT_TRUE(layout.HasFooter());
}

TEST(SpreadPageLayout, SplitAndJoinSections) {
    struct Case { const char* text; const char* left; const char* center; const char* right; };
    const Case cases[] = {
        {"&LLeft&CCenter&RRight", "Left", "Center", "Right"},
        {"Page &P", "", "", ""},
        {"&Cx", "", "x", ""},
        {"&lLeft&rRight", "Left", "", "Right"},
        {"&LA&&B&CC", "A&&B", "C", ""},
        {"&RRight&LLeft", "", "", "Right&LLeft"},  // out of order: left cut to nothing
        {"", "", "", ""},
        {"&L", "", "", ""},
    };
    // Section codes are read in either case. Text before the first code, or text with no code,
    // falls in no section, and && stays literal. Once &R is reached, the rest belongs to the right
    // section, including a later &L.
    for (const Case& c : cases) {
        std::string left, center, right;
        TsPageLayout::SplitSections(c.text, left, center, right);
        EXPECT_EQ(left, c.left) << c.text;
        EXPECT_EQ(center, c.center) << c.text;
        EXPECT_EQ(right, c.right) << c.text;
    }
    // Empty sections are left out, and a center section alone is written with no &C code.
    EXPECT_EQ(TsPageLayout::JoinSections("", "abc", ""), "abc");
    EXPECT_EQ(TsPageLayout::JoinSections("a", "", "b"), "&La&Rb");
    EXPECT_EQ(TsPageLayout::JoinSections("a", "b", "c"), "&La&Cb&Rc");
}

TEST(SpreadPageLayout, HeaderAndFooterImages) {
    TsPageLayout layout(nullptr);
    layout.SetHeaders(1, "&LTitle");
    // Adding an image appends &G to that section of the chosen header. Adding the same image again
    // does not add a second code.
    layout.AddHeaderImage(1, hfsLeft, 0);
    EXPECT_EQ(layout.GetHeaders(1), "&LTitle&G");
    EXPECT_EQ(layout.HeaderImageIndex(hfsLeft), 0);
    EXPECT_TRUE(layout.HasHeaderFooterImages());
    layout.AddHeaderImage(1, hfsLeft, 0);
    EXPECT_EQ(layout.GetHeaders(1), "&LTitle&G");

    // An image alone in the center of an empty footer is written as a bare &G, the same way a lone
    // center is joined.
    layout.AddFooterImage(0, hfsCenter, 2);
    EXPECT_EQ(layout.GetFooters(0), "&G");
    layout.SetFooters(2, "&L&\"Arial,Bold\"&12&KFF0000x&C&G&R&G");
    layout.SetHeaders(0, "&L&G&Cdate &D");
    std::string headerCodes, footerCodes;
    // Each output has one character per section (left, center, right), taken over all headers or
    // all footers. A blank means no section of that kind holds &G.
    layout.ImagePlacementCodes(headerCodes, footerCodes);
    EXPECT_EQ(headerCodes, "x  ");
    EXPECT_EQ(footerCodes, " xR");
    // Only an upper-case &G outside && counts, so after these texts no header section has an
    // image.
    layout.SetHeaders(0, "&&G &g &lG");  // no image codes: a literal "&", lower case
    layout.SetHeaders(1, "");
    layout.ImagePlacementCodes(headerCodes, footerCodes);
    EXPECT_EQ(headerCodes, "   ");
}

TEST(SpreadPageLayout, RangesScalingAndAssign) {
    TsPageLayout layout(nullptr);
    // The corners are reordered, so rows 5 and 1 with columns 3 and 0 are stored as {1, 0, 5, 3}.
    // The return value is the new range's index.
    EXPECT_EQ(layout.AddPrintRange(5, 3, 1, 0), 0);
    EXPECT_EQ(layout.GetPrintRange(0), (TsCellRange{1, 0, 5, 3}));
    EXPECT_EQ(layout.AddPrintRange(0, 0, 0, 0), 1);
    // Repeated rows are also put in order, so 4 and 2 become {2, 4}. RowColNone as the second
    // column is stored as given.
    layout.SetRepeatedRows(4, 2);
    EXPECT_EQ(layout.RepeatedRows, (TsRowColRange{2, 4}));
    EXPECT_TRUE(layout.HasRepeatedRows());
    layout.SetRepeatedCols(1, RowColNone);
    EXPECT_EQ(layout.RepeatedCols, (TsRowColRange{1, RowColNone}));

    layout.SetFitWidthToPages(1);
    EXPECT_TRUE(layout.Options.Contains(poFitPages));
    // A scaling factor and fit-to-pages exclude each other: setting the factor clears poFitPages,
    // and either fit count sets it again.
    layout.SetScalingFactor(80);
    EXPECT_FALSE(layout.Options.Contains(poFitPages));
    layout.SetFitHeightToPages(2);
    EXPECT_TRUE(layout.Options.Contains(poFitPages));
    layout.SetStartPageNumber(3);
    EXPECT_TRUE(layout.Options.Contains(poUseStartPageNumber));
    layout.SetHeaders(1, "&CHead");

    // Assign must keep the copy's own worksheet, so a distinct address that is only compared is
    // enough.
    auto* sheet = reinterpret_cast<TsWorksheet*>(0x10);
    TsPageLayout copy(sheet);
    copy.Assign(layout);
    EXPECT_EQ(copy.Worksheet, sheet);
    EXPECT_EQ(copy.PrintRanges, layout.PrintRanges);
    EXPECT_EQ(copy.GetHeaders(1), "&CHead");
    EXPECT_EQ(copy.ScalingFactor, 80);
    EXPECT_EQ(copy.Options, layout.Options);
    layout.AddPrintRange(9, 9, 9, 9);
    layout.SetHeaders(1, "changed");
    // Later changes to the source's print ranges and headers do not reach the copy.
    EXPECT_EQ(copy.PrintRangeCount(), 2);  // an independent copy
    EXPECT_EQ(copy.GetHeaders(1), "&CHead");
}
