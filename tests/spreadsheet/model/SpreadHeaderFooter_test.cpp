#include "SpreadHeaderFooter.h"

#include "RunTime.h"
#include "SpreadErrors.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace spreadsheet::model {
namespace {

// The sections as "L:..|C:..|R:..", each element as its code (text in quotes,
// a line break as "/").
std::string Render(const TsHeaderFooterParser& parser) {
    static constexpr std::string_view kinds = "T/AZFDTPNG";
    std::string out;
    const char* names[] = {"L:", "|C:", "|R:"};
    for (int s = 0; s < 3; ++s) {
        out += names[s];
        for (const auto& e : parser.Sections()[s]) {
            if (e.Token == hftText)
                out += "'" + e.TextValue + "'";
            else
                out += kinds[static_cast<std::size_t>(e.Token)];
        }
    }
    return out;
}

TEST(SpreadHeaderFooter, PlainParseGivesSectionsAndFields) {
    struct Case {
        const char* text;
        const char* sections;
    };
    const Case cases[] = {
        {"&LPage &P of &N", "L:'Page 'P' of 'N|C:|R:"},
        {"No codes", "L:|C:'No codes'|R:"},
        {"&LA&&B", "L:'A&B'|C:|R:"},
        {"a&lb", "L:|C:'a''b'|R:"},  // only upper-case codes count
        {"x\r\ny\rz\nw", "L:|C:'x'/'y'/'z'/'w'|R:"},
        {"&C&A&Z&F&D&T&G&R&P&N", "L:|C:AZFDTG|R:PN"},
        {"&L&B&I&U&E&S&H&O&Y&Xs&\"Times,Italic\"&12&KFF00FFt", "L:'s''t'|C:|R:"},
        {"&Rright&Lleft&Ccenter", "L:'left'|C:'center'|R:'right'"},
        {"", "L:|C:|R:"},
        {"trailing&", "L:|C:'trailing'|R:"},
    };
    for (const auto& c : cases) {
        const TsHeaderFooterParser parser(c.text);
        EXPECT_EQ(Render(parser), c.sections) << c.text;
        for (const auto& section : parser.Sections())
            for (const auto& e : section) EXPECT_EQ(e.FontIndex, -1) << c.text;
    }
}

TEST(SpreadHeaderFooter, ImagesAreFoundBySection) {
    const TsHeaderFooterParser parser("&Lx&R&G");
    EXPECT_TRUE(parser.IsImageInSection(hfsRight));
    EXPECT_FALSE(parser.IsImageInSection(hfsLeft));
    EXPECT_FALSE(parser.IsImageInSection(hfsCenter));
}

TEST(SpreadHeaderFooter, FontsAreTrackedInTheList) {
    const TsHeaderFooterFont defaultFont("Calibri", 11, {}, 0);
    TsHeaderFooterFontList fonts;
    const std::string text = "&\"Arial,Bold\"&12Text";
    {
        const TsHeaderFooterParser parser(text, &fonts, &defaultFont);
        ASSERT_EQ(parser.Sections()[1].size(), 1u);
        const auto& e = parser.Sections()[1][0];
        EXPECT_EQ(e.TextValue, "Text");
        ASSERT_EQ(fonts.size(), 1u);
        EXPECT_EQ(e.FontIndex, 0);
        EXPECT_EQ(fonts[0].FontName, "Arial");
        EXPECT_EQ(fonts[0].FontSize, 12);
        EXPECT_EQ(fonts[0].Style.Raw(), 0u);  // the style name after the comma is skipped
    }
    const TsHeaderFooterParser again(text, &fonts, &defaultFont);
    EXPECT_EQ(fonts.size(), 1u);
    EXPECT_EQ(again.Sections()[1][0].FontIndex, 0);

    // Style letters switch bits; a section code goes back to the default font;
    // the same name in another case is the same font.
    const TsHeaderFooterParser styled("&L&B&Ub&Bu&Cc&\"calibri\"d&KFF0000e", &fonts, &defaultFont);
    const auto& left = styled.Sections()[0];
    const auto& center = styled.Sections()[1];
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(center.size(), 3u);
    EXPECT_EQ(fonts[left[0].FontIndex].Style.Raw(),
              TsHeaderFooterFontStyles{hfsBold}.Raw() |
                  TsHeaderFooterFontStyles{hfsUnderline}.Raw());
    EXPECT_EQ(fonts[left[1].FontIndex].Style.Raw(),
              TsHeaderFooterFontStyles{hfsUnderline}.Raw());
    EXPECT_EQ(center[0].FontIndex, center[1].FontIndex);
    EXPECT_EQ(fonts[center[0].FontIndex].FontName, "Calibri");
    EXPECT_EQ(fonts[center[2].FontIndex].FontColor, 0x0000FFu);  // red, held as 0x00BBGGRR
}

TEST(SpreadHeaderFooter, BuildComposesTheCodesAgain) {
    const TsHeaderFooterFont defaultFont("Arial", 10, {}, 0);
    const char* texts[] = {
        "&LA&&B",
        "&LPage &P of &N&C&A&R&G",
        "&L&\"Courier\"&14&B&KFF0000Big&C plain",
        "&Cone\r\ntwo&R&I&Xit",
        "&C&K00FF00Cyan&KFF0000&&",  // a colour takes six digits, no more
    };
    for (const char* text : texts) {
        TsHeaderFooterFontList fonts;
        const TsHeaderFooterParser parser(text, &fonts, &defaultFont);
        EXPECT_EQ(parser.BuildHeaderFooterText(), text);
    }
    // In plain mode no font codes are written back.
    EXPECT_EQ(TsHeaderFooterParser("&L&BA&&B&R&P").BuildHeaderFooterText(), "&LA&&B&R&P");
}

// Each element as its kind, text and resolved font, so that two parses with
// their own font lists compare by what the fonts are.
std::string Described(const TsHeaderFooterParser& parser, const TsHeaderFooterFontList& fonts) {
    std::string out = Render(parser);
    for (const auto& section : parser.Sections()) {
        out += " /";
        for (const auto& e : section) {
            const TsHeaderFooterFont& f = fonts.at(static_cast<std::size_t>(e.FontIndex));
            out += " " + f.FontName + "," + std::to_string(f.FontSize) + "," +
                   std::to_string(f.Style.Raw()) + "," + std::to_string(f.FontColor);
        }
    }
    return out;
}

// Parsing the rebuilt text gives the same sections, texts and fonts; a size
// code is kept apart from a text that starts with a digit or ".".
TEST(SpreadHeaderFooter, RebuiltTextsKeepTheirMeaning) {
    const TsHeaderFooterFont defaultFont("Arial", 10, {}, 0);
    struct Case {
        const char* text;
        const char* rebuilt;
    };
    const Case cases[] = {
        {"&L&14&B&B2024 report", "&L&14&B&B2024 report"},
        {"&C&12&B&B.5 mm", "&C&12&B&B.5 mm"},
        {"&L&\"Times\"&9&B&B1st&R&20&B&B.x", "&L&\"Times\"&9&B&B1st&R&20&B&B.x"},
        {"&C&20a&10&B&B3", "&C&20a&10&B&B3"},
        {"&L&8&B&B1&C&8x&R&8&B&B2", "&L&8&B&B1&C&8x&R&8&B&B2"},
        // A style or colour code, a field, a line break or an ampersand after
        // the size already keeps them apart.
        {"&L&14&B2024", "&L&14&B2024"},
        {"&C&14&KFF00002024", "&C&14&KFF00002024"},
        {"&C&16&P&B&B1", "&C&16&P1"},
        {"&C&14\r\n5", "&C&14\r\n5"},
        {"&L&14&&5", "&L&14&&5"},
        {"&C2024", "&C2024"},
        {"&C&B1&B2", "&C&B1&B2"},
        // The same size as the default needs no code.
        {"&C&10&B&B7", "&C7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TsHeaderFooterFontList fonts;
        const TsHeaderFooterParser parser(c.text, &fonts, &defaultFont);
        const std::string rebuilt = parser.BuildHeaderFooterText();
        EXPECT_EQ(rebuilt, c.rebuilt);
        TsHeaderFooterFontList fontsAgain;
        const TsHeaderFooterParser again(rebuilt, &fontsAgain, &defaultFont);
        EXPECT_EQ(Described(again, fontsAgain), Described(parser, fonts));
        EXPECT_EQ(again.BuildHeaderFooterText(), rebuilt);
    }
}

// Sizes are written as whole points: each element reads back at its own size
// rounded, also when its neighbour's size lies just across a rounding
// boundary, and no code is written where the rounding does not change.
TEST(SpreadHeaderFooter, RebuiltSizesReadBackAtTheirOwnRounding) {
    const TsHeaderFooterFont defaultFont("Arial", 10, {}, 0);
    struct Case {
        const char* text;
        const char* rebuilt;
        std::vector<double> sizesBack;  // of the elements, left to right
    };
    const Case cases[] = {
        {"&L&10.5a&10.49b", "&L&11a&10b", {11, 10}},
        {"&L&11.4a&10.6&P", "&L&11a&P", {11, 11}},
        {"&C&12.5a&13.4&P&12.49c", "&C&13a&P&12c", {13, 13, 12}},
        {"&R&10.004a&12b&10.004c", "&Ra&12b&10c", {10, 12, 10}},
        {"&L&10.5a&10.49&B&B5", "&L&11a&10&B&B5", {11, 10}},
        // Sizes a point apart stay apart however large; within the relative
        // tolerance they are one font.
        {"&6666696600001x&6666696600000&\"\"y", "&C&6666696600001x&6666696600000y",
         {6666696600001, 6666696600000}},
        {"&C&9007199254740994x&9007199254740992y", "&C&9007199254740994x&9007199254740992y",
         {9007199254740994, 9007199254740992}},
        {"&C&12x&12.000000000001y", "&C&12xy", {12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TsHeaderFooterFontList fonts;
        const std::string rebuilt = TsHeaderFooterParser(c.text, &fonts, &defaultFont).BuildHeaderFooterText();
        EXPECT_EQ(rebuilt, c.rebuilt);
        TsHeaderFooterFontList fontsBack;
        const TsHeaderFooterParser back(rebuilt, &fontsBack, &defaultFont);
        std::vector<double> sizes;
        for (const auto& section : back.Sections())
            for (const auto& e : section) sizes.push_back(fontsBack.at(static_cast<std::size_t>(e.FontIndex)).FontSize);
        EXPECT_EQ(sizes, c.sizesBack);
    }
}

// A font size that no size code holds is refused, never converted.
TEST(SpreadHeaderFooter, SizesBeyondEverySizeCodeAreRefused) {
    const TsHeaderFooterFont defaultFont("Arial", 10, {}, 0);
    {
        TsHeaderFooterFontList fonts;
        const TsHeaderFooterParser parser("&L&99999999999999999999x", &fonts, &defaultFont);
        EXPECT_EQ(fonts.at(0).FontSize, 1e20);
        try {
            (void)parser.BuildHeaderFooterText();
            ADD_FAILURE() << "no error";
        } catch (const runtime::EConvertError& e) {
            EXPECT_EQ(e.Message(), runtime::FormatMsg(runtime::SInvalidFloat, runtime::FloatToStr(1e20)));
        }
        // Plain mode keeps no size, so there is nothing to refuse.
        EXPECT_EQ(TsHeaderFooterParser("&L&99999999999999999999x").BuildHeaderFooterText(), "&Lx");
    }
    // Fonts the caller put in the list.
    for (const double size : {-3.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), 0x1p63}) {
        SCOPED_TRACE(size);
        TsHeaderFooterFontList fonts;
        const TsHeaderFooterParser parser("&Lx", &fonts, &defaultFont);
        fonts.at(0).FontSize = size;
        EXPECT_THROW((void)parser.BuildHeaderFooterText(), runtime::EConvertError);
    }
    TsHeaderFooterFontList fonts;
    const TsHeaderFooterParser parser("&Lx", &fonts, &defaultFont);
    fonts.at(0).FontSize = 0x1p62;
    EXPECT_EQ(parser.BuildHeaderFooterText(), "&L&4611686018427387904x");
}

TEST(SpreadHeaderFooter, Failures) {
    const TsHeaderFooterFont defaultFont("Arial", 10, {}, 0);
    TsHeaderFooterFontList fonts;
    for (const char* text : {"&.x", "&LA&Kxyz", "&Kz"}) {
        EXPECT_THROW(TsHeaderFooterParser{text}, runtime::EConvertError) << text;
        EXPECT_THROW(TsHeaderFooterParser(text, &fonts, &defaultFont), runtime::EConvertError) << text;
    }
    auto message = [](auto&& make) {
        try {
            make();
        } catch (const ESpreadsheet& e) {
            return e.Message();
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([] { TsHeaderFooterParser("x", nullptr, nullptr); }),
              "[TsHeaderFooterParser.Create] FontList must not be nil.");
    EXPECT_EQ(message([&] { TsHeaderFooterParser("x", &fonts, nullptr); }),
              "[TsHeaderFooterParser.Create] DefaultFont must not be nil.");
    EXPECT_EQ(message([] { TsHeaderFooterFont().Assign(static_cast<const TsFont*>(nullptr)); }),
              "[TsHeaderFooterFont.Assign] Argument can only be a TsFont or a TsHeaderFooterFont");
}

TEST(SpreadHeaderFooter, FontFromAWorkbookFont) {
    TsFont font;
    font.FontName = "Verdana";
    font.Size = 9;
    font.Style.Include(fsbItalic);
    font.Style.Include(fsbStrikeout);
    font.Style.Include(fsbUnderline);
    font.Color = 0xFF;
    const TsHeaderFooterFont hf(font);
    EXPECT_EQ(hf.FontName, "Verdana");
    EXPECT_EQ(hf.FontSize, 9);
    EXPECT_EQ(hf.Style.Raw(), TsHeaderFooterFontStyles{hfsItalic}.Raw() |
                                 TsHeaderFooterFontStyles{hfsUnderline}.Raw() |
                                 TsHeaderFooterFontStyles{hfsStrikeout}.Raw());
    EXPECT_EQ(hf.FontColor, 0u);
}

}  // namespace
}  // namespace spreadsheet::model
