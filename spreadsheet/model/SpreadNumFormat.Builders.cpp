// Format texts from kinds and settings, Excel's built-in table, Excel serial
// dates, the currency symbols, guessing the kind of a typed text and the
// format-settings records.
#include "SpreadNumFormat.Internal.h"

#include <array>

namespace spreadsheet::model {

using namespace numfmt;

namespace {

using Nf = TsNumberFormat;

// A negative count gives an empty string rather than a huge size_t length.
std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), c); }

// Currency patterns: %0:s the number, %1:s the symbol.
constexpr std::array<std::string_view, 4> PositiveCurrencyPatterns{"%1:s%0:s", "%0:s%1:s", "%1:s %0:s",
                                                                   "%0:s %1:s"};
// Indexed by the NegCurrFormat code; MakeCurrencyFormatString relies on this index order for its
// accounting padding and for its symbol-less negative forms.
constexpr std::array<std::string_view, 16> NegativeCurrencyPatterns{
    "(%1:s%0:s)", "-%1:s%0:s", "%1:s-%0:s", "%1:s%0:s-", "(%0:s%1:s)",  "-%0:s%1:s",  "%0:s-%1:s",  "%0:s%1:s-",
    "-%0:s %1:s", "-%1:s %0:s", "%0:s %1:s-", "%1:s %0:s-", "%1:s -%0:s", "%0:s- %1:s", "(%1:s %0:s)", "(%0:s %1:s)"};

// Drops each 12-hour marker: an "A" or "a", the run of "/", "M", "P", "m", "p"
// after it and the one character after that run.
std::string WithoutAmPm(std::string_view format) {
    // e.g. "h:nn AM/PM" becomes "h:nn " with the trailing blank kept; any 'A' or 'a' starts a
    // marker, wherever it stands.
    std::string result;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != 'A' && format[i] != 'a') {
            result += format[i++];
            continue;
        }
        ++i;
        while (i < format.size() && std::string_view("/MPmp").find(format[i]) != std::string_view::npos) ++i;
        if (i < format.size()) ++i;
    }
    return result;
}

bool IsDateLetter(char c) {
    char l = LowerAscii(c);
    return l == 'd' || l == 'm' || l == 'y';
}

// The short date format reduced to day and month, or month and year, with the
// month spelled out ("mmm") at least.
std::string PartialDateFormat(std::string_view shortDate, char dropped) {
    // For "dd/mm/yyyy": dropping 'y' leaves "dd/mm/", trimming non-letters at both ends gives
    // "dd/mm", and widening the month run from 2 to 3 gives "dd/mmm"; dropping 'd' gives
    // "mmm/yyyy". dropped must be lower-case, as it is compared with lowered characters.
    std::string text;
    for (char c : shortDate)
        if (LowerAscii(c) != dropped) text += c;
    std::size_t first = 0, last = text.size();
    while (first < last && !IsDateLetter(text[first])) ++first;
    while (last > first && !IsDateLetter(text[last - 1])) --last;
    text = text.substr(first, last - first);
    std::size_t m = text.find_first_of("Mm");
    if (m != std::string::npos) {
        std::size_t run = 0;
        while (m + run < text.size() && LowerAscii(text[m + run]) == 'm') ++run;
        // Repeats the run's own first letter, so the case of "M" or "m" is kept.
        if (run < 3) text.insert(m, 3 - run, text[m]);
    }
    return text;
}

// Excel's built-in formats 0 to 49: a fixed text, or one built from the settings.
enum class TBuiltinSource { Fixed, Currency, DateTime, AccountingWithSymbol };
// One entry per Excel built-in id; only the fields that its Source calls for are used.
struct TBuiltinFormat {
    TBuiltinSource Source;
    std::string_view Text;  // Fixed; for AccountingWithSymbol the plain accounting text
    TsNumberFormat Kind;    // Currency and DateTime
    int Decimals;           // Currency
};
constexpr TBuiltinFormat Fixed(std::string_view text) { return {TBuiltinSource::Fixed, text, Nf::nfGeneral, 0}; }
constexpr TBuiltinFormat Currency(TsNumberFormat kind, int decimals) {
    return {TBuiltinSource::Currency, {}, kind, decimals};
}
constexpr TBuiltinFormat DateTime(TsNumberFormat kind) { return {TBuiltinSource::DateTime, {}, kind, 0}; }
constexpr TBuiltinFormat WithSymbol(std::string_view text) {
    return {TBuiltinSource::AccountingWithSymbol, text, Nf::nfGeneral, 0};
}
constexpr std::string_view Accounting0 = "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)";
constexpr std::string_view Accounting2 = "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)";
// Entries with no format built here: id 0 and ids 23 to 36 become empty strings in the list.
constexpr TBuiltinFormat E = Fixed({});
constexpr std::array<TBuiltinFormat, 50> ExcelBuiltinFormats{{
    E, Fixed("0"), Fixed("0.00"), Fixed("#,##0"), Fixed("#,##0.00"),
    Currency(Nf::nfCurrency, 0), Currency(Nf::nfCurrencyRed, 0), Currency(Nf::nfCurrency, 2),
    Currency(Nf::nfCurrencyRed, 2), Fixed("0%"), Fixed("0.00%"), Fixed("0.00E+00"), Fixed("# ?/?"),
    Fixed("# ?\?/?\?"), DateTime(Nf::nfShortDate), DateTime(Nf::nfLongDate), DateTime(Nf::nfDayMonth),
    DateTime(Nf::nfMonthYear), DateTime(Nf::nfShortTimeAM), DateTime(Nf::nfLongTimeAM),
    DateTime(Nf::nfShortTime), DateTime(Nf::nfLongTime), DateTime(Nf::nfShortDateTime),
    E, E, E, E, E, E, E, E, E, E, E, E, E, E,  // 23 to 36
    Fixed("_(#,##0_);(#,##0)"), Fixed("_(#,##0_);[Red](#,##0)"), Fixed("_(#,##0.00_);(#,##0.00)"),
    Fixed("_(#,##0.00_);[Red](#,##0.00)"), WithSymbol(Accounting0), Fixed(Accounting0), WithSymbol(Accounting2),
    Fixed(Accounting2), Fixed("nn:ss"), Fixed("[h]:nn:ss"), Fixed("nn:ss.z"), Fixed("##0.0E+00"), Fixed("@"),
}};
// These checks pin a few positions, because the array index is the Excel id and an entry out of
// place would shift every later id.
static_assert(ExcelBuiltinFormats[8].Kind == Nf::nfCurrencyRed && ExcelBuiltinFormats[8].Decimals == 2);
static_assert(ExcelBuiltinFormats[22].Kind == Nf::nfShortDateTime);
static_assert(ExcelBuiltinFormats[23].Text.empty() && ExcelBuiltinFormats[36].Text.empty());
static_assert(ExcelBuiltinFormats[37].Text == "_(#,##0_);(#,##0)");
static_assert(ExcelBuiltinFormats[41].Source == TBuiltinSource::AccountingWithSymbol);
static_assert(ExcelBuiltinFormats[44].Text == Accounting2 && ExcelBuiltinFormats[49].Text == "@");

// The quoted currency string right after each of the first three "_(".
std::string AccountingWithSymbol(std::string_view plain, std::string_view currency) {
    // With Accounting0 and "$" the result is _("$"* #,##0_);_("$"* (#,##0);_("$"* "-"_);_(@_): the
    // text section's "_(" stays bare because the loop stops after three.
    std::string text(plain);
    const std::string quoted = "\"" + std::string(currency) + "\"";
    std::size_t p = 0;
    for (int i = 0; i < 3; ++i) {
        p = text.find("_(", p);
        if (p == std::string::npos) break;
        text.insert(p + 2, quoted);
        // Moves past the inserted text so that the same "_(" is not found again.
        p += 2 + quoted.size();
    }
    return text;
}

}  // namespace

bool IsCurrencyKind(TsNumberFormat kind) { return kind == Nf::nfCurrency || kind == Nf::nfCurrencyRed; }

// Relies on the date and time kinds forming one contiguous range in the enum, from nfShortDateTime
// to nfTimeInterval.
bool IsDateTimeKind(TsNumberFormat kind) { return kind >= Nf::nfShortDateTime && kind <= Nf::nfTimeInterval; }

std::string BuildNumberFormatString(TsNumberFormat kind, const runtime::TFormatSettings& settings, int decimals,
                                    int minIntDigits) {
    if (IsDateTimeKind(kind))
        throw ESpreadsheet(
            "BuildNumberFormatString: Use BuildDateTimeFormatSstring to create a format string for date/time "
            "values.");
    // A negative decimals takes the settings' currency decimals for every kind, not only for
    // currency.
    if (decimals < 0) decimals = settings.CurrencyDecimals;
    std::string intPart = minIntDigits < 1 ? "#" : Repeat('0', minIntDigits);
    const std::string decPart = decimals < 1 ? std::string() : "." + Repeat('0', decimals);
    switch (kind) {
        case Nf::nfFixed: return intPart + decPart;
        // Pads with '#' to at least four places so that the comma can go before the last three:
        // minIntDigits 1 and decimals 2 give "0", then "###0", "#,##0" and "#,##0.00".
        case Nf::nfFixedTh:
            while (intPart.size() <= 3) intPart.insert(intPart.begin(), '#');
            intPart.insert(intPart.size() - 3, ",");
            return intPart + decPart;
        case Nf::nfExp: return intPart + decPart + "E+00";
        case Nf::nfPercentage: return intPart + decPart + "%";
        case Nf::nfFraction:
            if (decimals == 0) return "# ?\?/?\?";
            return "# " + Repeat('?', decimals) + "/" + Repeat('?', decimals);
        case Nf::nfCurrency: case Nf::nfCurrencyRed:
            // Not accounting, and with the settings' own symbol and pattern codes.
            return MakeCurrencyFormatString(kind, settings, decimals, settings.CurrencyFormat, settings.NegCurrFormat,
                                            settings.CurrencyString, false);
        case Nf::nfText: return "@";
        // Kinds with no form built here, such as general or custom, give an empty text.
        default: return {};
    }
}

std::string MakeCurrencyFormatString(TsNumberFormat kind, const runtime::TFormatSettings& settings, int decimals,
                                     int posCode, int negCode, std::string_view symbol, bool accounting) {
    // A negative argument means the value from the settings.
    if (decimals < 0) decimals = settings.CurrencyDecimals;
    if (posCode < 0) posCode = settings.CurrencyFormat;
    if (negCode < 0) negCode = settings.NegCurrFormat;
    // Settings left unset (255) fall back to the first pattern.
    if (posCode >= static_cast<int>(PositiveCurrencyPatterns.size())) posCode = 0;
    if (negCode >= static_cast<int>(NegativeCurrencyPatterns.size())) negCode = 0;
    // The symbol "?" stands for the settings' currency string. A non-empty symbol is wrapped as
    // "[$...]"; an empty one switches to the symbol-less form below.
    std::string sym(symbol == "?" ? std::string_view(settings.CurrencyString) : symbol);
    if (!sym.empty()) sym = "[$" + sym + "]";
    const std::string d = decimals == 0 ? std::string() : "." + Repeat('0', decimals);
    const bool red = kind == Nf::nfCurrencyRed;
    std::string positive(PositiveCurrencyPatterns[static_cast<std::size_t>(posCode)]);
    const std::string_view negative = NegativeCurrencyPatterns[static_cast<std::size_t>(negCode)];
    // Accounting pads the positive section with "_)", "_-" or "_(" on the side where the chosen
    // negative pattern puts its bracket or minus, so positive and negative numbers line up.
    if (accounting) {
        switch (negCode) {
            case 0: case 14: positive += "_)"; break;
            case 3: case 11: positive += "_-"; break;
            case 4: case 15: positive.insert(0, "_("); break;
            case 5: case 8: positive.insert(0, "_-"); break;
            default: break;
        }
    }
    const std::string number = "#,##0" + d;
    // Builds three sections: positive; negative, preceded by [red] for nfCurrencyRed; and zero,
    // which uses "0" plus the decimals instead of "#,##0". With "$", 2 decimals and codes 0 and 1
    // the result is [$$]#,##0.00;-[$$]#,##0.00;[$$]0.00.
    if (!sym.empty())
        return Format(positive, number, sym) + ";" + (red ? "[red]" : "") + Format(negative, number, sym) + ";" +
               Format(positive, "0" + d, sym);
    std::string text = number + (red ? ";[red]" : ";");
    // Without a symbol, only the minus or bracket placement of the pattern is kept: codes 0, 14
    // and 15 bracket, the listed codes put '-' in front and the rest behind, so code 3 with 2
    // decimals gives #,##0.00;#,##0.00-;0.00.
    switch (negCode) {
        case 0: case 14: case 15: text += "(" + number + ")"; break;
        case 1: case 2: case 5: case 6: case 8: case 9: case 12: text += "-" + number; break;
        default: text += number + "-"; break;
    }
    return text + ";0" + d;
}

std::string MakeDateTimeFormatString(TsNumberFormat kind, const runtime::TFormatSettings& settings,
                                     std::string_view intervalText) {
    switch (kind) {
        case Nf::nfShortDateTime: return settings.ShortDateFormat + " " + settings.ShortTimeFormat;
        case Nf::nfShortDate: return settings.ShortDateFormat;
        case Nf::nfLongDate: return settings.LongDateFormat;
        case Nf::nfShortTime: return WithoutAmPm(settings.ShortTimeFormat);
        case Nf::nfLongTime: return WithoutAmPm(settings.LongTimeFormat);
        case Nf::nfShortTimeAM: case Nf::nfLongTimeAM: {
            const std::string& f = kind == Nf::nfShortTimeAM ? settings.ShortTimeFormat : settings.LongTimeFormat;
            // A format that already holds 'A' or 'a' is returned unchanged; otherwise " AM/PM" is
            // appended to it.
            if (f.find_first_of("Aa") != std::string::npos) return f;
            return Format("%s AM/PM", WithoutAmPm(f));
        }
        case Nf::nfDayMonth: return PartialDateFormat(settings.ShortDateFormat, 'y');
        case Nf::nfMonthYear: return PartialDateFormat(settings.ShortDateFormat, 'd');
        case Nf::nfTimeInterval: {
            // Brackets the leading field: "h:nn" gives "[h]:nn" and "h" gives "[h]", while a text
            // already starting with '[' is kept as it is.
            if (intervalText.empty()) return "[h]:nn:ss";
            if (intervalText.front() == '[') return std::string(intervalText);
            std::size_t colon = intervalText.find(':');
            if (colon != std::string_view::npos)
                return Format("[%s]%s", intervalText.substr(0, colon), intervalText.substr(colon));
            return Format("[%s]", intervalText);
        }
        default: return {};
    }
}

std::string MakeFractionFormatString(bool mixed, int numeratorDigits, int denominatorDigits) {
    // A negative denominatorDigits is a fixed denominator, so (true, 1, -8) gives "# ?/8";
    // otherwise it is the number of '?' places.
    const std::string n = Repeat('?', numeratorDigits);
    std::string text = denominatorDigits < 0 ? Format("%s/%d", n, -denominatorDigits)
                                             : Format("%s/%s", n, Repeat('?', denominatorDigits));
    return mixed ? "# " + text : text;
}

void AddExcelBuiltinNumFormats(std::vector<std::string>& list, const runtime::TFormatSettings& settings,
                               int lastIndex) {
    // Rebuilt from scratch for the given settings; each entry's list index equals its Excel format
    // id.
    list.clear();
    for (const auto& entry : ExcelBuiltinFormats) {
        switch (entry.Source) {
            case TBuiltinSource::Fixed: list.emplace_back(entry.Text); break;
            case TBuiltinSource::Currency:
                list.push_back(BuildNumberFormatString(entry.Kind, settings, entry.Decimals));
                break;
            case TBuiltinSource::DateTime: list.push_back(MakeDateTimeFormatString(entry.Kind, settings)); break;
            case TBuiltinSource::AccountingWithSymbol:
                list.push_back(AccountingWithSymbol(entry.Text, settings.CurrencyString));
                break;
        }
    }
    // Pads with empty texts so that ids up to lastIndex exist; the list ends up max(50, lastIndex
    // + 1) entries long.
    for (int i = static_cast<int>(ExcelBuiltinFormats.size()); i <= lastIndex; ++i) list.emplace_back();
}

// ---- Excel serial dates ----

// Day numbers of the system equal Excel's 1900-system serials; the 1904 system
// starts 1462 days later. A pure time of day is the same in both.
double ConvertDateTimeToExcelDateTime(double value, int dateMode) {
    // Mode 0 returns the value as it is; mode 1 subtracts, so 2000 becomes 538; any other mode
    // raises.
    if (value >= 0 && value < 1) return value;
    switch (dateMode) {
        case 0: return value;
        case 1: return value - 1462;
        default:
            throw ESpreadsheet(Format(
                "ConvertDateTimeToExcelDateTime: unknown datemode %d. Please correct the spreadsheet source code. ",
                dateMode));
    }
}

double ConvertExcelDateTimeToDateTime(double value, int dateMode) {
    if (value >= 0 && value < 1) return value;
    switch (dateMode) {
        case 0: return value;
        // The inverse of the conversion above: 538 in mode 1 becomes 2000 again.
        case 1: return value + 1462;
        default:
            throw ESpreadsheet(Format(
                "[ConvertExcelDateTimeToDateTime] Unknown datemode %d. Please correct the spreadsheet source code. ",
                dateMode));
    }
}

// ---- currency symbols ----

namespace {

// Filled on first use: a static registrar in a static library may never run.
std::vector<std::string>& CurrencySymbolList() {
    // Starts with "USD", "$" and the settings' currency string, skipping empty ones and
    // case-insensitive duplicates. The order matters, because TryStrToCurrency tries the symbols
    // in list order.
    static std::vector<std::string> list = [] {
        std::vector<std::string> symbols;
        for (std::string_view s : {std::string_view("USD"), std::string_view("$"),
                                   std::string_view(runtime::FormatSettings().CurrencyString)})
            if (!s.empty() && std::none_of(symbols.begin(), symbols.end(),
                                           [&](const std::string& x) { return SameTextAscii(x, s); }))
                symbols.emplace_back(s);
        return symbols;
    }();
    return list;
}

}  // namespace

const std::vector<std::string>& CurrencySymbols() { return CurrencySymbolList(); }

bool CurrencySymbolExists(std::string_view symbol) {
    const auto& list = CurrencySymbolList();
    return std::any_of(list.begin(), list.end(), [&](const std::string& s) { return SameTextAscii(s, symbol); });
}

void AddCurrencySymbol(std::string_view symbol) {
    // Appended at the end, so a new symbol is tried only after the earlier ones; an empty symbol,
    // or one already present ignoring case, is not added.
    if (!symbol.empty() && !CurrencySymbolExists(symbol)) CurrencySymbolList().emplace_back(symbol);
}

bool RemoveCurrencySymbol(std::string_view symbol, std::string& text) {
    // Finds the symbol anywhere in the text, matching case exactly, removes its first occurrence
    // and trims blanks: "$ 12" becomes "12".
    std::size_t p = symbol.empty() ? std::string::npos : text.find(symbol);
    if (p == std::string::npos) return false;
    text.erase(p, symbol.size());
    text = std::string(TrimBlanks(text));
    return true;
}

bool StripNegativeMarks(std::string& text) {
    std::string_view t = text;
    // Accepts one kind of negative mark, tested in this order: surrounding brackets, a leading
    // '-', a trailing '-'. "(12)", "-12" and "12-" all become "12" and return true; "12" returns
    // false and stays as it is.
    if (t.size() >= 2 && t.front() == '(' && t.back() == ')') t = t.substr(1, t.size() - 2);
    else if (!t.empty() && t.front() == '-') t.remove_prefix(1);
    else if (!t.empty() && t.back() == '-') t.remove_suffix(1);
    else return false;
    text = std::string(TrimBlanks(t));
    return true;
}

bool TryStrToCurrency(std::string_view text, double& value, std::string& symbol,
                      const runtime::TFormatSettings& settings) {
    value = 0;
    symbol.clear();
    // Each candidate starts again from the full text, so a symbol that is found but leaves
    // unparsable text does not end the search: "US$ 5" does not contain "USD", and "$" leaves "US
    // 5", which does not parse.
    for (const std::string& candidate : CurrencySymbolList()) {
        std::string rest(text);
        if (!RemoveCurrencySymbol(candidate, rest)) continue;
        // The symbol is removed first, then the sign, so "-$5" and "($5)" both give -5 with the
        // symbol "$".
        const bool negative = StripNegativeMarks(rest);
        double number = 0;
        if (runtime::TryStrToFloat(rest, number, settings)) {
            value = negative ? -number : number;
            symbol = candidate;
            return true;
        }
    }
    return false;
}

// ---- guessing and predicates ----

bool IsDateTimeFormatText(std::string_view formatText) {
    // Uses the global format settings, not per-call ones.
    return TsNumFormatParser(formatText, runtime::FormatSettings()).IsDateTimeFormat();
}

bool GuessDateTimeKind(std::string_view text, const runtime::TFormatSettings& settings, double& value,
                       TsNumberFormat& kind) {
    double dt = 0;
    try {
        // A text that does not convert raises EConvertError, which here only means the text is not
        // a date or time.
        dt = runtime::StrToDateTime(text, settings);
    } catch (const runtime::EConvertError&) {
        return false;
    }
    value = dt;
    kind = Nf::nfCustom;
    // Candidates are tried in these orders, and the first whose formatted output equals the text
    // exactly wins; if none does, kind stays nfCustom and the function still returns true with the
    // value.
    static constexpr std::array<Nf, 4> TimeKinds{Nf::nfLongTimeAM, Nf::nfLongTime, Nf::nfShortTimeAM, Nf::nfShortTime};
    static constexpr std::array<Nf, 5> DateKinds{Nf::nfShortDateTime, Nf::nfLongDate, Nf::nfShortDate, Nf::nfMonthYear,
                                                 Nf::nfDayMonth};
    auto reproduces = [&](Nf candidate) {
        TsNumFormatParams params;
        params.Sections = TsNumFormatParser(MakeDateTimeFormatString(candidate, settings), settings).Sections();
        return FormatNumberText(&params, settings, dt) == text;
    };
    auto tryKinds = [&](auto kinds) {
        for (Nf candidate : kinds)
            if (reproduces(candidate)) {
                kind = candidate;
                return;
            }
    };
    // A magnitude of at most 1 is taken as a time of day and only time kinds are tried; larger
    // values try only date kinds.
    if (std::abs(dt) <= 1) tryKinds(TimeKinds);
    else tryKinds(DateKinds);
    return true;
}

bool GuessNumberKind(std::string_view text, bool flexible, const runtime::TFormatSettings& settings,
                     std::string& warningText, std::string& symbol, int& decimals, int& kindCode, double& value) {
    warningText.clear();
    symbol.clear();
    std::string rest(text);
    // Only the settings' own currency string is removed here, and a negative mark becomes a
    // leading '-' so that the parsers see a plain signed number.
    if (!settings.CurrencyString.empty() && RemoveCurrencySymbol(settings.CurrencyString, rest))
        symbol = settings.CurrencyString;
    if (StripNegativeMarks(rest)) rest.insert(0, "-");
    double number = 0;
    char decSep = 0, thSep = 0;
    bool ok;
    if (flexible) {
        ok = TryTextToFloatAutoSeparators(rest, number, decSep, thSep, warningText);
    } else {
        ok = runtime::TryStrToFloat(rest, number, settings);
        // In strict mode a separator counts as found only when it appears in the text.
        if (rest.find(settings.DecimalSeparator) != std::string::npos) decSep = settings.DecimalSeparator;
        if (rest.find(settings.ThousandSeparator) != std::string::npos) thSep = settings.ThousandSeparator;
    }
    // On failure the symbol is cleared, while value, decimals and kindCode are left untouched.
    if (!ok) {
        symbol.clear();
        return false;
    }
    // The code is 2 when a thousands separator is present; 'E', 'e', '+' or '-' after the decimal
    // separator makes it 3 and '%' makes it 4; 1 to 8 decimals with no other code give 1. decimals
    // counts the other characters after the separator: "1,234.50" gives code 2 with 2 decimals,
    // and "12.5%" gives code 4 with 1 decimal.
    int code = thSep != 0 && rest.find(thSep) != std::string::npos ? 2 : 0;
    int count = 0;
    const std::size_t dp = decSep == 0 ? std::string::npos : rest.find(decSep);
    if (dp != std::string::npos) {
        int scanned = -1;
        for (char c : std::string_view(rest).substr(dp + 1)) {
            if (c == '+' || c == '-' || c == 'E' || c == 'e') scanned = 3;
            else if (c == '%') scanned = 4;
            else ++count;
        }
        if (scanned >= 0) code = scanned;
        else if (code == 0 && count >= 1 && count <= 8) code = 1;
    } else if (!rest.empty()) {
        if (rest.back() == '%') code = 4;
        else if (rest.back() == 'E' || rest.back() == 'e') code = 3;
    }
    value = number;
    decimals = count;
    kindCode = code;
    return true;
}

bool TryBoolText(std::string_view text, std::string_view trueText, std::string_view falseText, bool& value) {
    // Compares ignoring ASCII case; trueText is checked first, and value is untouched when neither
    // text matches.
    if (SameTextAscii(text, trueText)) {
        value = true;
        return true;
    }
    if (SameTextAscii(text, falseText)) {
        value = false;
        return true;
    }
    return false;
}

// Exactly two: one or three occurrences give false.
bool CharOccursTwice(std::string_view text, char ch) { return std::count(text.begin(), text.end(), ch) == 2; }

// ---- Excel binary-format mappings ----

namespace {

struct TExcelErrorCode {
    std::uint8_t Code;
    TsErrorValue Value;
};
constexpr std::array<TExcelErrorCode, 7> ExcelErrorCodes{{
    {0x00, errEmptyIntersection},
    {0x07, errDivideByZero},
    {0x0F, errWrongType},
    {0x17, errIllegalRef},
    {0x1D, errWrongName},
    {0x24, errOverflow},
    {0x2A, errArgError},
}};
static_assert(ExcelErrorCodes[6].Code == 0x2A && ExcelErrorCodes[6].Value == errArgError);

}  // namespace

// A code that is not in the table gives errOK.
TsErrorValue ErrorValueFromExcelCode(std::uint8_t code) {
    for (const auto& e : ExcelErrorCodes)
        if (e.Code == code) return e.Value;
    return errOK;
}

// An unmapped value gives 0x00, the same code as errEmptyIntersection.
std::uint8_t ExcelCodeFromErrorValue(TsErrorValue value) {
    for (const auto& e : ExcelErrorCodes)
        if (e.Value == value) return e.Code;
    return 0x00;
}

// Only these five limits are set; the other fields of limits keep their values.
void SetBinaryExcelLimits(TsFormatLimits& limits) {
    limits.MaxRows = 65536;
    limits.MaxCols = 256;
    limits.MaxPaletteColors = 64;
    limits.MaxSheetNameChars = 31;
    limits.MaxTextCellChars = 32000;
}

// ---- format-settings records ----

namespace {

// Applies f to each pair of corresponding fields of two settings records, with
// the field's unset value; ClearFormatSettings and FillFormatSettings share it.
template <typename F>
void ForEachSetting(runtime::TFormatSettings& a, const runtime::TFormatSettings& b, F f) {
    // Unset values: '\0' for separators, empty for texts, 255 for the currency codes and -1 for
    // the century window.
    f(a.DecimalSeparator, b.DecimalSeparator, '\0');
    f(a.ThousandSeparator, b.ThousandSeparator, '\0');
    f(a.DateSeparator, b.DateSeparator, '\0');
    f(a.TimeSeparator, b.TimeSeparator, '\0');
    f(a.ShortDateFormat, b.ShortDateFormat, std::string());
    f(a.LongDateFormat, b.LongDateFormat, std::string());
    f(a.ShortTimeFormat, b.ShortTimeFormat, std::string());
    f(a.LongTimeFormat, b.LongTimeFormat, std::string());
    f(a.CurrencyString, b.CurrencyString, std::string());
    f(a.CurrencyFormat, b.CurrencyFormat, std::uint8_t{255});
    f(a.NegCurrFormat, b.NegCurrFormat, std::uint8_t{255});
    f(a.CurrencyDecimals, b.CurrencyDecimals, std::uint8_t{255});
    // The long-name arrays are indexed with the short-name arrays' sizes, so each pair must have
    // the same length.
    for (std::size_t i = 0; i < a.ShortMonthNames.size(); ++i) {
        f(a.ShortMonthNames[i], b.ShortMonthNames[i], std::string());
        f(a.LongMonthNames[i], b.LongMonthNames[i], std::string());
    }
    for (std::size_t i = 0; i < a.ShortDayNames.size(); ++i) {
        f(a.ShortDayNames[i], b.ShortDayNames[i], std::string());
        f(a.LongDayNames[i], b.LongDayNames[i], std::string());
    }
    f(a.TimeAMString, b.TimeAMString, std::string());
    f(a.TimePMString, b.TimePMString, std::string());
    f(a.TwoDigitYearCenturyWindow, b.TwoDigitYearCenturyWindow, -1);
}

}  // namespace

void ClearFormatSettings(runtime::TFormatSettings& settings) {
    // Passes the record as both sides and uses only the unset value, so every listed field ends
    // unset.
    ForEachSetting(settings, settings, [](auto& field, const auto&, auto unset) { field = unset; });
}

void FillFormatSettings(runtime::TFormatSettings& settings, const runtime::TFormatSettings& defaults) {
    // Copies a default only into a field still at its unset value, so values already set are kept;
    // a field deliberately set to that value is filled as well.
    ForEachSetting(settings, defaults, [](auto& field, const auto& fallback, auto unset) {
        if (field == unset) field = fallback;
    });
}

}  // namespace spreadsheet::model
