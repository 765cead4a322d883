#include "SpreadHeaderFooter.h"

#include "RunTime.h"
#include "SpreadErrors.h"

#include <gtest/gtest.h>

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
