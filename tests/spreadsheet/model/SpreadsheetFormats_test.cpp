// Fonts and cell formats: the built-in fonts, find-or-add, the per-cell
// readers and setters and their messages.
#include <gtest/gtest.h>

#include <string>

#include "SpreadUtils.h"
#include "Spreadsheet.h"

using namespace spreadsheet::model;

namespace {

// Each test starts from a fresh workbook with one sheet. The counts asserted below start from what
// such a workbook holds: four built-in fonts and one cell format.
struct FormatTest : ::testing::Test {
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("Plan1", false);
};

const TsFontStyles kBold{TsFontStyle::fsbBold};

}  // namespace

// SetFontStyleAt returns a font index. Bold Arial is built-in font 2, so all 1000 cells reuse it
// and share one added format, index 1, next to the default format 0.
TEST_F(FormatTest, AThousandBoldCellsShareOneFormatAndTheBuiltinBoldFont) {
    for (std::uint32_t i = 0; i < 1000; ++i) {
        sheet->SetTextAt(i / 10, i % 10, "x");
        ASSERT_EQ(sheet->SetFontStyleAt(i / 10, i % 10, kBold), 2);
    }
    EXPECT_EQ(book.CellFormatCount(), 2);
    EXPECT_EQ(book.FontCount(), 4);
    EXPECT_EQ(sheet->LookupCell(99, 9)->FormatIndex, 1);
    EXPECT_EQ(sheet->FontOfCell(sheet->LookupCell(50, 5)), book.FontAt(2));
}

// FindFont ignores letter case in the name only for plain letters: "ÁRIAL" with an accented letter
// does not match. It accepts sizes within a small tolerance, so 10.0005 matches 10 but 10.01 does
// not. "Arial Black" is a different name.
TEST_F(FormatTest, FindFontToleranceAndLetterCase) {
    struct Case {
        std::string name;
        float size;
        int expected;
    };
    const Case cases[] = {{"arial", 10.0005f, 2}, {"ARIAL", 10, 2}, {"Arial", 10.01f, -1},
                          {"Arial Black", 10, -1}, {"ÁRIAL", 10, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(book.FindFont(c.name, c.size, kBold, scBlack, TsFontVertPosition::fvpNormal),
                  c.expected);
    }
    // Colour and vertical position must match too.
    EXPECT_EQ(book.FindFont("Arial", 10, kBold, scRed), -1);
    EXPECT_EQ(book.FindFont("Arial", 10, {}, scBlack, TsFontVertPosition::fvpSubscript), -1);
    // AddFont never searches.
    EXPECT_EQ(book.AddFont("Arial", 10, kBold, scBlack), 4);
    // FindFont returns the first match, built-in font 2, even though an equal font now sits at
    // index 4.
    EXPECT_EQ(book.FindFont("Arial", 10, kBold, scBlack), 2);
}

TEST_F(FormatTest, FontCopiesTextsAndRedefinition) {
    // Font 1 is the underlined blue built-in. CopyOfFont returns a separate owned duplicate of it,
    // and null for an index past the list.
    auto copy = book.CopyOfFont(1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Style, TsFontStyles{TsFontStyle::fsbUnderline});
    EXPECT_EQ(copy->Color, scBlue);
    EXPECT_NE(copy.get(), book.FontAt(1));
    EXPECT_EQ(book.CopyOfFont(9), nullptr);
    // FontAsText agrees with FontDescription and gives an empty string for a missing index.
    EXPECT_EQ(book.FontAsText(2), FontDescription(book.FontAt(2)));
    EXPECT_NE(book.FontAsText(2).find("bold"), std::string::npos);
    EXPECT_EQ(book.FontAsText(9), "");

    // SetDefaultFont renames and resizes all four built-in fonts but keeps their styles and
    // colours. A font added afterwards is left as it is by later calls.
    book.SetDefaultFont("Calibri", 11);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(book.FontAt(i)->FontName, "Calibri");
        EXPECT_FLOAT_EQ(book.FontAt(i)->Size, 11);
    }
    EXPECT_EQ(book.FontAt(1)->Style, TsFontStyles{TsFontStyle::fsbUnderline});
    EXPECT_EQ(book.FontAt(1)->Color, scBlue);
    EXPECT_EQ(book.FontAt(3)->Style, TsFontStyles{TsFontStyle::fsbItalic});

    const int added = book.AddFont("Courier", 8, {}, scRed);
    book.SetDefaultFont("Verdana", 9);
    EXPECT_EQ(book.FontAt(added)->FontName, "Courier");
    // Redefinition works only within the built-in range: index 2 changes, while the added font
    // keeps its name.
    book.RedefineBuiltinFont(2, "Tahoma", 12, kBold, scGreen, TsFontVertPosition::fvpNormal);
    EXPECT_EQ(book.FontAt(2)->FontName, "Tahoma");
    book.RedefineBuiltinFont(added, "Tahoma", 12, kBold, scGreen, TsFontVertPosition::fvpNormal);
    EXPECT_EQ(book.FontAt(added)->FontName, "Courier");

    // After all fonts are dropped, InitBuiltinFonts rebuilds four, the first named Arial.
    book.DropAllFonts();
    EXPECT_EQ(book.FontCount(), 0);
    EXPECT_EQ(book.BuiltinFontCount, 0);
    book.InitBuiltinFonts();  // falls back on the creation font
    EXPECT_EQ(book.FontCount(), 4);
    EXPECT_EQ(book.FontAt(0)->FontName, "Arial");
}

TEST_F(FormatTest, FontStyleOfASuperscriptCellIsNormalPosition) {
    TCell* cell = sheet->ObtainCell(0, 0);
    // A red superscript Arial matches no built-in font, so it is appended as font 4.
    const int superscript =
        sheet->SetCellFont(cell, "Arial", 10, {}, scRed, TsFontVertPosition::fvpSuperscript);
    EXPECT_EQ(superscript, 4);
    // The new style is applied to the cell's current font with a normal position; the red colour
    // carries over.
    const int bold = sheet->SetFontStyleOfCell(cell, kBold);
    EXPECT_EQ(book.FontAt(bold)->Position, TsFontVertPosition::fvpNormal);
    EXPECT_EQ(book.FontAt(bold)->Color, scRed);
    // Both setters return -1 for a null cell.
    EXPECT_EQ(sheet->SetFontStyleOfCell(nullptr, kBold), -1);
    EXPECT_EQ(sheet->SetCellFont(nullptr, "Arial", 10, {}, scRed), -1);
}

// Font changes raise only OnCellFontChanged, once per call here, and never OnCellChanged.
TEST_F(FormatTest, FontEventsAreNotCellChanges) {
    int fontEvents = 0;
    int cellEvents = 0;
    sheet->OnCellFontChanged = [&](TsWorksheet*, std::uint32_t, std::uint32_t) { ++fontEvents; };
    sheet->OnCellChanged = [&](TsWorksheet*, std::uint32_t, std::uint32_t) { ++cellEvents; };
    sheet->SetFontStyleAt(0, 0, kBold);
    sheet->SetFontIndexOfCell(sheet->LookupCell(0, 0), 3);
    EXPECT_EQ(fontEvents, 2);
    EXPECT_EQ(cellEvents, 0);
    EXPECT_EQ(sheet->FontIndexOfCell(sheet->LookupCell(0, 0)), 3);
}

TEST_F(FormatTest, MessagesAndUnchangedStateAfterThem) {
    // The bold call creates the cell with format 1. The ternary turns an unexpected font index
    // into a null cell, which the assertion catches.
    TCell* cell = sheet->SetFontStyleAt(0, 0, kBold) == 2 ? sheet->LookupCell(0, 0) : nullptr;
    ASSERT_NE(cell, nullptr);
    // Runs an action that must throw ESpreadsheet with the given message, then checks that the
    // cell still uses format 1 and that no format was added, so a refused call leaves nothing half
    // done.
    const auto expectError = [&](auto action, const std::string& message) {
        try {
            action();
            ADD_FAILURE() << "no error for " << message;
        } catch (const ESpreadsheet& error) {
            EXPECT_EQ(error.Message(), message);
        }
        EXPECT_EQ(cell->FormatIndex, 1);
        EXPECT_EQ(book.CellFormatCount(), 2);
    };
    // Font indexes run from 0 to FontCount()-1, so FontCount() itself and -1 are refused.
    expectError([&] { sheet->SetFontIndexOfCell(cell, book.FontCount()); }, "Invalid font index");
    expectError([&] { sheet->SetFontIndexOfCell(cell, -1); }, "Invalid font index");
    // Only formats 0 and 1 exist, so index 2 is refused. A null cell with a bad index gets the
    // same message.
    expectError([&] { sheet->WriteCellFormat(cell, 2); },
                "[Worksheet.WriteCellFormat] Invalid cell format index.");
    expectError([&] { sheet->WriteCellFormat(nullptr, 5); },
                "[Worksheet.WriteCellFormat] Invalid cell format index.");
    sheet->SetFontIndexOfCell(nullptr, 99);  // no cell: nothing

    // A negative format index is not an error: the cell falls back to format 0.
    sheet->WriteCellFormat(cell, -3);
    EXPECT_EQ(cell->FormatIndex, 0);
    TsCellFormat format;
    format.HorAlignment = TsHorAlignment::haCenter;
    format.UsedFormattingFields.Include(TsUsedFormattingField::uffHorAlign);
    // A format record is found or added. This centred one is new, so it becomes index 2.
    sheet->WriteCellFormat(cell, format);
    EXPECT_EQ(cell->FormatIndex, 2);
    EXPECT_EQ(sheet->EffectiveCellFormatAt(0, 0)->HorAlignment, TsHorAlignment::haCenter);

    // Any index outside the list yields format 0 rather than an error, as long as the list is not
    // empty.
    EXPECT_EQ(book.GetPointerToCellFormat(-5), book.GetPointerToCellFormat(0));
    EXPECT_EQ(book.GetPointerToCellFormat(book.CellFormatCount()), book.GetPointerToCellFormat(0));
    TsCellFormat copy;
    book.CopyCellFormat(2, copy);
    EXPECT_EQ(copy.HorAlignment, TsHorAlignment::haCenter);

    // true keeps only the default format, while false drops every format. After that, even index 0
    // throws runtime::Exception.
    book.DropCellFormats(true);
    EXPECT_EQ(book.CellFormatCount(), 1);
    book.DropCellFormats(false);
    EXPECT_EQ(book.CellFormatCount(), 0);
    try {
        book.GetPointerToCellFormat(0);
        ADD_FAILURE() << "no error";
    } catch (const runtime::Exception& error) {
        EXPECT_EQ(error.Message(), "[TsWorkbook.GetPointerToCellFormat]: No format items.");
    }
}

TEST_F(FormatTest, ReadersOfOneCell) {
    // Readers given a null cell return defaults: the default font, font index 0, a locked cell, no
    // used fields and format index 0.
    EXPECT_EQ(sheet->FontOfCell(nullptr), book.DefaultFont());
    EXPECT_EQ(sheet->FontIndexOfCell(nullptr), 0);
    EXPECT_EQ(sheet->ProtectionOf(nullptr), TsCellProtections{TsCellProtection::cpLockCell});
    EXPECT_EQ(sheet->UsedFormattingOf(nullptr).Raw(), 0u);
    EXPECT_EQ(sheet->EffectiveFormatIndex(nullptr), 0);

    TsCellFormat format;
    format.TextRotation = TsTextRotation::rtStacked;
    format.BiDiMode = TsBiDiMode::bdRTL;
    format.Border = TsCellBorders{TsCellBorder::cbNorth};
    format.BorderStyles[0] = TsCellBorderStyle{TsLineStyle::lsThick, scRed};
    TCell* cell = sheet->ObtainCell(1, 1);
    // Rotation, direction and border are set in the record, but none of them is flagged in
    // UsedFormattingFields yet.
    sheet->WriteCellFormat(cell, format);
    // Fields outside the used set read as their defaults.
    EXPECT_EQ(sheet->TextRotationOf(cell), TsTextRotation::trHorizontal);
    EXPECT_EQ(sheet->BiDiModeOf(cell), TsBiDiMode::bdDefault);
    EXPECT_TRUE(sheet->BordersOf(cell).Empty());
    // BorderStyleOf returns the stored style even though the border is not flagged as used. A null
    // cell gives a default style.
    EXPECT_EQ(sheet->BorderStyleOf(cell, TsCellBorder::cbNorth).LineStyle, TsLineStyle::lsThick);
    EXPECT_EQ(sheet->BorderStyleOf(nullptr, TsCellBorder::cbNorth), TsCellBorderStyle{});

    // Once the three fields are flagged, the same values read back.
    format.UsedFormattingFields = TsUsedFormattingFields{TsUsedFormattingField::uffTextRotation,
                                                         TsUsedFormattingField::uffBiDi,
                                                         TsUsedFormattingField::uffBorder};
    sheet->WriteCellFormat(cell, format);
    EXPECT_EQ(sheet->TextRotationOf(cell), TsTextRotation::rtStacked);
    EXPECT_EQ(sheet->BiDiModeOf(cell), TsBiDiMode::bdRTL);
    EXPECT_EQ(sheet->BordersOf(cell), TsCellBorders{TsCellBorder::cbNorth});

    // A cell of format 0 takes its row's format, else its column's.
    sheet->SetColFormatIndex(2, cell->FormatIndex);
    // (0,5) is created with format 0 before its column gets one. Its own index stays 0, while its
    // effective index follows the column.
    TCell* plain = sheet->ObtainCell(0, 5);
    sheet->SetColFormatIndex(5, cell->FormatIndex);
    EXPECT_EQ(plain->FormatIndex, 0);
    EXPECT_EQ(sheet->EffectiveFormatIndex(plain), cell->FormatIndex);
    EXPECT_EQ(sheet->EffectiveCellFormatAt(9, 2), book.GetPointerToCellFormat(cell->FormatIndex));
    EXPECT_EQ(sheet->CopyCellFormatOf(cell).TextRotation, TsTextRotation::rtStacked);
}

TEST_F(FormatTest, Backgrounds) {
    // A background colour alone becomes a solid fill whose foreground and background both take
    // that colour.
    TCell* cell = sheet->SetBackgroundColorAt(0, 0, scYellow);
    const TsCellFormat* format = sheet->EffectiveCellFormatAt(0, 0);
    EXPECT_TRUE(format->UsedFormattingFields.Contains(TsUsedFormattingField::uffBackground));
    EXPECT_EQ(format->Background.Style, TsFillStyle::fsSolidFill);
    EXPECT_EQ(format->Background.FgColor, scYellow);
    EXPECT_EQ(format->Background.BgColor, scYellow);

    // A solid fill with a transparent foreground takes the background colour.
    sheet->SetBackground(cell, TsFillStyle::fsSolidFill, scTransparent, scRed);
    format = sheet->EffectiveCellFormatAt(0, 0);
    EXPECT_EQ(format->Background.FgColor, scRed);
    EXPECT_EQ(format->Background.BgColor, scYellow);

    // A transparent colour removes the background from the used fields, and so does a non-solid
    // pattern whose colours are both transparent.
    sheet->SetBackgroundColor(cell, scTransparent);
    EXPECT_FALSE(sheet->UsedFormattingOf(cell).Contains(TsUsedFormattingField::uffBackground));
    sheet->SetBackground(cell, TsFillStyle::fsGray50, scTransparent, scTransparent);
    EXPECT_FALSE(sheet->UsedFormattingOf(cell).Contains(TsUsedFormattingField::uffBackground));
}

TEST(CellFormatRecords, RecordOperations) {
    TsCellFormat format;
    // The listed borders are switched on with one line style and colour, and uffBorder is flagged.
    SetFormatBorders(format, TsCellBorders{TsCellBorder::cbNorth, TsCellBorder::cbSouth}, scRed,
                     TsLineStyle::lsDouble);
    EXPECT_TRUE(format.UsedFormattingFields.Contains(TsUsedFormattingField::uffBorder));
    EXPECT_EQ(format.BorderStyles[static_cast<int>(TsCellBorder::cbSouth)],
              (TsCellBorderStyle{TsLineStyle::lsDouble, scRed}));
    // Passing scNotDefined or scTransparent removes the listed borders. uffBorder goes only once
    // no border remains.
    SetFormatBorders(format, TsCellBorders{TsCellBorder::cbNorth}, scNotDefined, TsLineStyle::lsThin);
    EXPECT_EQ(format.Border, TsCellBorders{TsCellBorder::cbSouth});
    EXPECT_TRUE(format.UsedFormattingFields.Contains(TsUsedFormattingField::uffBorder));
    SetFormatBorders(format, TsCellBorders{TsCellBorder::cbSouth}, scTransparent, TsLineStyle::lsThin);
    EXPECT_TRUE(format.Border.Empty());
    EXPECT_FALSE(format.UsedFormattingFields.Contains(TsUsedFormattingField::uffBorder));

    // SetFormatBackgroundColor makes a solid fill, and SetFormatFont sets the index and flags the
    // font as used.
    SetFormatBackgroundColor(format, scGreen);
    EXPECT_EQ(format.Background.Style, TsFillStyle::fsSolidFill);
    EXPECT_EQ(format.Background.BgColor, scGreen);
    SetFormatFont(format, 3);
    EXPECT_EQ(format.FontIndex, 3);
    EXPECT_TRUE(format.UsedFormattingFields.Contains(TsUsedFormattingField::uffFont));
}

TEST_F(FormatTest, CellFormatAsText) {
    // The default format renders as its number format alone.
    EXPECT_EQ(book.CellFormatAsText(0), "nfGeneral");
    TsCellFormat format;
    SetFormatFont(format, 2);
    SetFormatBackground(format, TsFillStyle::fsSolidFill, scRed, scWhite);
    format.HorAlignment = TsHorAlignment::haCenter;
    format.VertAlignment = TsVertAlignment::vaTop;
    format.BiDiMode = TsBiDiMode::bdRTL;
    format.UsedFormattingFields.Include(TsUsedFormattingField::uffHorAlign);
    format.UsedFormattingFields.Include(TsUsedFormattingField::uffVertAlign);
    format.UsedFormattingFields.Include(TsUsedFormattingField::uffWordWrap);
    format.UsedFormattingFields.Include(TsUsedFormattingField::uffBiDi);
    format.UsedFormattingFields.Include(TsUsedFormattingField::uffTextRotation);
    SetFormatBorders(format, TsCellBorders{TsCellBorder::cbWest, TsCellBorder::cbNorth}, scBlack,
                     TsLineStyle::lsThin);
    // The text follows a fixed order, not the order the fields were set in: font, background and
    // foreground colours with pattern, alignments, word wrap, number format, borders (north before
    // west), then direction. The flagged text rotation adds nothing to the text here.
    const int index = book.AddCellFormat(format);
    EXPECT_EQ(book.CellFormatAsText(index),
              "Font2; Bg white; Fg red; Pattern fsSolidFill; haCenter; vaTop; Word-wrap; "
              "nfGeneral; cbNorth+cbWest; bdRTL");
}
