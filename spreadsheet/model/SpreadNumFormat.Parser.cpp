// The format parser: scanning a format text into sections of tokens, the
// analysis that names each section's kind, and the writing back of sections.
#include "SpreadNumFormat.Internal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace spreadsheet::model {

using namespace numfmt;

namespace {

using Tk = TsNumFormatToken;
using Kf = TsNumFormatKind;

struct TColorName {
    std::string_view Name;
    std::uint32_t Value;
};
// The colour words of brackets and their 0x00BBGGRR values.
constexpr std::array<TColorName, 8> ColorNames{{
    {"black", 0x000000},
    {"red", 0x0000FF},
    {"green", 0x00FF00},
    {"yellow", 0x00FFFF},
    {"blue", 0xFF0000},
    {"magenta", 0xFF00FF},
    {"cyan", 0xFFFF00},
    {"white", 0xFFFFFF},
}};
static_assert(ColorNames[1].Value == 0x0000FF && ColorNames[4].Value == 0xFF0000);

// Thousands patterns by their number of zeros.
constexpr std::array<std::string_view, 4> ThousandsPatterns{"#,###", "#,##0", "#,#00", "#,000"};

std::size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

bool IsDateTimeToken(Tk t) {
    switch (t) {
        case Tk::tkYear: case Tk::tkMonth: case Tk::tkDay: case Tk::tkHour: case Tk::tkMinute:
        case Tk::tkSecond: case Tk::tkMilliSec: case Tk::tkMonthOrMinute:
            return true;
        default:
            return false;
    }
}

std::uint8_t ClampByte(std::int32_t n) {
    return static_cast<std::uint8_t>(std::clamp<std::int32_t>(n, 0, 255));
}

// A locale of a bracket that stands for nothing else, and the index of the
// section it stood in.
struct TSilentLocale {
    std::size_t Section;
    std::string Text;
};

// The format text without its silent brackets: "[$]" and a locale without a
// symbol ("[$-409]") stand for nothing a format shows or writes, so the text
// is read as it is written back, without them, and a number, a run of letters
// or a 12-hour marker on both sides of one is one. Quoted texts, other
// brackets and the character after a backslash, "*" or "_" are taken as they
// stand, as the scanner takes them. The locales are handed back.
std::string WithoutSilentBrackets(std::string_view text, std::vector<TSilentLocale>& locales) {
    std::string clean;
    std::size_t section = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        std::size_t end = i + 1;
        if (c == '"') {
            const std::size_t close = text.find('"', i + 1);
            end = close == std::string_view::npos ? text.size() : close + 1;
        } else if (c == '\\' || c == '*' || c == '_') {
            if (end < text.size())
                end = std::min(text.size(), end + Utf8Length(static_cast<unsigned char>(text[end])));
        } else if (c == '[') {
            const std::size_t close = text.find(']', i + 1);
            end = close == std::string_view::npos ? text.size() : close + 1;
            const std::string_view content = text.substr(i + 1, end - i - 2);
            if (close != std::string_view::npos && content.starts_with('$') &&
                (content.size() == 1 || content[1] == '-')) {
                if (content.size() > 2) locales.push_back({section, std::string(content.substr(2))});
                i = end;
                continue;
            }
        } else if (c == ';') {
            ++section;
        }
        clean.append(text.substr(i, end - i));
        i = end;
    }
    return clean;
}

// Scans a format text into sections; stops at the first error.
class TFormatScanner {
public:
    TFormatScanner(std::string_view text, const runtime::TFormatSettings& settings,
                   TsNumFormatSections& sections, int& status)
        : FText(text), FSettings(settings), FSections(sections), FStatus(status) {}

    void Run() {
        NewSection();
        if (FText.empty()) {
            Add(Tk::tkGeneral);
            return;
        }
        while (!AtEnd() && FStatus == psOK) {
            switch (Cur()) {
                case '"': ScanQuoted(); break;
                case ':': Add(Tk::tkDateTimeSep, 0, ":"); ++FPos; break;
                case ';': ++FPos; NewSection(); break;
                case 'G': case 'g': ScanGeneral(); break;
                case '[': ScanBracket(); break;
                default: ScanSection(); break;
            }
        }
    }

private:
    std::string_view FText;
    const runtime::TFormatSettings& FSettings;
    TsNumFormatSections& FSections;
    int& FStatus;
    std::size_t FPos = 0;
    // Where the number scan stands within the current section.
    bool FDecimal = false, FFraction = false, FExponent = false;

    bool AtEnd() const { return FPos >= FText.size(); }
    char Cur() const { return AtEnd() ? '\0' : FText[FPos]; }
    char At(std::size_t pos) const { return pos < FText.size() ? FText[pos] : '\0'; }

    void NewSection() {
        FSections.emplace_back();
        FDecimal = FFraction = FExponent = false;
    }
    TsNumFormatElements& Elements() { return FSections.back().Elements; }
    void Add(Tk token, std::int32_t value = 0, std::string_view text = {}, double number = 0.0) {
        Elements().push_back(TsNumFormatElement{token, value, number, std::string(text)});
    }
    // The character at the position (a UTF-8 sequence whole), consumed.
    std::string_view TakeChar() {
        if (AtEnd()) return {};
        std::size_t n = std::min(Utf8Length(static_cast<unsigned char>(Cur())), FText.size() - FPos);
        std::string_view c = FText.substr(FPos, n);
        FPos += n;
        return c;
    }
    // Length of the run of the character (ASCII letters in either case) from the position.
    std::size_t RunLength(char c, bool anyCase = false) const {
        std::size_t n = 0;
        while (FPos + n < FText.size() &&
               (FText[FPos + n] == c || (anyCase && LowerAscii(FText[FPos + n]) == LowerAscii(c))))
            ++n;
        return n;
    }
    std::int32_t TakeRun(char c, bool anyCase = false) {
        std::size_t n = RunLength(c, anyCase);
        FPos += n;
        return static_cast<std::int32_t>(std::min<std::size_t>(n, std::numeric_limits<std::int32_t>::max()));
    }

    // The text after the opening character up to the closing one, both consumed;
    // without the closing character the status is `error`.
    bool TakeEnclosed(char closing, int error, std::string_view& content) {
        const std::size_t close = FText.find(closing, FPos + 1);
        if (close == std::string_view::npos) {
            FStatus = error;
            return false;
        }
        content = FText.substr(FPos + 1, close - FPos - 1);
        FPos = close + 1;
        return true;
    }

    void ScanQuoted() {
        std::string_view text;
        if (!TakeEnclosed('"', psErrQuoteExpected, text)) return;
        bool currency = !FSettings.CurrencyString.empty() && CurrencySymbolExists(text);
        Add(currency ? Tk::tkCurrency : Tk::tkText, 0, text);
    }

    void ScanGeneral() {
        if (!SameTextAscii(FText.substr(FPos, 7), "general")) {
            FStatus = psErrGeneralExpected;
            return;
        }
        FPos += 7;
        Add(Tk::tkGeneral);
    }

    void ScanSection() {
        while (!AtEnd() && Cur() != ';' && FStatus == psOK) {
            char c = Cur();
            switch (c) {
                case ' ': Add(Tk::tkSpace, 0, " "); ++FPos; break;
                case '"': ScanQuoted(); break;
                case '#': case ',': case '-': case '.': case '0': case '?': ScanNumber(); break;
                case '%': Add(Tk::tkPercent, 0, "%"); ++FPos; break;
                case '(': case ')': Add(Tk::tkParenthesis, 0, TakeChar()); break;
                case '*': ++FPos; Add(Tk::tkFill, 0, TakeChar()); break;
                case '@': Add(Tk::tkTextPlaceholder, 0, "@"); ++FPos; break;
                case 'A': case 'a': ScanAmPm(); break;
                case 'D': case 'd': case 'H': case 'h': case 'M': case 'm': case 'N': case 'n':
                case 'Y': case 'y': case 'S': case 's':
                    ScanDateTime();
                    break;
                case 'G': case 'g': ScanGeneral(); break;
                case '[': ScanBracket(); break;
                case '\\': ++FPos; Add(Tk::tkText, 0, TakeChar()); break;
                case '_': ++FPos; Add(Tk::tkWidth, 0, TakeChar()); break;
                default: Add(Tk::tkText, 0, TakeChar()); break;
            }
        }
    }

    // Commas right after digits: between two integer digit placeholders they
    // group the thousands (each kept as it stands, so the text reads back the
    // same); after the last placeholder each scales the number by a thousand.
    void AddCommas() {
        const std::size_t n = RunLength(',');
        if (n == 0) return;
        const char next = At(FPos + n);
        if (!FDecimal && !FFraction && !FExponent && (next == '#' || next == '0' || next == '?')) {
            for (std::size_t i = 0; i < n; ++i) Add(Tk::tkComma, 0, ",");
            FPos += n;
            return;
        }
        const std::int32_t count = TakeRun(',');
        Add(Tk::tkFactor, count, std::string(static_cast<std::size_t>(count), ','));
    }

    // "#,###", "#,##0", "#,#00", "#,000" from the position (a "#" followed by ",").
    bool TryThousandsGroup() {
        std::size_t p = FPos + 2, hashes = 0, zeros = 0;
        while (At(p) == '#') ++hashes, ++p;
        while (At(p) == '0') ++zeros, ++p;
        int group = -1;
        if (hashes == 2 && zeros == 1) group = 1;
        else if (hashes == 1 && zeros == 2) group = 2;
        else if (hashes == 0 && zeros == 3) group = 3;
        else if (hashes == 3 && zeros == 0) group = 0;
        if (group < 0) return false;
        FPos = p;
        Add(Tk::tkThousandsGroup, group);
        AddCommas();
        return true;
    }

    void AddDigits(Tk plain, Tk decimal, Tk denominator, std::int32_t count) {
        Add(FFraction ? denominator : FDecimal ? decimal : plain, count);
    }

    void ScanNumber() {
        while (!AtEnd() && FStatus == psOK) {
            char c = Cur();
            switch (c) {
                case '#':
                    if (RunLength('#') == 1 && At(FPos + 1) == ',' && !FDecimal && !FFraction &&
                        TryThousandsGroup())
                        break;
                    AddDigits(Tk::tkOptDigits, Tk::tkDecOptDigits, Tk::tkDenomOptDigits, TakeRun('#'));
                    AddCommas();
                    break;
                case '0':
                    if (FExponent) {
                        Add(Tk::tkExpDigits, TakeRun('0'));
                    } else {
                        AddDigits(Tk::tkZeroDigits, Tk::tkDecZeroDigits, Tk::tkDenomZeroDigits, TakeRun('0'));
                        AddCommas();
                    }
                    break;
                case '?':
                    AddDigits(Tk::tkSpaceDigits, Tk::tkDecSpaceDigits, Tk::tkDenomSpaceDigits, TakeRun('?'));
                    AddCommas();
                    break;
                case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
                    if (FFraction) ScanFixedDenominator();
                    else Add(Tk::tkText, 0, TakeChar());
                    break;
                case '.': Add(Tk::tkDecimalPoint, 0, "."); ++FPos; FDecimal = true; break;
                case ',': Add(Tk::tkComma, 0, ","); ++FPos; break;
                case '%': Add(Tk::tkPercent, 0, "%"); ++FPos; break;
                case '+': case '-': Add(Tk::tkSign, 0, TakeChar()); break;
                case '/': ScanFractionBar(); break;
                case 'E': case 'e':
                    Add(Tk::tkExpChar, 0, TakeChar());
                    FExponent = true;
                    if (Cur() == '+' || Cur() == '-') Add(Tk::tkExpSign, 0, TakeChar());
                    break;
                default:
                    return;
            }
        }
    }

    void ScanFixedDenominator() {
        std::size_t end = FPos;
        while (IsDigit(At(end))) ++end;
        std::int64_t value = 0;
        std::from_chars(FText.data() + FPos, FText.data() + end, value);
        if (value > std::numeric_limits<std::int32_t>::max() || value <= 0)
            value = std::numeric_limits<std::int32_t>::max();
        FPos = end;
        Add(Tk::tkDenomFixed, static_cast<std::int32_t>(value));
    }

    void ScanFractionBar() {
        Add(Tk::tkFractionBar, 0, "/");
        ++FPos;
        FFraction = true;
        auto& els = Elements();
        for (auto it = els.rbegin(); it != els.rend(); ++it) {
            if (it->Token == Tk::tkOptDigits) it->Token = Tk::tkNumOptDigits;
            else if (it->Token == Tk::tkZeroDigits) it->Token = Tk::tkNumZeroDigits;
            else if (it->Token == Tk::tkSpaceDigits) it->Token = Tk::tkNumSpaceDigits;
            else continue;
            break;
        }
    }

    void ScanDateTime() {
        while (!AtEnd() && FStatus == psOK) {
            char c = Cur();
            switch (LowerAscii(c)) {
                case 'y': Add(Tk::tkYear, TakeRun('y', true)); break;
                case 'd': Add(Tk::tkDay, TakeRun('d', true)); break;
                case 'h': Add(Tk::tkHour, TakeRun('h', true)); break;
                case 's': Add(Tk::tkSecond, TakeRun('s', true)); break;
                case 'm': case 'n': {
                    std::size_t n = 0;
                    while (LowerAscii(At(FPos + n)) == 'm' || LowerAscii(At(FPos + n)) == 'n') ++n;
                    FPos += n;
                    Add(Tk::tkMonthOrMinute, static_cast<std::int32_t>(std::min<std::size_t>(n, 0x7FFFFFFF)),
                        std::string_view(&c, 1));
                    break;
                }
                case ',': case '-': Add(Tk::tkText, 0, TakeChar()); break;
                case '/': case ':': Add(Tk::tkDateTimeSep, 0, TakeChar()); break;
                case '.': {
                    char next = At(FPos + 1);
                    if (next == '0' || next == 'z' || next == 'Z') {
                        Add(Tk::tkDecimalPoint, 0, ".");
                        ++FPos;
                        std::int32_t n = 0;
                        while (Cur() == '0' || Cur() == 'z' || Cur() == 'Z') ++n, ++FPos;
                        Add(Tk::tkMilliSec, n);
                    } else {
                        Add(Tk::tkDateTimeSep, 0, TakeChar());
                    }
                    break;
                }
                case 'a': ScanAmPm(); break;
                case '[': ScanBracket(); break;
                case '\\': ++FPos; Add(Tk::tkEscaped, 0, TakeChar()); break;
                default: return;
            }
        }
    }

    void ScanAmPm() {
        std::size_t end = FPos;
        while (At(end) != '\0' && std::string_view("/AMPamp").find(At(end)) != std::string_view::npos) ++end;
        Add(Tk::tkAmPm, 0, FText.substr(FPos, end - FPos));
        FPos = end;
        auto& els = Elements();
        for (auto it = els.rbegin(); it != els.rend(); ++it)
            if (it->Token == Tk::tkHour) {
                it->TextValue = "AM";
                break;
            }
    }

    void ScanBracket() {
        std::string_view content;
        if (!TakeEnclosed(']', psErrNoValidBracket, content)) return;
        if (content.empty()) {
            FStatus = psErrNoValidBracket;
        } else if (content.front() == '$') {
            content.remove_prefix(1);
            std::size_t dash = content.find('-');
            std::string_view symbol = content.substr(0, dash);
            if (!symbol.empty()) Add(Tk::tkCurrency, 0, symbol);
            if (dash != std::string_view::npos && dash + 1 < content.size())
                Add(Tk::tkLocale, 0, content.substr(dash + 1));
        } else if (std::string_view("<=>").find(content.front()) != std::string_view::npos) {
            ScanCondition(content);
        } else if (!TryElapsed(content)) {
            ScanColor(content);
        }
    }

    // "<100", ">= 5": the comparison is kept beside the number so that formats
    // that differ only in it stay apart and it is written back.
    void ScanCondition(std::string_view content) {
        std::size_t n = 1;
        if (content.size() > 1 && std::string_view("<=>").find(content[1]) != std::string_view::npos) n = 2;
        std::string_view op = content.substr(0, n);
        std::string_view rest = content.substr(n);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        double number = 0;
        if (rest.find_first_not_of("0123456789+-.") != std::string_view::npos ||
            !runtime::TryStrToFloat(rest, number, IsoFormatSettings())) {
            FStatus = psErrNoValidBracket;
            return;
        }
        Add(Tk::tkCondition, 0, op, number);
    }

    bool TryElapsed(std::string_view content) {
        char l = LowerAscii(content.front());
        if (l != 'h' && l != 'm' && l != 'n' && l != 's') return false;
        for (char c : content)
            if (LowerAscii(c) != l) return false;
        auto count = -static_cast<std::int32_t>(std::min<std::size_t>(content.size(), 0x7FFFFFFF));
        Add(l == 'h' ? Tk::tkHour : l == 's' ? Tk::tkSecond : Tk::tkMinute, count);
        return true;
    }

    void ScanColor(std::string_view content) {
        std::string word = LowerAscii(content);
        for (const auto& c : ColorNames)
            if (word == c.Name) {
                Add(Tk::tkColor, static_cast<std::int32_t>(c.Value));
                return;
            }
        if (word.starts_with("color")) {
            int index = 0;
            if (runtime::TryStrToInt(std::string_view(word).substr(5), index)) Add(Tk::tkColor, index);
            else FStatus = psErrNoValidColorIndex;
            return;
        }
        FStatus = psErrNoValidBracket;
    }
};

// A month-or-minute run takes the meaning its neighbours give it: the next date
// or time element first (year or day: month; second: minute), else the previous
// one (year or day: month; hour: minute), else a month, which makes the section
// a date section. A neighbour that decides has set its own flag already.
void ResolveMonthOrMinute(TsNumFormatSection& section) {
    auto& els = section.Elements;
    for (std::size_t i = 0; i < els.size(); ++i) {
        if (els[i].Token != Tk::tkMonthOrMinute) continue;
        Tk decided = Tk::tkMonth;
        bool found = false;
        for (std::size_t j = i + 1; j < els.size() && !found; ++j) {
            Tk t = els[j].Token;
            if (!IsDateTimeToken(t)) continue;
            if (t == Tk::tkYear || t == Tk::tkDay) decided = Tk::tkMonth, found = true;
            else if (t == Tk::tkSecond) decided = Tk::tkMinute, found = true;
            break;
        }
        for (std::size_t j = i; j-- > 0 && !found;) {
            Tk t = els[j].Token;
            if (!IsDateTimeToken(t)) continue;
            if (t == Tk::tkYear || t == Tk::tkDay) decided = Tk::tkMonth, found = true;
            else if (t == Tk::tkHour) decided = Tk::tkMinute, found = true;
            break;
        }
        els[i].Token = decided;
        if (!found) section.Kind.Include(Kf::nfkDate);
    }
}

// Sets the section's flags and facts from its elements; a repeated exponent,
// fraction bar or currency symbol is an error.
int SetSectionFacts(TsNumFormatSection& s) {
    s.Kind = {};
    s.Decimals = s.MinIntDigits = 0;
    s.Factor = 0.0;
    s.FracInt = s.FracNumerator = s.FracDenominator = 0;
    s.CurrencySymbol.clear();
    s.Color = 0;
    std::int32_t lastIntDigits = 0;
    for (auto& e : s.Elements) {
        switch (e.Token) {
            case Tk::tkYear: case Tk::tkMonth: case Tk::tkDay:
                s.Kind.Include(Kf::nfkDate);
                break;
            case Tk::tkHour: case Tk::tkMinute: case Tk::tkSecond:
                s.Kind.Include(Kf::nfkTime);
                if (e.IntValue < 0) s.Kind.Include(Kf::nfkTimeInterval);
                break;
            case Tk::tkMilliSec:
                s.Kind.Include(Kf::nfkTime);
                s.Decimals = ClampByte(e.IntValue);
                break;
            case Tk::tkPercent: s.Kind.Include(Kf::nfkPercent); break;
            case Tk::tkExpChar:
                if (s.Kind.Has(Kf::nfkExp)) return psErrMultipleExpChars;
                s.Kind.Include(Kf::nfkExp);
                break;
            case Tk::tkFractionBar:
                if (s.Kind.Has(Kf::nfkFraction)) return psErrMultipleFracSymbols;
                s.Kind.Include(Kf::nfkFraction);
                s.FracInt = lastIntDigits;
                break;
            case Tk::tkOptDigits: case Tk::tkSpaceDigits: lastIntDigits = e.IntValue; break;
            case Tk::tkZeroDigits:
                lastIntDigits = e.IntValue;
                s.MinIntDigits = ClampByte(e.IntValue);
                break;
            case Tk::tkNumSpaceDigits: case Tk::tkNumZeroDigits: s.FracNumerator = e.IntValue; break;
            case Tk::tkDenomSpaceDigits: case Tk::tkDenomZeroDigits: s.FracDenominator = e.IntValue; break;
            case Tk::tkDenomFixed: s.FracDenominator = -e.IntValue; break;
            case Tk::tkCurrency:
                if (s.Kind.Has(Kf::nfkCurrency)) return psErrMultipleCurrSymbols;
                s.Kind.Include(Kf::nfkCurrency);
                s.CurrencySymbol = e.TextValue;
                break;
            case Tk::tkColor:
                s.Kind.Include(Kf::nfkHasColor);
                s.Color = static_cast<std::uint32_t>(e.IntValue);
                break;
            case Tk::tkThousandsGroup: s.Kind.Include(Kf::nfkHasThSep); break;
            case Tk::tkComma:
                if (IsGroupingComma(s.Elements, static_cast<std::size_t>(&e - s.Elements.data())))
                    s.Kind.Include(Kf::nfkHasThSep);
                break;
            case Tk::tkFactor:
                if (e.IntValue != 0) {
                    e.FloatValue = std::pow(10.0, -3.0 * e.IntValue);
                    s.Kind.Include(Kf::nfkHasFactor);
                    s.Factor = e.FloatValue;
                }
                break;
            case Tk::tkDecZeroDigits: s.Decimals = ClampByte(e.IntValue); break;
            case Tk::tkTextPlaceholder: s.Kind.Include(Kf::nfkText); break;
            default: break;
        }
    }
    bool dateOrTime = IsDateOrTimeSection(s);
    if (dateOrTime && s.Kind.HasAny({Kf::nfkPercent, Kf::nfkExp, Kf::nfkCurrency, Kf::nfkFraction}))
        return psErrNoValidDateTimeFormat;
    return psOK;
}

std::string Repeat(char c, std::int32_t n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), c); }

// Where a reading of the text written so far stands, as far as the form of a
// literal depends on it.
struct TWriteContext {
    // Inside a date-time scan: a backslash gives tkEscaped.
    bool InDateTimeScan = false;
    // The elements after the one being written read back as they stand only
    // while the date-time scan goes on (see KeepsDateTimeScan).
    bool KeepScan = false;
    // After a fraction bar: digits 1 to 9 in a number are a fixed denominator.
    bool FractionWritten = false;
};

bool IsDateTimeLetter(char c) { return std::string_view("dhmnsyDHMNSY").find(c) != std::string_view::npos; }

// A date-time scan starts at a date or time letter and goes on over the
// characters it reads, the digits of fractional seconds among them.
void Advance(TWriteContext& context, const TsNumFormatElement& e, std::string_view written) {
    if (e.Token == Tk::tkFractionBar) context.FractionWritten = true;
    if (written.empty() || e.Token == Tk::tkMilliSec) return;
    const char c = written.front();
    context.InDateTimeScan = IsDateTimeLetter(c) || (context.InDateTimeScan &&
                                                     std::string_view(",-/:.Aa[\\").find(c) != std::string_view::npos);
}

// Whether what follows the element at i reads back as it stands only inside a
// date-time scan: past "," and "-" texts (which the scan reads bare) and what
// every scan reads alike and goes on after (a 12-hour marker, a bracket), a
// date or time separator, an escaped character or the point of fractional
// seconds. A quoted text would end the scan, and the number or section scan
// would read them as a decimal point, a fraction bar or text.
bool KeepsDateTimeScan(const TsNumFormatElements& els, std::size_t i) {
    const auto passed = [&](std::size_t j) {
        switch (els[j].Token) {
            case Tk::tkText: return els[j].TextValue == "," || els[j].TextValue == "-";
            case Tk::tkAmPm: case Tk::tkColor: case Tk::tkCondition: case Tk::tkCurrency: case Tk::tkLocale:
                return true;
            case Tk::tkHour: case Tk::tkMinute: case Tk::tkSecond: return els[j].IntValue < 0;  // "[h]"
            default: return false;
        }
    };
    std::size_t k = i + 1;
    while (k < els.size() && passed(k)) ++k;
    if (k >= els.size()) return false;
    const Tk t = els[k].Token;
    return t == Tk::tkDateTimeSep || t == Tk::tkEscaped ||
           (t == Tk::tkDecimalPoint && k + 1 < els.size() && els[k + 1].Token == Tk::tkMilliSec);
}

// A character that every scan reads as literal text: no letter or digit and
// none of the marks any scan gives a meaning.
bool IsPlainTextChar(std::string_view c) {
    if (c.size() != 1) return true;  // a multi-byte UTF-8 character
    const char ch = c.front();
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || IsDigit(ch)) return false;
    return std::string_view(" \"#%()*+,-./:;?@[\\]_").find(ch) == std::string_view::npos;
}

// A literal text in double quotes, except where quotes would change what it
// reads back as, or would end a scan whose next element depends on it:
// - a double quote cannot stand inside them, and a quoted currency symbol reads
//   back as a currency: such a single character is written backslash-escaped,
//   or bare where a backslash would give escaped date-time text and the
//   character means nothing there; in a longer text each double quote is
//   escaped and the rest quoted;
// - a digit 1 to 9 is text wherever it stands bare, until a fraction bar makes
//   it a denominator (quoted, it would end a number scan: a sign after it
//   would read back as text);
// - an empty text (a trailing backslash) is an empty quoted text: left out, a
//   format of it alone would read back as General;
// - a "," or "-" inside a date-time scan stands bare where the scan must go on
//   for what follows it (KeepsDateTimeScan).
std::string TextFormatString(std::string_view text, const TWriteContext& context) {
    if (text.empty()) return "\"\"";
    if (context.InDateTimeScan && context.KeepScan && (text == "," || text == "-")) return std::string(text);
    if (text.size() == 1) {
        const char c = text.front();
        if (c >= '1' && c <= '9' && !context.FractionWritten) return std::string(text);
    }
    const bool hasQuote = text.find('"') != std::string_view::npos;
    if (!hasQuote && !CurrencySymbolExists(text)) return "\"" + std::string(text) + "\"";
    if (text.size() == Utf8Length(static_cast<unsigned char>(text.front()))) {
        if (context.InDateTimeScan && IsPlainTextChar(text)) return std::string(text);
        return "\\" + std::string(text);
    }
    if (!hasQuote) return "\"" + std::string(text) + "\"";  // no unquoted form keeps it one element
    std::string written;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t quote = text.find('"', start);
        const std::string_view run = text.substr(start, quote - start);
        if (!run.empty()) written += "\"" + std::string(run) + "\"";
        if (quote == std::string_view::npos) break;
        written += "\\\"";
        start = quote + 1;
    }
    return written;
}

// A condition's number in the shortest fixed form that reads back as the same
// double (the condition reader takes digits, signs and a point only).
std::string ConditionNumberText(double value) {
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, end) : Format("%g", value);
}

std::string ElementFormatString(const TsNumFormatElement& e, const TWriteContext& context) {
    const std::int32_t n = e.IntValue;
    switch (e.Token) {
        case Tk::tkGeneral: return "General";
        case Tk::tkText: return TextFormatString(e.TextValue, context);
        case Tk::tkComma: case Tk::tkDecimalPoint: case Tk::tkDateTimeSep: case Tk::tkSign:
        case Tk::tkParenthesis: case Tk::tkExpChar: case Tk::tkExpSign:
            return e.TextValue;
        case Tk::tkYear: return Repeat('y', n);
        case Tk::tkMonth: return Repeat('m', n);
        case Tk::tkDay: return Repeat('d', n);
        case Tk::tkHour: case Tk::tkMinute: case Tk::tkSecond: {
            char c = e.Token == Tk::tkHour ? 'h' : e.Token == Tk::tkMinute ? 'm' : 's';
            return n < 0 ? "[" + Repeat(c, -n) + "]" : Repeat(c, n);
        }
        case Tk::tkMilliSec: case Tk::tkZeroDigits: case Tk::tkDecZeroDigits: case Tk::tkExpDigits:
        case Tk::tkNumZeroDigits: case Tk::tkDenomZeroDigits:
            return Repeat('0', n);
        case Tk::tkAmPm: return SameTextAscii(e.TextValue, "ampm") ? "AM/PM" : e.TextValue;
        case Tk::tkOptDigits: case Tk::tkDecOptDigits: case Tk::tkNumOptDigits: case Tk::tkDenomOptDigits:
            return Repeat('#', n);
        case Tk::tkSpaceDigits: case Tk::tkDecSpaceDigits: case Tk::tkNumSpaceDigits:
        case Tk::tkDenomSpaceDigits:
            return Repeat('?', n);
        case Tk::tkThousandsGroup: return std::string(ThousandsPatterns[static_cast<std::size_t>(std::clamp(n, 0, 3))]);
        case Tk::tkPercent: return "%";
        case Tk::tkFactor: return Repeat(',', n);
        case Tk::tkFractionBar: return "/";
        case Tk::tkDenomFixed: return Format("%d", n);
        case Tk::tkCurrency: return "[$" + e.TextValue + "]";
        case Tk::tkColor:
            for (const auto& c : ColorNames)
                if (static_cast<std::uint32_t>(n) == c.Value) return "[" + std::string(c.Name) + "]";
            return Format("[Color%d]", n);
        case Tk::tkCondition: return "[" + e.TextValue + ConditionNumberText(e.FloatValue) + "]";
        case Tk::tkSpace: return " ";
        case Tk::tkEscaped: return "\\" + e.TextValue;
        case Tk::tkFill: return "*" + e.TextValue;
        // Kept, so that a format keeps its alignment and matches Excel's built-in texts.
        case Tk::tkWidth: return "_" + e.TextValue;
        case Tk::tkTextPlaceholder: return "@";
        case Tk::tkMonthOrMinute: case Tk::tkLocale: case Tk::tkCondition2:
            return {};
    }
    return {};
}

}  // namespace

std::string SectionFormatString(const TsNumFormatSection& section) {
    std::string text;
    TWriteContext context;
    const TsNumFormatElements& els = section.Elements;
    for (std::size_t i = 0; i < els.size(); ++i) {
        context.KeepScan = KeepsDateTimeScan(els, i);
        const std::string written = ElementFormatString(els[i], context);
        // An empty literal stands between elements that would run together
        // otherwise. A 12-hour marker reads on over "/", "A", "M", "P" (either
        // case), so a minute or month ("m", read from "n") right after it
        // would become part of it. A currency read from a quoted symbol ended
        // a date-time scan that its bracket would go on with.
        if ((i > 0 && els[i - 1].Token == Tk::tkAmPm && !written.empty() &&
             std::string_view("/AMPamp").find(written.front()) != std::string_view::npos) ||
            (els[i].Token == Tk::tkCurrency && context.InDateTimeScan && !context.KeepScan)) {
            text += "\"\"";
            context.InDateTimeScan = false;
        }
        Advance(context, els[i], written);
        text += written;
    }
    return text;
}

std::string SectionsFormatString(const TsNumFormatSections& sections) {
    std::string text;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (i > 0) text += ';';
        text += SectionFormatString(sections[i]);
    }
    return text;
}

TsNumFormatParser::TsNumFormatParser(const runtime::TFormatSettings& settings) : FFormatSettings(settings) {}

TsNumFormatParser::TsNumFormatParser(std::string_view formatText, const runtime::TFormatSettings& settings)
    : FFormatSettings(settings) {
    Parse(formatText);
}

void TsNumFormatParser::Parse(std::string_view formatText) {
    FSections.clear();
    FStatus = psOK;
    std::vector<TSilentLocale> locales;
    const std::string text = WithoutSilentBrackets(formatText, locales);
    TFormatScanner(text, FFormatSettings, FSections, FStatus).Run();
    // A silent bracket's locale ends its section: it keeps formats of other
    // locales apart and is written as nothing.
    if (FStatus == psOK)
        for (TSilentLocale& locale : locales)
            if (locale.Section < FSections.size())
                FSections[locale.Section].Elements.push_back(
                    TsNumFormatElement{Tk::tkLocale, 0, 0.0, std::move(locale.Text)});
    Analyse();
}

// Each section in turn: its facts, the check of what a date or time may not
// mix with, then its kind (month-or-minute runs are resolved only there, so a
// run that defaults to a month does not count in the check).
void TsNumFormatParser::Analyse() {
    if (FStatus != psOK) return;
    for (auto& s : FSections) {
        if (FSections.size() == 1 && s.Elements.size() == 1 && s.Elements[0].Token == Tk::tkGeneral) {
            s.NumFormat = TsNumberFormat::nfGeneral;
            continue;
        }
        FStatus = SetSectionFacts(s);
        if (FStatus != psOK) return;
        ClassifySection(s);
    }
    if (FSections.size() > 1 && FSections[1].NumFormat == TsNumberFormat::nfCurrencyRed)
        for (auto& s : FSections)
            if (s.NumFormat == TsNumberFormat::nfCurrency) s.NumFormat = TsNumberFormat::nfCurrencyRed;
}

void TsNumFormatParser::ClassifySection(TsNumFormatSection& s) {
    using Nf = TsNumberFormat;
    // Resolved before the text test too: an unresolved run would be lost when
    // the section is written back ("mm@" is a date section, not a text one).
    ResolveMonthOrMinute(s);
    if (FSections.size() == 1 && s.Kind == TsNumFormatKinds{Kf::nfkText}) {
        s.NumFormat = Nf::nfText;
        return;
    }
    s.NumFormat = Nf::nfCustom;
    const std::string text = ResultFormatString();
    if (IsDateOrTimeSection(s)) {
        if (s.Kind.Has(Kf::nfkTimeInterval)) {
            s.NumFormat = Nf::nfTimeInterval;
            return;
        }
        for (auto k = static_cast<std::uint32_t>(Nf::nfShortDateTime); k <= static_cast<std::uint32_t>(Nf::nfMonthYear); ++k) {
            const auto kind = static_cast<Nf>(k);
            std::string candidate = MakeDateTimeFormatString(kind, FFormatSettings);
            if (candidate.size() != text.size()) continue;
            if (SameTextAscii(candidate, text)) {
                s.NumFormat = kind;
                return;
            }
            const bool twelveHour = kind == Nf::nfShortTimeAM || kind == Nf::nfLongTimeAM;
            for (char& c : candidate) {
                if (c == '/' && !twelveHour) c = FFormatSettings.DateSeparator;
                else if (c == ':') c = FFormatSettings.TimeSeparator;
                else if (c == 'n') c = 'm';
            }
            if (SameTextAscii(candidate, text)) {
                s.NumFormat = kind;
                return;
            }
        }
    } else if (text == MakeFractionFormatString(s.FracInt > 0, s.FracNumerator, s.FracDenominator)) {
        s.NumFormat = Nf::nfFraction;
    } else {
        for (Nf kind : {Nf::nfFixed, Nf::nfFixedTh, Nf::nfExp, Nf::nfPercentage})
            if (text == BuildNumberFormatString(kind, FFormatSettings, s.Decimals, 1)) {
                s.NumFormat = kind;
                break;
            }
    }
    if (s.NumFormat == Nf::nfCustom && s.Kind.Has(Kf::nfkCurrency))
        s.NumFormat = s.Color == 0x0000FF ? Nf::nfCurrencyRed : Nf::nfCurrency;
}

std::string TsNumFormatParser::AssembleFormatString() const { return SectionsFormatString(FSections); }

TsNumberFormat TsNumFormatParser::NumFormatKind() const {
    if (FSections.empty()) return TsNumberFormat::nfGeneral;
    if (FSections.size() == 1) return FSections[0].NumFormat;
    // Two or three currency sections of one symbol are one currency format.
    if (FSections.size() <= 3 &&
        std::all_of(FSections.begin(), FSections.end(), [&](const TsNumFormatSection& s) {
            return IsCurrencyKind(s.NumFormat) && s.CurrencySymbol == FSections[0].CurrencySymbol;
        }))
        return FSections[1].NumFormat;
    return TsNumberFormat::nfCustom;
}

bool TsNumFormatParser::IsDateTimeFormat() const {
    return std::any_of(FSections.begin(), FSections.end(), IsDateOrTimeSection);
}

bool TsNumFormatParser::IsTimeFormat() const {
    return std::any_of(FSections.begin(), FSections.end(),
                       [](const TsNumFormatSection& s) { return s.Kind.Has(Kf::nfkTime); });
}

TsExcelNumFormatParser::TsExcelNumFormatParser(std::string_view formatText,
                                               const runtime::TFormatSettings& settings)
    : TsNumFormatParser(settings) {
    Parse(formatText);
}

}  // namespace spreadsheet::model
