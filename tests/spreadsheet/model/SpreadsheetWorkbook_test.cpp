// The workbook: creation defaults, the export's road through it, sheet names,
// the active sheet, events, the error log and the document properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Spreadsheet.h"
#include "SpreadsheetTestSupport.h"

using namespace spreadsheet::model;

namespace {


}  // namespace

// A new workbook has no sheets and no active sheet. It has four built-in fonts: 0 is the default,
// 1 is the underlined blue link font, 2 is bold and 3 is italic. It has one cell format, index 0,
// which uses no fields, points at font 0, has no number format and is locked.
TEST(WorkbookCreation, DefaultsOfANewWorkbook) {
    TsWorkbook book;
    EXPECT_EQ(book.FormatId, -1);
    EXPECT_EQ(book.Units, TsSizeUnits::suMillimeters);
    EXPECT_EQ(book.Options.Raw(), 0u);
    EXPECT_EQ(book.Protection.Raw(), 0u);
    EXPECT_FALSE(book.IsProtected());
    EXPECT_EQ(book.IOState, TsWorkbookIOState::iosIdle);
    EXPECT_EQ(book.WorksheetCount(), 0);
    EXPECT_EQ(book.ActiveWorksheet, nullptr);
    EXPECT_EQ(book.NumFormatCount(), 0);
    EXPECT_EQ(book.CellFormatCount(), 1);
    EXPECT_EQ(book.ConditionalFormatCount(), 0);
    EXPECT_EQ(book.EmbeddedObjCount(), 0);
    EXPECT_TRUE(book.ErrorLog.empty());
    EXPECT_TRUE(book.MetaData->IsEmpty());
    // The four lock counters are checked together as a sum of zero.
    EXPECT_EQ(book.CalcLock + book.FormulaLock + book.NotificationLock + book.RenameLock, 0);

    struct Expected {
        TsFontStyles style;
        TsColor color;
    };
    // Indexed like FontAt(i): the style and colour each built-in font must have.
    const Expected fonts[] = {{{}, scBlack},
                              {{TsFontStyle::fsbUnderline}, scBlue},
                              {{TsFontStyle::fsbBold}, scBlack},
                              {{TsFontStyle::fsbItalic}, scBlack}};
    ASSERT_EQ(book.FontCount(), 4);
    EXPECT_EQ(book.BuiltinFontCount, 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TsFont* font = book.FontAt(i);
        EXPECT_EQ(font->FontName, "Arial");
        EXPECT_FLOAT_EQ(font->Size, 10);
        EXPECT_EQ(font->Style, fonts[i].style);
        EXPECT_EQ(font->Color, fonts[i].color);
        EXPECT_EQ(font->Position, TsFontVertPosition::fvpNormal);
    }
    EXPECT_EQ(book.DefaultFont(), book.FontAt(0));
    EXPECT_EQ(book.LinkFont(), book.FontAt(1));
    // Indices outside 0 to 3 give nullptr rather than an error.
    EXPECT_EQ(book.FontAt(4), nullptr);
    EXPECT_EQ(book.FontAt(-1), nullptr);

    const TsCellFormat& format0 = *book.GetPointerToCellFormat(0);
    EXPECT_EQ(format0.UsedFormattingFields.Raw(), 0u);
    EXPECT_EQ(format0.FontIndex, 0);
    EXPECT_EQ(format0.NumberFormatIndex, -1);
    EXPECT_EQ(format0.Protection, TsCellProtections{TsCellProtection::cpLockCell});
}

// The workbook copies the run-time format settings when it is built. The globals are restored
// right after construction, so later tests see them unchanged even if an expectation fails. The
// book still shows the changed values, which proves it holds its own copy.
TEST(WorkbookCreation, FormatSettingsAreTheRunTimeOnes) {
    const runtime::TFormatSettings saved = runtime::FormatSettings();
    runtime::FormatSettings().DecimalSeparator = ',';
    runtime::FormatSettings().ShortDateFormat = "dd.mm.yyyy";
    TsWorkbook book;
    runtime::FormatSettings() = saved;
    EXPECT_EQ(book.FormatSettings.DecimalSeparator, ',');
    EXPECT_EQ(book.FormatSettings.ShortDateFormat, "dd.mm.yyyy");
}

// What the grid export does: one sheet, text cells, a bold header sharing one
// built-in font and one added cell format.
TEST(WorkbookExportRoad, SheetTextCellsAndBoldHeader) {
    TsWorkbook book;
    // The first sheet becomes the active one, with its active cell at row 0, column 0.
    TsWorksheet* sheet = book.NewWorksheet("Dados_Exportados", false);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(book.WorksheetCount(), 1);
    EXPECT_EQ(book.ActiveWorksheet, sheet);
    EXPECT_EQ(sheet->Name, "Dados_Exportados");
    EXPECT_EQ(sheet->Workbook, &book);
    EXPECT_EQ(sheet->ActiveCellRow, 0u);
    EXPECT_EQ(sheet->ActiveCellCol, 0u);

    const std::vector<std::string> header{"CFOP", "Valor Total (R$)", "Descrição"};
    for (std::uint32_t col = 0; col < header.size(); ++col) {
        TCell* cell = sheet->SetTextAt(0, col, header[col]);
        // SetFontStyleAt returns font index 2, the built-in bold font, instead of adding a font.
        // All three header cells share the one new cell format, index 1.
        EXPECT_EQ(sheet->SetFontStyleAt(0, col, TsFontStyles{TsFontStyle::fsbBold}), 2);
        EXPECT_EQ(cell->FormatIndex, 1);
    }
    // Body cells stay on format 0. "1234,50" is stored as text, not parsed as a number.
    sheet->SetTextAt(1, 0, "5102");
    sheet->SetTextAt(1, 1, "1234,50");

    EXPECT_EQ(book.FontCount(), 4);
    EXPECT_EQ(book.CellFormatCount(), 2);
    const TsCellFormat& bold = *book.GetPointerToCellFormat(1);
    EXPECT_EQ(bold.UsedFormattingFields, TsUsedFormattingFields{TsUsedFormattingField::uffFont});
    EXPECT_EQ(bold.FontIndex, 2);

    const TCell* body = sheet->LookupCell(1, 1);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->ContentType, TCellContentType::cctUTF8String);
    EXPECT_EQ(body->TextValue, "1234,50");
    EXPECT_EQ(body->FormatIndex, 0);
    EXPECT_TRUE(body->RichText.empty());
    EXPECT_EQ(sheet->CellTextAt(0, 2), "Descrição");
    // There are 5 cells: three in the header and two in the body. The used range is rows 0 to 1
    // and columns 0 to 2.
    EXPECT_EQ(sheet->CellCount(), 5u);
    EXPECT_EQ(sheet->FirstUsedRow(), 0u);
    EXPECT_EQ(sheet->LastUsedRow(), 1u);
    EXPECT_EQ(sheet->LastUsedColumn(), 2u);

    // The writer walks every cell in row order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;
    // EnumerateAll yields cells row by row and left to right within a row.
    for (TCell* cell : sheet->Cells.EnumerateAll()) seen.emplace_back(cell->Row, cell->Col);
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected{
        {0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}};
    EXPECT_EQ(seen, expected);
}

// ---------------------------------------------------------------------------
// Sheet names

TEST(WorkbookSheetNames, RefusedNames) {
    struct Case {
        std::string name;
        std::string message;
    };
    std::vector<Case> cases{{"", "\"\" is not a valid worksheet name."}};
    for (char forbidden : std::string("*/:?[\\]"))
        cases.push_back({std::string("Plan") + forbidden + "1",
                         "\"Plan" + std::string(1, forbidden) + "1\" is not a valid worksheet name."});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TsWorkbook book;
        EXPECT_EQ(MessageOf([&] { book.NewWorksheet(c.name, false); }), c.message);
        EXPECT_EQ(MessageOf([&] { book.NewWorksheet(c.name, true); }), c.message);
        EXPECT_EQ(book.WorksheetCount(), 0);
        EXPECT_EQ(book.ActiveWorksheet, nullptr);
    }
}

// A name stands in parts and formulas as it is, so text XML cannot hold (a
// control character, a NUL byte, a byte that is not UTF-8) is refused where
// the name is set: by NewWorksheet and by Rename, which keeps the old name.
TEST(WorkbookSheetNames, TextXmlCannotHoldIsRefusedWhereTheNameIsSet) {
    // The message quotes the name, a byte that is not UTF-8 written escaped.
    const std::pair<std::string, std::string> bad[] = {
        {"x\x01y", "x\x01y"}, {std::string("x\0y", 3), std::string("x\0y", 3)}, {"x\xFFy", "x\\xFFy"}, {"x\x1Fy", "x\x1Fy"}};
    // For each bad name, NewWorksheet refuses it. Then Rename on a good sheet refuses it as well,
    // keeps "Dados" and fires no rename event.
    for (const auto& [name, quoted] : bad) {
        // Traces the code of the second byte, the one that makes the name invalid.
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(name[1])));
        const std::string message = "\"" + quoted + "\" is not a valid worksheet name.";
        TsWorkbook book;
        EXPECT_EQ(MessageOf([&] { book.NewWorksheet(name, true); }), message);
        EXPECT_EQ(book.WorksheetCount(), 0);
        TsWorksheet* sheet = book.NewWorksheet("Dados", false);
        int renames = 0;
        book.OnWorksheetRenamed = [&](TsWorkbook*, TsWorksheet*) { ++renames; };
        EXPECT_EQ(MessageOf([&] { sheet->Rename(name); }), message);
        EXPECT_EQ(sheet->Name, "Dados");
        EXPECT_EQ(renames, 0);
    }
    // Tab, line feed and carriage return are text XML holds.
    TsWorkbook book;
    // A tab is accepted by NewWorksheet and a line feed by Rename.
    TsWorksheet* sheet = book.NewWorksheet("a\tb", false);
    sheet->Rename("c\nd");
    EXPECT_EQ(sheet->Name, "c\nd");
}

// Names clash regardless of letter case. With false, a clash throws. With true, a number is
// appended: "PLAN" skips "Plan" and "Plan1", which are taken, and becomes "PLAN2". The sheets end
// up at indices 0 Dados_Exportados, 1 dados_exportados1, 2 Plan, 3 Plan1, 4 PLAN2 and 5 Ação Été.
TEST(WorkbookSheetNames, TakenNamesInAnyLetterCase) {
    TsWorkbook book;
    book.NewWorksheet("Dados_Exportados", false);
    EXPECT_EQ(MessageOf([&] { book.NewWorksheet("dados_exportados", false); }),
              "Duplicate worksheet \"dados_exportados\".");
    EXPECT_EQ(book.WorksheetCount(), 1);
    EXPECT_EQ(book.NewWorksheet("dados_exportados", true)->Name, "dados_exportados1");

    book.NewWorksheet("Plan", false);
    EXPECT_EQ(book.NewWorksheet("Plan", true)->Name, "Plan1");
    EXPECT_EQ(book.NewWorksheet("PLAN", true)->Name, "PLAN2");

    // Letter case beyond ASCII counts as well, in FindWorksheet only.
    book.NewWorksheet("Ação Été", false);
    // NewWorksheet's duplicate check folds non-ASCII letters too.
    EXPECT_EQ(MessageOf([&] { book.NewWorksheet("AÇÃO ÉTÉ", false); }),
              "Duplicate worksheet \"AÇÃO ÉTÉ\".");
    EXPECT_EQ(book.FindWorksheet("ação été"), book.WorksheetAt(5));
    // WorksheetIndexOfName folds only ASCII letters. "AÇÃO ÉTÉ" differs in Ç, Ã and É and is not
    // found. "açãO ÉTé" differs only in O and T and matches index 5.
    EXPECT_EQ(book.WorksheetIndexOfName("AÇÃO ÉTÉ"), -1);
    EXPECT_EQ(book.WorksheetIndexOfName("açãO ÉTé"), 5);
    EXPECT_EQ(book.WorksheetIndexOfName("plan1"), 3);
    EXPECT_EQ(book.FindWorksheet("Planilha"), nullptr);

    // Long names are the writer's business.
    const std::string longName(40, 'x');
    // A 40-character name is accepted. Adding sheets never moves the active sheet off the first
    // one.
    EXPECT_EQ(book.NewWorksheet(longName, false)->Name, longName);
    EXPECT_EQ(book.ActiveWorksheet, book.WorksheetAt(0));
    EXPECT_EQ(book.WorksheetAt(book.WorksheetCount() - 1)->Name, longName);
}

// FindWorksheet compares with full Unicode case folding. The final sigma matches Σ and full-width
// letters fold, but ß does not match SS. An asked name with a byte that is not UTF-8 matches
// nothing, and a prefix is not a match.
TEST(WorkbookSheetNames, UnicodeLetterCase) {
    struct Case {
        std::string stored, asked;
        bool found;
    };
    const Case cases[] = {
        {"Łódź", "ŁÓDŹ", true},          {"Αθήνα", "ΑΘΉΝΑ", true},
        {"Москва", "МОСКВА", true},      {"Ελλάς", "ΕΛΛΆΣ", true},  // final sigma
        {"Straße", "STRASSE", false},    {"Ärger", "ärger", true},
        // A stored name is well-formed UTF-8; an asked one need not be.
        {"Plan", "Plan\xFE", false},     {"Plan\xC3\xBF", "Plan\xFF", false},
        {"Ｗｉｄｅ", "ｗｉｄｅ", true},    {"Ab", "Abc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        TsWorkbook book;
        TsWorksheet* sheet = book.NewWorksheet(c.stored, false);
        EXPECT_EQ(book.FindWorksheet(c.asked), c.found ? sheet : nullptr);
    }
}

// WorksheetAt gives nullptr outside 0 to count-1. SelectSheet fires OnWorksheetSelected on every
// call, including nullptr. A sheet of another workbook is refused with an error and leaves the
// active sheet as it was.
TEST(WorkbookSheets, PositionsAndSelection) {
    TsWorkbook book;
    TsWorksheet* first = book.NewWorksheet("A", false);
    TsWorksheet* second = book.NewWorksheet("B", false);
    EXPECT_EQ(book.WorksheetAt(-1), nullptr);
    EXPECT_EQ(book.WorksheetAt(2), nullptr);
    EXPECT_EQ(book.FirstWorksheet(), first);
    EXPECT_EQ(book.WorksheetPosition(second), 1);
    EXPECT_EQ(second->SheetIndex(), 1);
    EXPECT_EQ(book.ActiveWorksheet, first);

    std::vector<TsWorksheet*> selected;
    book.OnWorksheetSelected = [&](TsWorkbook*, TsWorksheet* sheet) { selected.push_back(sheet); };
    book.SelectSheet(second);
    book.SelectSheet(nullptr);
    EXPECT_EQ(book.ActiveWorksheet, nullptr);
    EXPECT_EQ(selected, (std::vector<TsWorksheet*>{second, nullptr}));

    TsWorkbook other;
    TsWorksheet* foreign = other.NewWorksheet("A", false);
    EXPECT_EQ(MessageOf([&] { book.SelectSheet(foreign); }),
              "[TsWorkbook.SelectSheet] Worksheet does not belong to the workbook");
    EXPECT_EQ(book.ActiveWorksheet, nullptr);
    EXPECT_EQ(book.WorksheetPosition(foreign), -1);
}

// Added and renamed events fire only on a real change, outside a save and with notifications
// allowed. Renaming to the same name, renaming while iosWriting and renaming under
// NotificationLock fire nothing, though the name still changes. Destroying the book fires no
// removal event.
TEST(WorkbookSheets, EventsAndLocks) {
    std::vector<std::string> events;
    {
        TsWorkbook book;
        book.OnWorksheetAdded = [&](TsWorkbook*, TsWorksheet* s) { events.push_back("added " + s->Name); };
        book.OnWorksheetRenamed = [&](TsWorkbook*, TsWorksheet* s) { events.push_back("renamed " + s->Name); };
        book.OnWorksheetsRemoved = [&](TsWorkbook*, int index) {
            events.push_back("removed " + std::to_string(index));
        };
        TsWorksheet* sheet = book.NewWorksheet("A", false);
        EXPECT_EQ(book.NotificationLock, 0);
        EXPECT_EQ(book.RenameLock, 0);
        sheet->Rename("A");  // the same name: nothing
        sheet->Rename("B");
        book.IOState = TsWorkbookIOState::iosWriting;
        sheet->Rename("C");  // renamed quietly while a save runs
        book.IOState = TsWorkbookIOState::iosIdle;
        EXPECT_EQ(sheet->Name, "C");
        {
            // TsCounterLock keeps NotificationLock raised for this block only, as
            // NotificationsAllowed shows inside and after it.
            TsCounterLock lock(book.NotificationLock);
            sheet->Rename("D");
            EXPECT_FALSE(book.NotificationsAllowed());
        }
        EXPECT_TRUE(book.NotificationsAllowed());
        book.NewWorksheet("E", false);
        EXPECT_EQ(book.WorksheetCount(), 2);
        // Freeing the workbook below fires no removal event.
    }
    EXPECT_EQ(events, (std::vector<std::string>{"added A", "renamed B", "added E"}));

    TsWorkbook book;
    int removedIndex = 0;
    book.OnWorksheetsRemoved = [&](TsWorkbook*, int index) { removedIndex = index; };
    book.NewWorksheet("A", false);
    // DropAllWorksheets reports the removal with index -1 and clears the active sheet.
    book.DropAllWorksheets();
    EXPECT_EQ(removedIndex, -1);
    EXPECT_EQ(book.WorksheetCount(), 0);
    EXPECT_EQ(book.ActiveWorksheet, nullptr);
}

// SetProtected, ChangeTabColor with a new colour and ChangeBiDiMode each fire OnWorksheetChanged,
// 3 in all; the repeated colour fires none. Changes made while reading or between
// LockNotifications and UnlockNotifications fire nothing.
TEST(WorkbookSheets, WorksheetChangedIsSilentWhileReadingOrLocked) {
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("A", false);
    int changes = 0;
    book.OnWorksheetChanged = [&](TsWorkbook*, TsWorksheet*) { ++changes; };
    sheet->SetProtected(true);
    EXPECT_TRUE(sheet->IsProtected());
    sheet->ChangeTabColor(scRed);
    sheet->ChangeTabColor(scRed);  // unchanged: no event
    sheet->ChangeBiDiMode(TsBiDiMode::bdRTL);
    EXPECT_EQ(changes, 3);
    book.IOState = TsWorkbookIOState::iosReading;
    sheet->SetProtected(false);
    book.IOState = TsWorkbookIOState::iosIdle;
    book.LockNotifications();
    sheet->SetProtected(true);
    book.UnlockNotifications();
    EXPECT_EQ(changes, 3);
}

// ResetForReading rebuilds the four built-in fonts from the name and size given to SetDefaultFont,
// so font 3 is the italic font in that face. It drops the extra font, the added cell format, the
// sheets, the log, the metadata and the password hash.
TEST(WorkbookReset, ResetForReadingKeepsOnlyTheDefaults) {
    TsWorkbook book;
    book.SetDefaultFont("Calibri", 11);
    TsWorksheet* sheet = book.NewWorksheet("A", false);
    sheet->SetCellFont(sheet->ObtainCell(0, 0), "Courier", 12, {}, scRed);
    book.AddLogMessage("old");
    book.MetaData->Title = "t";
    book.CryptoInfo.PasswordHash = "x";
    // Five fonts: the four built-in ones plus the one SetCellFont added, along with a second cell
    // format.
    ASSERT_EQ(book.FontCount(), 5);
    ASSERT_EQ(book.CellFormatCount(), 2);

    book.ResetForReading();
    EXPECT_EQ(book.FontCount(), 4);
    EXPECT_EQ(book.FontAt(3)->FontName, "Calibri");
    EXPECT_FLOAT_EQ(book.FontAt(3)->Size, 11);
    EXPECT_EQ(book.FontAt(3)->Style, TsFontStyles{TsFontStyle::fsbItalic});
    EXPECT_EQ(book.WorksheetCount(), 0);
    EXPECT_EQ(book.CellFormatCount(), 1);
    EXPECT_TRUE(book.ErrorLog.empty());
    EXPECT_TRUE(book.MetaData->IsEmpty());
    EXPECT_TRUE(book.CryptoInfo.PasswordHash.empty());
}

// ---------------------------------------------------------------------------
// Error log and document properties

TEST(WorkbookErrorLog, EntriesAndText) {
    // LogText puts each entry on its own line ending with '\n', and an empty log gives "".
    // AddLogMessageFmt takes printf-style formats and also indexed ones: "%1:s-%0:s" puts the
    // second argument first, giving "b-a".
    TsWorkbook book;
    EXPECT_EQ(book.LogText(), "");
    book.AddLogMessage("first");
    book.AddLogMessageFmt("Row %d of \"%s\" cut", 7, "Plan1");
    book.AddLogMessageFmt("%1:s-%0:s", "a", "b");
    EXPECT_EQ(book.ErrorLog.size(), 3u);
    EXPECT_EQ(book.LogText(), "first\nRow 7 of \"Plan1\" cut\nb-a\n");
}

// Lines longer than the block they would start, also the first one and one
// longer than the largest block, come back whole, as do the lines after them.
TEST(WorkbookErrorLog, LinesLongerThanABlockComeBackWhole) {
    // Each list is the line lengths of one run. Each line is a single letter repeated, and the
    // letter changes from line to line, so a line cut short or merged with its neighbour would not
    // compare equal.
    const std::vector<std::vector<std::size_t>> runs = {
        {3000, 1},
        {1000, 30, 2000, 5000, 1},
        {70000, 2, 200000, 3},
    };
    for (const auto& lengths : runs) {
        TsWorkbook book;
        std::vector<std::string> lines;
        for (const std::size_t length : lengths) {
            lines.emplace_back(length, static_cast<char>('a' + lines.size() % 26));
            book.AddLogMessage(lines.back());
        }
        // EXPECT_TRUE keeps gtest from printing both vectors of very long lines on failure. The
        // first length names the run.
        EXPECT_TRUE(book.ErrorLog == lines) << lengths.front();
    }
}

// SetAuthorsText splits only at ';', keeping spaces and empty pieces, so AuthorsText returns the
// same text. SetCustomProperty stores "name=value" and returns its index. A name equal ignoring
// case replaces the value in place and keeps the first spelling, so "filial" turns "Filial=SP"
// into "Filial=RJ". Clear empties every field, including ModifiedAt and Keywords.
TEST(WorkbookMetaData, AuthorsCustomPropertiesAndEmptiness) {
    TsMetaData meta;
    EXPECT_TRUE(meta.IsEmpty());
    meta.SetAuthorsText("Ana Souza; Bruno;;Carla ");
    EXPECT_EQ(meta.Authors, (std::vector<std::string>{"Ana Souza", " Bruno", "", "Carla "}));
    EXPECT_EQ(meta.AuthorsText(), "Ana Souza; Bruno;;Carla ");
    meta.SetAuthorsText("");
    EXPECT_TRUE(meta.Authors.empty());

    EXPECT_EQ(meta.SetCustomProperty("Filial", "SP"), 0);
    EXPECT_EQ(meta.SetCustomProperty("Lote", "7"), 1);
    EXPECT_EQ(meta.SetCustomProperty("Filial", "SP"), 0);
    EXPECT_EQ(meta.SetCustomProperty("filial", "RJ"), 0);
    EXPECT_EQ(meta.Custom, (std::vector<std::string>{"Filial=RJ", "Lote=7"}));
    EXPECT_FALSE(meta.IsEmpty());

    meta.ModifiedAt = 45000;
    meta.Keywords.push_back("nfe");
    meta.Clear();
    EXPECT_TRUE(meta.IsEmpty());
}

// ---------------------------------------------------------------------------
// Embedded pictures

TEST(WorkbookEmbeddedObjects, LoadInWorkbookUnitsOrLogTheUnknownFormat) {
    TsWorkbook book;
    // A PNG header of 96 by 48 pixels, no resolution chunk: 1 by 0.5 inches.
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // Appends v as four bytes, most significant first.
    const auto be32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xFF);
    };
    be32(13);
    png += "IHDR";
    be32(96);
    be32(48);
    png += std::string("\x08\x02\x00\x00\x00", 5);
    be32(0);
    TMemoryStream stream;
    stream.WriteText(png);

    // The picture gets index 0, and its size is in the workbook's millimetres: 96 px is 25.4 mm
    // and 48 px is 12.7 mm. EmbeddedObjectIndexOf matches names with their case, so "LOGO.png"
    // gives -1.
    EXPECT_EQ(book.LoadEmbeddedObject(stream, "logo.png"), 0);
    ASSERT_EQ(book.EmbeddedObjCount(), 1);
    EXPECT_NEAR(book.EmbeddedObjAt(0)->ImageWidth, 25.4, 1e-9);
    EXPECT_NEAR(book.EmbeddedObjAt(0)->ImageHeight, 12.7, 1e-9);
    EXPECT_EQ(book.EmbeddedObjectIndexOf("logo.png"), 0);
    EXPECT_EQ(book.EmbeddedObjectIndexOf("LOGO.png"), -1);
    EXPECT_EQ(book.EmbeddedObjAt(1), nullptr);

    TMemoryStream text;
    text.WriteText("not a picture at all");
    // An unrecognised format returns -1, adds nothing and logs one line.
    EXPECT_EQ(book.LoadEmbeddedObject(text, "notes.txt"), -1);
    EXPECT_EQ(book.EmbeddedObjCount(), 1);
    EXPECT_EQ(book.LogText(), "Image format not supported.\n");

    // Loading a picture into the workbook does not place it on any sheet.
    EXPECT_FALSE(book.AnySheetHasImages());
    book.DropAllEmbeddedObjects();
    EXPECT_EQ(book.EmbeddedObjCount(), 0);

    TsWorksheet* sheet = book.NewWorksheet("A", false);
    // The first conditional format gets index 0 and belongs to sheet A.
    EXPECT_EQ(book.ConditionalFormats->AddDataBarRule(sheet, TsCellRange{0, 0, 9, 0}, scBlue,
                                                      vkMin, 0, vkMax, 0),
              0);
    EXPECT_EQ(book.ConditionalFormatCount(), 1);
    EXPECT_EQ(book.ConditionalFormatAt(0)->Worksheet, sheet);
    EXPECT_EQ(book.ConditionalFormatAt(1), nullptr);
    EXPECT_EQ(book.ConditionalFormatAt(-1), nullptr);
    // Conditional formats go with their sheets, never pointing at a freed one.
    book.ConditionalFormats->push_back(
        std::make_unique<TsConditionalFormat>(nullptr, TsCellRange{0, 0, 0, 0}));
    book.ResetForReading();
    ASSERT_EQ(book.ConditionalFormatCount(), 1);
    EXPECT_EQ(book.ConditionalFormatAt(0)->Worksheet, nullptr);
}
