// The default formula engine and HTML converter: formulas stay the text they
// were given, HTML becomes its plain text.
#include <charconv>

#include "CodePage.h"
#include "Spreadsheet.Internal.h"

namespace spreadsheet::model {

namespace {

// The text-only engine: Parse gives no parser object, Render gives empty text, and no formula is
// reported as pointing to other sheets, so callers of this engine never receive a parsed formula
// to evaluate.
class TsTextFormulaEngine final : public TsFormulaEngine {
public:
    std::unique_ptr<TsFormulaParser> Parse(TsWorksheet&, std::string_view, TsFormulaDialect,
                                           std::uint32_t, std::uint32_t) override {
        return nullptr;
    }
    std::string Render(const TsFormulaParser&, TsFormulaDialect, std::uint32_t,
                       std::uint32_t) override {
        return {};
    }
    bool RefersToOtherSheets(const TsFormulaParser&) override { return false; }
};

// The character an entity stands for, or empty for an unknown one.
std::string EntityText(std::string_view entity) {
    // Named entities are matched exactly and case-sensitively, so "AMP" is unknown and yields
    // empty text; each replacement is UTF-8 text.
    static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"},
        {"nbsp", "\xC2\xA0"}};
    for (const auto& [name, text] : kNamed)
        if (entity == name) return std::string(text);
    // A numeric reference such as "#x41" is read as hex digits "41", giving code 65 and the text
    // "A"; "#65" gives the same through base 10.
    if (entity.size() > 1 && entity[0] == '#') {
        const bool hex = entity[1] == 'x' || entity[1] == 'X';
        const std::string_view digits = entity.substr(hex ? 2 : 1);
        std::uint32_t code = 0;
        // The whole digit run must be consumed: "#12a" stops before 'a' and is rejected, and "#x"
        // leaves no digits, so from_chars reports an error.
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        // Zero, values past the last Unicode code point and the surrogate range are refused, since
        // they have no UTF-8 encoding.
        if (error == std::errc() && end == digits.data() + digits.size() && code > 0 &&
            code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
            return runtime::Utf8Encode(static_cast<char32_t>(code));
    }
    return {};
}

// The workbook and font are ignored; runs always come back empty, so the whole result is one
// unformatted string.
class TsPlainTextHTMLConverter final : public TsHTMLConverter {
public:
    void HTMLToRichText(TsWorkbook&, const TsFont&, std::string_view html, std::string& plainText,
                        TsRichTextParams& runs) override {
        plainText.clear();
        runs.clear();
        for (std::size_t i = 0; i < html.size(); ++i) {
            const char c = html[i];
            if (c == '<') {
                // An unclosed '<' is not a tag: it and everything after it are copied as they
                // stand.
                const std::size_t close = html.find('>', i);
                if (close == std::string_view::npos) {
                    plainText.append(html.substr(i));
                    break;
                }
                std::string_view tag = html.substr(i + 1, close - i - 1);
                // Only a "br" tag adds a line break, matched case-insensitively: "br", "BR/" and
                // "br class=x" match, while "bread" and "/br" are dropped like any other tag.
                if (internal::SameTextAscii(tag.substr(0, 2), "br") &&
                    (tag.size() == 2 || tag[2] == ' ' || tag[2] == '/'))
                    plainText += '\n';
                // The loop's increment then moves past the '>'.
                i = close;
            } else if (c == '&') {
                // The nearest later ';' ends the entity, however far away; "&a b;" gives the
                // unknown name "a b".
                const std::size_t semicolon = html.find(';', i);
                const std::string text = semicolon == std::string_view::npos
                                             ? std::string()
                                             : EntityText(html.substr(i + 1, semicolon - i - 1));
                // For an unknown or unterminated entity only the '&' is emitted, and the
                // characters after it are then read as ordinary text.
                if (text.empty()) {
                    plainText += c;
                } else {
                    plainText += text;
                    i = semicolon;
                }
            } else {
                plainText += c;
            }
        }
    }
};

}  // namespace

TsFormulaResult TsFormulaEngine::Evaluate(TsWorksheet&, const TsFormulaParser&, std::uint32_t,
                                          std::uint32_t) {
    // The base engine cannot compute values, so every evaluation through it fails with this
    // exception.
    throw ECalcEngine("Formula not evaluated.");
}

TsFormulaTokens TsFormulaEngine::ExportTokens(const TsFormulaParser&, std::int64_t, std::int64_t) {
    return {};
}

std::unique_ptr<TsFormulaParser> TsFormulaEngine::ImportTokens(TsWorksheet&, const TsFormulaTokens&) {
    return nullptr;
}

TsFormulaEngine& DefaultFormulaEngine() {
    // Created on the first call and shared by every later caller for the rest of the program.
    static TsTextFormulaEngine engine;
    return engine;
}

TsHTMLConverter& DefaultHTMLConverter() {
    static TsPlainTextHTMLConverter converter;
    return converter;
}

}  // namespace spreadsheet::model
