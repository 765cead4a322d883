// Number, currency and date-time cells: their formats, display texts, the
// conversion of typed-in text and the refusals that leave a cell unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "SpreadNumFormat.h"
#include "Spreadsheet.h"
#include "SpreadsheetTestSupport.h"

using namespace spreadsheet::model;

namespace {

struct NumberTest : ::testing::Test {
    TsWorkbook book;
    TsWorksheet* sheet = nullptr;
    void SetUp() override {
        book.FormatSettings.DecimalSeparator = '.';
        book.FormatSettings.ThousandSeparator = ',';
        book.FormatSettings.DateSeparator = '/';
        book.FormatSettings.TimeSeparator = ':';
        book.FormatSettings.ShortDateFormat = "dd/mm/yyyy";
        book.FormatSettings.ShortTimeFormat = "hh:nn";
        book.FormatSettings.LongTimeFormat = "hh:nn:ss";
        book.FormatSettings.CurrencyString = "R$";
        book.FormatSettings.CurrencyFormat = 2;
        book.FormatSettings.NegCurrFormat = 9;
        sheet = book.NewWorksheet("Plan1", false);
    }
    const TsCellFormat& FormatOf(const TCell* cell) {
        return *book.GetPointerToCellFormat(cell->FormatIndex);
    }
    std::string NumberFormatTextOf(const TCell* cell) {
        const TsNumFormatParams* params = book.NumFormatParamsAt(FormatOf(cell).NumberFormatIndex);
        return params ? params->ComposeFormatString() : std::string("(none)");
    }
};


}  // namespace

TEST_F(NumberTest, NumbersWithKindsShareFormats) {
    TCell* plain = sheet->SetNumberAt(0, 0, 1234.5);
    EXPECT_EQ(plain->ContentType, TCellContentType::cctNumber);
    EXPECT_EQ(plain->FormatIndex, 0);
    EXPECT_EQ(sheet->CellText(plain), "1234.5");

    TCell* fixed = sheet->ObtainCell(1, 0);
    sheet->SetNumberWithKind(fixed, 1234.5, TsNumberFormat::nfFixedTh, 2, 1);
    EXPECT_EQ(sheet->CellText(fixed), "1,234.50");
    EXPECT_TRUE(FormatOf(fixed).UsedFormattingFields.Contains(TsUsedFormattingField::uffNumberFormat));
    EXPECT_EQ(FormatOf(fixed).NumberFormat, TsNumberFormat::nfFixedTh);
    TCell* again = sheet->ObtainCell(2, 0);
    sheet->SetNumberWithKind(again, 7, TsNumberFormat::nfFixedTh, 2, 1);
    EXPECT_EQ(again->FormatIndex, fixed->FormatIndex);
    EXPECT_EQ(book.NumFormatCount(), 1);

    TCell* fraction = sheet->ObtainCell(3, 0);
    sheet->SetNumberWithKind(fraction, 1.5, TsNumberFormat::nfFraction, 0, 1);
    EXPECT_EQ(NumberFormatTextOf(fraction), "# ?/?");
    sheet->SetNumberWithKind(fraction, 1.5, TsNumberFormat::nfFraction, 2, 1);
    EXPECT_EQ(NumberFormatTextOf(fraction), "# ?" "?/?" "?");

    sheet->SetNumberWithKind(fraction, 1.5, TsNumberFormat::nfGeneral, 2, 1);
    EXPECT_FALSE(FormatOf(fraction).UsedFormattingFields.Contains(TsUsedFormattingField::uffNumberFormat));
    EXPECT_EQ(fraction->FormatIndex, 0);
}

TEST_F(NumberTest, RefusedFormatsChangeNothing) {
    TCell* cell = sheet->SetNumberAt(0, 0, 5);
    const int formats = book.CellFormatCount();
    const int numFormats = book.NumFormatCount();
    const auto unchanged = [&] {
        EXPECT_EQ(cell->NumberValue, 5);
        EXPECT_EQ(cell->ContentType, TCellContentType::cctNumber);
        EXPECT_EQ(cell->FormatIndex, 0);
        EXPECT_EQ(book.CellFormatCount(), formats);
        EXPECT_EQ(book.NumFormatCount(), numFormats);
    };
    struct Case {
        std::function<void()> action;
        std::string message;
    };
    const Case cases[] = {
        {[&] { sheet->SetNumberWithKind(cell, 9, TsNumberFormat::nfCurrency); },
         "Trying to use an incompatible number format."},
        {[&] { sheet->SetNumberWithKind(nullptr, 9, TsNumberFormat::nfShortDate); },
         "Trying to use an incompatible number format."},
        {[&] { sheet->SetNumberWithFormatText(cell, 9, TsNumberFormat::nfCustom, "0.00\""); },
         "No valid number format string (0.00\")."},
        {[&] { sheet->SetNumberWithFormatText(cell, 9, TsNumberFormat::nfCustom, "dd/mm/yyyy"); },
         "Trying to use an incompatible number format."},
        {[&] { sheet->WriteCurrency(cell, 9, TsNumberFormat::nfFixed, "0.00"); },
         "[TsWorksheet.WriteCurrency] ANumFormat can only be nfCurrency or nfCurrencyRed"},
        {[&] { sheet->WriteCurrencyValue(cell, 9, TsNumberFormat::nfFixed); },
         "[TsWorksheet.WriteCurrency] ANumFormat can only be nfCurrency or nfCurrencyRed"},
        {[&] { sheet->SetDateTimeWithFormat(cell, 9, TsNumberFormat::nfCustom, "0.00"); },
         "Trying to use an incompatible date/time format (0.00)."},
        {[&] { sheet->SetDateTimeWithFormat(cell, 9, TsNumberFormat::nfCustom, "yyyy\""); },
         "No valid number format string (yyyy\")."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(MessageOf(c.action), c.message);
        unchanged();
    }

    sheet->SetNumberWithFormatText(cell, 0.25, TsNumberFormat::nfCustom, "0.0%");
    EXPECT_EQ(sheet->CellText(cell), "25.0%");
}

TEST_F(NumberTest, CurrencyCells) {
    TCell* cell = sheet->ObtainCell(0, 0);
    sheet->WriteCurrencyValue(cell, -1234.5);
    EXPECT_EQ(FormatOf(cell).NumberFormat, TsNumberFormat::nfCurrency);
    EXPECT_EQ(NumberFormatTextOf(cell),
              MakeCurrencyFormatString(TsNumberFormat::nfCurrency, book.FormatSettings));
    EXPECT_TRUE(CurrencySymbolExists("R$"));
    sheet->WriteCurrency(cell, 3, TsNumberFormat::nfCurrencyRed, "0.00 \"kg\"");
    EXPECT_EQ(sheet->CellText(cell), "3.00 kg");
}

TEST_F(NumberTest, DateTimeKindsAndTexts) {
    struct Case {
        double value;
        TsNumberFormat kind;
    };
    const Case cases[] = {{0.5, TsNumberFormat::nfLongTime},
                          {45000.0, TsNumberFormat::nfShortDate},
                          {45000.25, TsNumberFormat::nfGeneral}};
    std::uint32_t row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TCell* cell = sheet->ObtainCell(row++, 0);
        sheet->SetDateTimeWithFormat(cell, c.value, TsNumberFormat::nfGeneral);
        EXPECT_EQ(cell->ContentType, TCellContentType::cctDateTime);
        EXPECT_EQ(FormatOf(cell).NumberFormat, c.kind);
    }
    EXPECT_EQ(FormatOf(sheet->LookupCell(2, 0)).NumberFormatIndex, -1);
    EXPECT_EQ(sheet->CellTextAt(1, 0), "15/03/2023");
    EXPECT_EQ(sheet->CellTextAt(0, 0), "12:00:00");

    TCell* plain = sheet->SetDateTimeAt(5, 0, 45000.0);
    EXPECT_EQ(plain->FormatIndex, 0);
    EXPECT_EQ(sheet->CellText(plain), "15/03/2023");
    sheet->SetDateTimeInCell(plain, 45000.75);
    EXPECT_EQ(sheet->CellText(plain), "15/03/2023 18:00");
    sheet->SetDateTimeInCell(plain, 0.25);
    EXPECT_EQ(sheet->CellText(plain), "06:00:00");
    sheet->SetDateTimeInCell(plain, NAN);
    EXPECT_EQ(sheet->CellText(plain), "");

    TCell* custom = sheet->ObtainCell(6, 0);
    sheet->SetDateTimeWithFormat(custom, 45000.5, TsNumberFormat::nfCustom, "yyyy-mm-dd hh:nn");
    EXPECT_EQ(sheet->CellText(custom), "2023-03-15 12:00");
    EXPECT_EQ(FormatOf(custom).NumberFormat,
              TsNumFormatParser("yyyy-mm-dd hh:nn", book.FormatSettings).NumFormatKind());
}

TEST_F(NumberTest, NumberFormatOfACell) {
    TCell* cell = sheet->SetNumberAt(0, 0, 0.5);
    sheet->SetNumberFormat(cell, TsNumberFormat::nfPercentage);
    EXPECT_EQ(sheet->CellText(cell), "50.00%");

    // Text format and back: the value becomes its text, then the text a value.
    sheet->SetNumberFormat(cell, TsNumberFormat::nfText, "@");
    EXPECT_EQ(cell->ContentType, TCellContentType::cctUTF8String);
    EXPECT_EQ(cell->TextValue, "50.00%");
    sheet->SetNumberFormat(cell, TsNumberFormat::nfFixed, "0.00");
    EXPECT_EQ(cell->ContentType, TCellContentType::cctNumber);
    EXPECT_DOUBLE_EQ(cell->NumberValue, 0.5);

    sheet->SetNumberFormat(cell, TsNumberFormat::nfGeneral);
    EXPECT_EQ(cell->FormatIndex, 0);

    sheet->SetFractionFormat(cell, true, 2, 2);
    EXPECT_EQ(FormatOf(cell).NumberFormat, TsNumberFormat::nfFraction);
    EXPECT_EQ(NumberFormatTextOf(cell), MakeFractionFormatString(true, 2, 2));

    TsCellFormat format;
    format.UsedFormattingFields.Include(TsUsedFormattingField::uffNumberFormat);
    format.NumberFormatIndex = book.RegisterNumberFormat("0.000");
    EXPECT_EQ(book.CellFormatAsText(book.AddCellFormat(format)), "nfFixed (0.000)");
    EXPECT_EQ(book.RegisterNumberFormat(""), -1);
    EXPECT_EQ(book.RegisterNumberFormat("0.000"), format.NumberFormatIndex);
}

TEST_F(NumberTest, TypedInText) {
    struct Case {
        std::string text;
        TCellContentType type;
        double value;
        std::string display;
    };
    const Case cases[] = {
        {"12.5", TCellContentType::cctNumber, 12.5, "12.5"},
        {"12.5%", TCellContentType::cctNumber, 0.125, "12.50%"},
        {"1 1/2", TCellContentType::cctNumber, 1.5, "1 1/2"},
        {"15/03/2023", TCellContentType::cctDateTime, 45000, "15/03/2023"},
        {"15/03/2023 06:00", TCellContentType::cctDateTime, 45000.25, "15/03/2023 06:00"},
        {"06:00", TCellContentType::cctDateTime, 0.25, "06:00"},
        {"'0042", TCellContentType::cctUTF8String, 0, "0042"},
        {"<b>NF-e</b> &amp; CT-e", TCellContentType::cctUTF8String, 0, "NF-e & CT-e"},
    };
    std::uint32_t row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TCell* cell = sheet->ObtainCell(row++, 0);
        sheet->SetValueFromText(cell, c.text);
        EXPECT_EQ(cell->ContentType, c.type);
        if (c.type == TCellContentType::cctNumber) {
            EXPECT_NEAR(cell->NumberValue, c.value, 1e-12);
        } else if (c.type == TCellContentType::cctDateTime) {
            EXPECT_NEAR(cell->DateTimeValue, c.value, 1e-9);
        }
        EXPECT_EQ(sheet->CellText(cell), c.display);
    }

    // In a text format the typed text stays text.
    TCell* code = sheet->ObtainCell(20, 0);
    sheet->SetNumberFormat(code, TsNumberFormat::nfText, "@");
    sheet->SetValueFromText(code, "0042");
    EXPECT_EQ(code->ContentType, TCellContentType::cctUTF8String);
    EXPECT_EQ(code->TextValue, "0042");
    sheet->Options.Exclude(TsSheetOption::soAutoDetectCellType);
    sheet->SetValueFromText(code, "0043");
    EXPECT_EQ(code->TextValue, "0043");

    sheet->SetValueFromText(code, "");
    EXPECT_EQ(code->ContentType, TCellContentType::cctEmpty);
}

// A typed fraction is a number only in the forms "<whole> <numerator>/<denominator>"
// and "<numerator>/<denominator>", with and without the detection of cell
// types; other texts with blanks and bars stay text.
TEST_F(NumberTest, TypedInFractions) {
    const struct {
        const char* Text;
        bool Number;
        double Value;
        const char* Detected;  // the display with detection
    } cases[] = {
        {"1  3/4", true, 1.75, "1 3/4"},
        {"3/16", true, 0.1875, " 3/16"},  // "??/??"
        {"1/2 3", false, 0, "1/2 3"},
        {"1 2 3/4", false, 0, "1 2 3/4"},
    };
    for (const bool detect : {true, false}) {
        if (detect)
            sheet->Options.Include(TsSheetOption::soAutoDetectCellType);
        else
            sheet->Options.Exclude(TsSheetOption::soAutoDetectCellType);
        std::uint32_t row = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Text) + (detect ? " (detected)" : ""));
            TCell* cell = sheet->ObtainCell(row++, detect ? 0 : 1);
            sheet->SetValueFromText(cell, c.Text);
            if (!c.Number) {
                EXPECT_EQ(cell->ContentType, TCellContentType::cctUTF8String);
                EXPECT_EQ(cell->TextValue, c.Text);
                continue;
            }
            ASSERT_EQ(cell->ContentType, TCellContentType::cctNumber);
            EXPECT_DOUBLE_EQ(cell->NumberValue, c.Value);
            EXPECT_EQ(sheet->CellText(cell), detect ? c.Detected : runtime::FloatToStr(c.Value, book.FormatSettings));
        }
    }
}

// Times typed with a 12-hour marker become time cells of the 12-hour kinds when
// the text holds "AM" or "PM"; other markers read the same time and keep the
// 24-hour kinds.
TEST_F(NumberTest, TypedInTwelveHourTimes) {
    const struct {
        const char* Text;
        double Value;
        TsNumberFormat Kind;
        const char* Display;
    } cases[] = {
        {"09:30 PM", 21.5 / 24, TsNumberFormat::nfShortTimeAM, "09:30 PM"},
        {"09:30:15 pm", (21.5 + 15.0 / 3600) / 24, TsNumberFormat::nfLongTimeAM, "09:30:15 PM"},
        {"12:00 am", 0, TsNumberFormat::nfShortTimeAM, "12:00 AM"},
        {"7:05 AM", (7 + 5.0 / 60) / 24, TsNumberFormat::nfShortTimeAM, "07:05 AM"},
        {"9:30 p", 21.5 / 24, TsNumberFormat::nfShortTime, "21:30"},
        {"15/03/2023 09:30 PM", 45000 + 21.5 / 24, TsNumberFormat::nfShortDateTime, "15/03/2023 21:30"},
    };
    std::uint32_t row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TCell* cell = sheet->ObtainCell(row++, 0);
        sheet->SetValueFromText(cell, c.Text);
        ASSERT_EQ(cell->ContentType, TCellContentType::cctDateTime);
        EXPECT_NEAR(cell->DateTimeValue, c.Value, 1e-9);
        EXPECT_EQ(FormatOf(cell).NumberFormat, c.Kind);
        EXPECT_EQ(sheet->CellText(cell), c.Display);
    }
    for (const char* text : {"13:30 PM", "09:30 XM"}) {
        TCell* cell = sheet->ObtainCell(row++, 0);
        sheet->SetValueFromText(cell, text);
        EXPECT_EQ(cell->ContentType, TCellContentType::cctUTF8String) << text;
    }
}

// A date-time beyond the calendar is never converted to a day count: with or
// without a format it shows in the general form. The last day shows as itself,
// also in the moment before its end, which rounds into no further day.
TEST_F(NumberTest, DateTimesBeyondTheCalendar) {
    const struct {
        double Value;
        const char* Format;  // nullptr: none
        const char* Text;
    } cases[] = {
        {1e308, nullptr, "1E308"},
        {2958466, nullptr, "2958466"},
        {-693594.5, nullptr, "-693594.5"},
        {-1e308, "dd/mm/yyyy", "-1E308"},
        {2958466, "dd/mm/yyyy", "2958466"},
        {2958465.5, nullptr, "31/12/9999 12:00"},
        {2958465.999999996, nullptr, "31/12/9999 23:59"},
        {2958465.9999999, "yyyy", "9999"},
    };
    std::uint32_t row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TCell* cell = sheet->SetDateTimeAt(row++, 0, c.Value);
        if (c.Format) sheet->SetDateTimeWithFormat(cell, c.Value, TsNumberFormat::nfCustom, c.Format);
        EXPECT_EQ(sheet->CellText(cell), c.Text);
    }
}

TEST_F(NumberTest, CellAsNumber) {
    double value = 0;
    EXPECT_FALSE(sheet->CellAsNumber(nullptr, value));
    EXPECT_TRUE(std::isnan(value));
    EXPECT_TRUE(sheet->CellAsNumber(sheet->SetNumberAt(0, 0, 2.5), value));
    EXPECT_EQ(value, 2.5);
    EXPECT_TRUE(sheet->CellAsNumber(sheet->SetBoolAt(0, 1, true), value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(sheet->CellAsNumber(sheet->SetDateTimeAt(0, 2, 45000.5), value));
    EXPECT_EQ(value, 45000.5);
    EXPECT_FALSE(sheet->CellAsNumber(sheet->SetErrorAt(0, 3, TsErrorValue::errWrongType), value));
    EXPECT_FALSE(sheet->CellAsNumber(sheet->ObtainCell(0, 4), value));

    const runtime::TFormatSettings saved = runtime::FormatSettings();
    runtime::FormatSettings().DecimalSeparator = '.';
    EXPECT_TRUE(sheet->CellAsNumber(sheet->SetTextAt(1, 0, "3.25"), value));
    EXPECT_EQ(value, 3.25);
    EXPECT_FALSE(sheet->CellAsNumber(sheet->SetTextAt(1, 1, "abc"), value));
    EXPECT_TRUE(std::isnan(value));
    runtime::FormatSettings() = saved;
}
