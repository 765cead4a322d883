// The display text of a number under a parsed format.
#include "SpreadNumFormat.Internal.h"
#include "SpreadUtils.h"

#include <cmath>

namespace spreadsheet::model {

using namespace numfmt;

namespace {

using Tk = TsNumFormatToken;
using Kf = TsNumFormatKind;

// The integer and decimal digits of x (not negative) with `decimals` decimals,
// rounded half away from zero on its significant digits.
void SplitRounded(double x, int decimals, std::string& intPart, std::string& decPart) {
    // A negative decimal count is treated as zero. When the rounded text has no point, find
    // returns npos, so intPart takes the whole text and decPart is left empty.
    const std::string text = runtime::RoundedFixed(x, std::max(decimals, 0));
    const std::size_t point = text.find('.');
    intPart = text.substr(0, point);
    decPart = point == std::string::npos ? std::string() : text.substr(point + 1);
}

// x / 10^exponent without overflowing the power for tiny magnitudes.
double Scaled(double x, int exponent) {
    // Below 10^-300, the power itself would leave the normal double range. The value is first
    // multiplied by 1e300, then divided by the smaller remaining power. For example, exponent -320
    // becomes x * 1e300 / 1e-20.
    if (exponent < -300) return x * 1e300 / std::pow(10.0, exponent + 300);
    return x / std::pow(10.0, exponent);
}

// Decides whether a rounded negative still shows a minus. For instance, -0.001 under two decimals
// rounds to "0" and "00", which have no nonzero digit, so no sign is shown.
bool HasSignificantDigit(std::string_view s) { return s.find_first_of("123456789") != std::string_view::npos; }

// ---- element roles ----

bool IsIntDigits(Tk t) { return IsIntegerDigitToken(t); }
bool IsDecDigits(Tk t) { return t == Tk::tkDecZeroDigits || t == Tk::tkDecOptDigits || t == Tk::tkDecSpaceDigits; }
bool IsNumeratorDigits(Tk t) {
    return t == Tk::tkNumOptDigits || t == Tk::tkNumZeroDigits || t == Tk::tkNumSpaceDigits;
}
bool IsDenominatorDigits(Tk t) {
    return t == Tk::tkDenomOptDigits || t == Tk::tkDenomZeroDigits || t == Tk::tkDenomSpaceDigits;
}

// The digit count an element reserves, and the pad character for it ('\0' for
// "#" digits, which reserve nothing).
char PadOf(const TsNumFormatElement& e) {
    // A thousands-group element pads with '0', like a "0" placeholder. Its width comes from its
    // IntValue in FillInteger.
    switch (e.Token) {
        case Tk::tkZeroDigits: case Tk::tkDecZeroDigits: case Tk::tkNumZeroDigits: case Tk::tkDenomZeroDigits:
        case Tk::tkThousandsGroup:
            return '0';
        case Tk::tkSpaceDigits: case Tk::tkDecSpaceDigits: case Tk::tkNumSpaceDigits: case Tk::tkDenomSpaceDigits:
            return ' ';
        default:
            return '\0';
    }
}
// A negative IntValue reserves no digits.
std::size_t PadCount(const TsNumFormatElement& e) { return static_cast<std::size_t>(std::max(e.IntValue, 0)); }

// Formats one section; the pieces of the number elements are computed first and
// placed where their elements stand.
class TSectionFormatter {
public:
    // value is the cell's own value, used for the general fallback. magnitude is its absolute
    // value after percent and factor scaling. FPieces and FIsNumber run parallel to the section's
    // elements, one slot each.
    TSectionFormatter(const TsNumFormatSection& section, const runtime::TFormatSettings& settings, double value,
                      double magnitude, bool negative)
        : FSection(section), FEls(section.Elements), FSettings(settings), FValue(value), FX(magnitude),
          FNegative(negative), FPieces(section.Elements.size()), FIsNumber(section.Elements.size(), false) {}

    // The day fields are prepared first, so that ElementText can read them. Then exactly one of
    // fraction, exponent or plain filling writes the number pieces. Finally each element
    // contributes its piece or its own text, in element order.
    std::string Run() {
        // A value the format cannot show (no date of the calendar, a fraction
        // beyond the integers) is shown in the general form, as without a format.
        const bool dayFields = IsDateOrTimeSection(FSection) || HasToken(Tk::tkAmPm);
        // A value outside the calendar falls back to the general text of the original value, not
        // of the scaled magnitude.
        if (dayFields && !PrepareDateTime()) return GeneralNumberText(FSettings, FValue);
        if (HasToken(Tk::tkFractionBar)) {
            if (!FormatFraction()) return GeneralNumberText(FSettings, FValue);
        } else if (HasToken(Tk::tkExpChar)) FormatExponent();
        else FormatPlain();
        // When no sign is wanted the flag starts as already placed. Otherwise one minus is put in
        // front of the first number piece only.
        bool signPlaced = !FNumberSign;
        std::string text;
        for (std::size_t i = 0; i < FEls.size(); ++i) {
            if (FIsNumber[i]) {
                if (!signPlaced) text += '-';
                signPlaced = true;
                text += FPieces[i];
            } else if (!IsGroupingComma(FEls, i)) {
                text += ElementText(FEls[i]);
            }
        }
        return text;
    }

private:
    const TsNumFormatSection& FSection;
    const TsNumFormatElements& FEls;
    const runtime::TFormatSettings& FSettings;
    double FValue;  // as the cell holds it
    // The absolute value after percent and factor scaling. Every formatting step works on this.
    double FX;
    bool FNegative;  // negative shown with the first section: signs its number part
    // Text computed for an element by the number formatting. It is used only where the matching
    // FIsNumber slot is true.
    std::vector<std::string> FPieces;
    std::vector<bool> FIsNumber;
    // Set by FillNumber or FormatFraction once the shown digits are known. Run reads it to decide
    // whether a minus goes before the first number piece.
    bool FNumberSign = false;
    // Date and time fields of FX.
    std::int64_t FDays = 0, FMsOfDay = 0;
    // FWeekDay starts at 1, the lowest value that the day-name lookups in ElementText index with.
    int FYear = 0, FMonth = 0, FDay = 0, FHour = 0, FMinute = 0, FSecond = 0, FMilli = 0, FWeekDay = 1;

    bool HasToken(Tk t) const {
        return std::any_of(FEls.begin(), FEls.end(), [&](const TsNumFormatElement& e) { return e.Token == t; });
    }
    // Positions, in element order, of the elements whose token satisfies pred.
    std::vector<std::size_t> IndexesWhere(bool (*pred)(Tk)) const {
        std::vector<std::size_t> idx;
        for (std::size_t i = 0; i < FEls.size(); ++i)
            if (pred(FEls[i].Token)) idx.push_back(i);
        return idx;
    }
    // Marks the element as a number slot, so Run uses this text in place of ElementText.
    void Place(std::size_t i, std::string text) {
        FPieces[i] = std::move(text);
        FIsNumber[i] = true;
    }

    // Pads an integer text on the left by the digit elements (walked from the
    // last), then hands each element its share from the right; the first takes
    // what is left. An integer part of zero that no "0" placeholder asks for is
    // not shown.
    void FillInteger(std::string digits, const std::vector<std::size_t>& idx, bool thousands) {
        // With no integer placeholders, nothing is placed. FillNumber then puts the whole part
        // before the point.
        if (idx.empty()) return;
        // A zero whole part vanishes when every slot is a "#"-style integer digit. For instance,
        // "#.##" on 0.5 gives ".5", while "0.##" keeps "0.5".
        if (digits == "0" && std::all_of(idx.begin(), idx.end(), [&](std::size_t i) {
                return IsIntDigits(FEls[i].Token) && !(PadOf(FEls[i]) == '0' && FEls[i].IntValue > 0);
            }))
            digits.clear();
        std::size_t width = 0;
        for (auto it = idx.rbegin(); it != idx.rend(); ++it) {
            const char pad = PadOf(FEls[*it]);
            if (pad == '\0') continue;
            width += FEls[*it].Token == Tk::tkThousandsGroup ? static_cast<std::size_t>(FEls[*it].IntValue)
                                                              : PadCount(FEls[*it]);
            // The padding grows cumulatively from the rightmost slot. For example, "5" under a
            // single "00" element becomes "05", and "?" slots pad with spaces instead.
            if (digits.size() < width) digits.insert(0, width - digits.size(), pad);
        }
        // Grouping needs all three: the caller asking for it (numerators do not), a separator flag
        // on the section, and a nonzero separator setting.
        if (thousands && FSection.Kind.Has(Kf::nfkHasThSep) && FSettings.ThousandSeparator != '\0') {
            std::string grouped;
            std::size_t n = 0;
            for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
                // A separator is inserted before every third digit counted from the right, so
                // "1234567" becomes "1,234,567". On reaching space padding, the rest is copied
                // unchanged, so blanks get no separators.
                if (n > 0 && n % 3 == 0) {
                    if (*it == ' ') {
                        grouped.append(it, digits.rend());
                        break;
                    }
                    grouped += FSettings.ThousandSeparator;
                }
                grouped += *it;
                ++n;
            }
            // grouped was built from the right, so it is reversed back.
            digits.assign(grouped.rbegin(), grouped.rend());
        }
        // Slots from the last down to the second take their width from the right end. A thousands
        // group takes four characters. Whatever is left, including digits beyond the reserved
        // width, goes to the first slot.
        for (std::size_t k = idx.size(); k-- > 1;) {
            const std::size_t share = std::min(digits.size(), FEls[idx[k]].Token == Tk::tkThousandsGroup
                                                                  ? std::size_t{4}
                                                                  : PadCount(FEls[idx[k]]));
            Place(idx[k], digits.substr(digits.size() - share));
            digits.resize(digits.size() - share);
        }
        Place(idx[0], digits);
    }

    // Drops trailing zeros, pads on the right by the digit elements (walked from
    // the first) and hands each element its share from the left.
    std::string FillDecimals(std::string digits, const std::vector<std::size_t>& idx) {
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        // After trailing zeros are dropped, only "0" and "?" slots pad back. For example, decimals
        // "500" under "0##" shrink to "5" and stay "5", while under "000" they return to "500".
        std::size_t width = 0;
        for (std::size_t i : idx) {
            const char pad = PadOf(FEls[i]);
            if (pad == '\0') continue;
            width += PadCount(FEls[i]);
            if (digits.size() < width) digits.append(width - digits.size(), pad);
        }
        // The returned text is the padded whole. It is empty only when no decimal is shown, and
        // FillNumber uses it to decide on the point.
        const std::string all = digits;
        for (std::size_t k = 0; k < idx.size(); ++k) {
            // Each slot takes its width from the left, and the last slot takes whatever remains.
            const std::size_t share = k + 1 == idx.size() ? digits.size() : std::min(digits.size(), PadCount(FEls[idx[k]]));
            Place(idx[k], digits.substr(0, share));
            digits.erase(0, share);
        }
        return all;
    }

    // Without the optional digits, "#" decimals are left out. FormatExponent rounds its mantissa
    // this way.
    int DecimalCount(bool withOptional) const {
        int n = 0;
        for (const auto& e : FEls)
            if (IsDecDigits(e.Token) && (withOptional || e.Token != Tk::tkDecOptDigits)) n += std::max(e.IntValue, 0);
        return n;
    }

    // Integer, point and decimals of x placed into their elements.
    void FillNumber(double x, int decimals, bool hasPoint) {
        std::string intPart, decPart;
        // Without a point the value is rounded to a whole number, whatever decimal placeholders
        // exist.
        SplitRounded(x, hasPoint ? decimals : 0, intPart, decPart);
        // The minus depends on the rounded digits, so -0.004 under "0.00" shows "0.00" with no
        // sign.
        FNumberSign = FNegative && (HasSignificantDigit(intPart) || HasSignificantDigit(decPart));
        const auto intIdx = IndexesWhere(IsIntDigits);
        FillInteger(intPart, intIdx, true);
        const std::string shown = hasPoint ? FillDecimals(decPart, IndexesWhere(IsDecDigits)) : std::string();
        for (std::size_t i = 0; i < FEls.size(); ++i) {
            if (FEls[i].Token != Tk::tkDecimalPoint) continue;
            // The point is dropped when no decimal is shown. For example, "0.##" on 3 gives "3".
            std::string point = shown.empty() ? std::string() : std::string(1, FSettings.DecimalSeparator);
            // A format without integer digits still shows a whole part.
            if (intIdx.empty() && intPart != "0") point.insert(0, intPart);
            Place(i, point);
            // Only the first decimal point element receives the point.
            break;
        }
    }

    void FormatPlain() {
        // A section with no digit placeholders places no number pieces, so no minus is shown
        // either.
        if (IndexesWhere(IsIntDigits).empty() && IndexesWhere(IsDecDigits).empty()) return;
        FillNumber(FX, DecimalCount(true), HasToken(Tk::tkDecimalPoint));
    }

    // Only "0" integer digits before the exponent character set how many integer digits the
    // mantissa keeps, with at least one.
    void FormatExponent() {
        int intDigits = 0;
        for (const auto& e : FEls) {
            if (e.Token == Tk::tkExpChar) break;
            if (e.Token == Tk::tkZeroDigits) intDigits += std::max(e.IntValue, 0);
        }
        intDigits = std::max(intDigits, 1);
        const int decimals = DecimalCount(false);
        int exponent = 0;
        double mantissa = 0;
        if (FX != 0) {
            exponent = static_cast<int>(std::floor(std::log10(FX)));
            // log10 may land one off next to a power of ten.
            if (Scaled(FX, exponent) >= 10) ++exponent;
            else if (Scaled(FX, exponent) < 1) --exponent;
            // With two integer digits, 12345 gets exponent 3 and mantissa 12.345.
            exponent -= intDigits - 1;
            mantissa = Scaled(FX, exponent);
            std::string intPart, decPart;
            SplitRounded(mantissa, decimals, intPart, decPart);
            // For example, 9.999 under "0.00E+00" first gives mantissa 9.999, which rounds to
            // "10.00". The exponent then becomes 1 and the mantissa 0.9999, which shows as "1.00".
            if (static_cast<int>(intPart.size()) > intDigits) {  // rounded up to the next power of ten
                ++exponent;
                mantissa = Scaled(FX, exponent);
            }
        }
        // A zero value keeps exponent 0 and mantissa 0.
        FillNumber(mantissa, decimals, HasToken(Tk::tkDecimalPoint));
        // A "+" sign element makes non-negative exponents show "+". Otherwise only negative
        // exponents carry a sign.
        const bool plusWanted = std::any_of(FEls.begin(), FEls.end(), [](const TsNumFormatElement& e) {
            return e.Token == Tk::tkExpSign && e.TextValue == "+";
        });
        for (std::size_t i = 0; i < FEls.size(); ++i) {
            const auto& e = FEls[i];
            if (e.Token == Tk::tkExpChar) Place(i, e.TextValue);
            else if (e.Token == Tk::tkExpSign) Place(i, exponent < 0 ? "-" : plusWanted ? "+" : "");
            else if (e.Token == Tk::tkExpDigits) {
                std::string digits = Format("%d", exponent < 0 ? -exponent : exponent);
                // Exponent digits are zero-padded to the element's count. For instance, exponent 4
                // under "00" gives "04".
                if (digits.size() < PadCount(e)) digits.insert(0, PadCount(e) - digits.size(), '0');
                Place(i, digits);
            }
        }
    }

    // False when the numerator would lie beyond the 64-bit integers.
    bool FormatFraction() {
        const auto intIdx = IndexesWhere(IsIntDigits);
        const auto numIdx = IndexesWhere(IsNumeratorDigits);
        const auto denIdx = IndexesWhere(IsDenominatorDigits);
        std::int64_t fixed = 0;
        int denDigits = 0;
        for (const auto& e : FEls) {
            // A fixed denominator comes from the last tkDenomFixed element. The placeholder digit
            // counts of all denominator elements are summed.
            if (e.Token == Tk::tkDenomFixed) fixed = e.IntValue;
            if (IsDenominatorDigits(e.Token)) denDigits += std::max(e.IntValue, 0);
        }
        const bool hasInt = !intIdx.empty();
        // Without integer placeholders the whole magnitude goes into the fraction, giving an
        // improper fraction.
        double whole = hasInt ? std::floor(FX) : 0;
        const double rest = FX - whole;
        std::int64_t num = 0, den = 1;
        if (fixed > 0) {
            // With a fixed denominator the numerator is rest times that denominator, rounded. For
            // example, 0.3 under "?/8" gives 2/8.
            if (!TryRoundHalfAway(rest * static_cast<double>(fixed), num)) return false;
            den = fixed;
        } else {
            // The approximation's whole part is a 64-bit integer: below 2^63.
            if (!(rest < 0x1p63)) return false;
            std::int64_t maxDen = 1;
            // The denominator's digit count bounds it. One "?" allows up to 10, and the digit
            // count is capped at 15.
            for (int i = 0; i < std::min(denDigits, 15); ++i) maxDen *= 10;
            ApproximateFraction(rest, maxDen, num, den);
        }
        // A numerator rounded up to the denominator, as with 0.97 in quarters giving 4/4, carries
        // into the whole part. Without an integer part it stays as 4/4.
        if (hasInt && num != 0 && num == den) {
            whole += 1;
            num = 0;
        }
        // A zero fraction from approximation shows denominator 1.
        if (num == 0 && fixed == 0) den = 1;
        // The sign follows the negative flag alone, even when the shown digits are all zero.
        FNumberSign = FNegative;
        const bool noFraction = hasInt && num == 0;
        const std::string wholeText = runtime::RoundedFixed(whole, 0);
        FillInteger(wholeText, intIdx, true);
        // FillInteger blanks a lone zero under "#". This forces "0" back when the value shows
        // neither a whole part nor a fraction.
        if (noFraction && whole == 0 && intIdx.size() == 1) Place(intIdx[0], "0");
        // The numerator is right-aligned like an integer but never grouped.
        FillInteger(Format("%d", num), numIdx, false);
        std::string denText = Format("%d", den);
        FillDecimalsPadRight(denText, denIdx);
        // A whole number shows blanks where its fraction would stand.
        std::size_t first = std::string::npos, last = 0;
        for (std::size_t i = 0; i < FEls.size(); ++i) {
            const Tk t = FEls[i].Token;
            const bool fractionPart = IsNumeratorDigits(t) || IsDenominatorDigits(t) || t == Tk::tkFractionBar ||
                                      t == Tk::tkDenomFixed;
            if (t == Tk::tkFractionBar) Place(i, "/");
            if (t == Tk::tkDenomFixed) Place(i, denText);
            if (fractionPart) {
                first = std::min(first, i);
                last = i;
            }
        }
        // When the value is whole, everything from the first to the last fraction element,
        // including text between them, becomes spaces of the same width. This keeps whole numbers
        // aligned with fractions.
        if (!noFraction || first == std::string::npos) return true;
        for (std::size_t i = first; i <= last; ++i) {
            std::string text = FIsNumber[i] ? FPieces[i] : ElementText(FEls[i]);
            Place(i, std::string(text.size(), ' '));
        }
        return true;
    }

    // A denominator stands left-aligned: padded on the right, like decimals.
    void FillDecimalsPadRight(std::string digits, const std::vector<std::size_t>& idx) {
        std::size_t width = 0;
        for (std::size_t i : idx) {
            const char pad = PadOf(FEls[i]);
            if (pad == '\0') continue;
            width += PadCount(FEls[i]);
        }
        // The last denominator slot decides the padding. '0' pads zeros on the left, so 4 under
        // "00" gives "04". ' ' pads on the right, and "#" does not pad.
        const char pad = idx.empty() ? ' ' : PadOf(FEls[idx.back()]);
        if (pad == '0' && digits.size() < width) digits.insert(0, width - digits.size(), '0');
        else if (pad == ' ' && digits.size() < width) digits.append(width - digits.size(), ' ');
        // Slots take their width from the left, and the last slot takes the rest.
        for (std::size_t k = 0; k < idx.size(); ++k) {
            const std::size_t share =
                k + 1 == idx.size() ? digits.size() : std::min(digits.size(), PadCount(FEls[idx[k]]));
            Place(idx[k], digits.substr(0, share));
            digits.erase(0, share);
        }
    }

    // Splits FX into date and time fields, rounded to the shown fraction of a
    // second; false when the value is no date the calendar holds. A value
    // before 30 December 1899 stands for the day of its whole part towards
    // zero at the time of its fraction's magnitude, as the unformatted cell
    // shows it: the days of the magnitude counted back. A 12-hour marker
    // without date or time letters needs only the time of day, which every
    // value has.
    bool PrepareDateTime() {
        // Day numbers count from 30 December 1899 as day zero.
        constexpr std::int64_t FirstDay = -693593;  // 1 January 0001
        constexpr std::int64_t LastDay = 2958465;   // 31 December 9999
        const bool calendar = IsDateOrTimeSection(FSection);
        const bool date = FSection.Kind.Has(Kf::nfkDate);
        const bool before = FValue < 0;
        // A negative value is checked against the first day's distance, as a magnitude.
        const std::int64_t lastDay = before ? -FirstDay : LastDay;  // in days of the magnitude
        // A time-only section just needs a magnitude below 1e9. This test also rejects NaN.
        if (calendar && !(FX < (date ? static_cast<double>(lastDay + 1) : 1e9))) return false;
        int msDigits = 0;
        for (const auto& e : FEls)
            if (e.Token == Tk::tkMilliSec) msDigits = std::clamp(e.IntValue, 0, 3);
        const std::int64_t unit = msDigits == 0 ? 1000 : msDigits == 1 ? 100 : msDigits == 2 ? 10 : 1;
        const double whole = std::floor(FX);
        // A 12-hour marker alone uses no day count, so elapsed fields count from zero days.
        std::int64_t days = calendar ? static_cast<std::int64_t>(whole) : 0;
        std::int64_t ms = std::llround((FX - whole) * 86400000.0 / static_cast<double>(unit)) * unit;
        // Rounding can reach a full day. For example, 23:59:59.6 shown without milliseconds
        // becomes 00:00:00 of the next day.
        if (ms >= 86400000) {
            if (date && days == lastDay) {
                // No day lies beyond the calendar's ends: the time stops at the last unit shown.
                ms = 86400000 - unit;
            } else {
                ms -= 86400000;
                ++days;
            }
        }
        FDays = days;
        FMsOfDay = ms;
        FMilli = static_cast<int>(ms % 1000);
        FSecond = static_cast<int>(ms / 1000 % 60);
        FMinute = static_cast<int>(ms / 60000 % 60);
        // ms stays below a day, so the hour is 0 to 23.
        FHour = static_cast<int>(ms / 3600000);
        if (date) {
            // A negative value decodes the day counted back from the epoch by its magnitude.
            const auto day = static_cast<double>(before ? -days : days);
            runtime::DecodeDate(day, FYear, FMonth, FDay);
            FWeekDay = runtime::DayOfWeek(day);
        }
        return true;
    }

    // Only single digits are padded. Longer values, such as 100 elapsed hours, stay whole.
    static std::string TwoDigits(std::int64_t v, bool pad) {
        std::string s = Format("%d", v);
        return pad && s.size() < 2 ? "0" + s : s;
    }

    std::string ElementText(const TsNumFormatElement& e) const {
        const std::int32_t n = e.IntValue;
        switch (e.Token) {
            // General writes its own minus, since it sets no number sign.
            case Tk::tkGeneral: return (FNegative ? "-" : "") + GeneralNumberText(FSettings, FX);
            case Tk::tkTextPlaceholder: return GeneralNumberText(FSettings, FX);
            case Tk::tkText: case Tk::tkSign: case Tk::tkParenthesis: case Tk::tkPercent: case Tk::tkCurrency:
            case Tk::tkSpace: case Tk::tkEscaped:
                return e.TextValue;
            case Tk::tkComma: return FSettings.ThousandSeparator ? std::string(1, FSettings.ThousandSeparator) : "";
            case Tk::tkDecimalPoint: return std::string(1, FSettings.DecimalSeparator);
            case Tk::tkYear:
                if (n == 1 || n == 2) return TwoDigits(FYear % 100, true);
                // For example, year 987 shows as "0987". Counts other than 1, 2 and 4 give empty
                // text.
                return n == 4 ? Format("%.4d", FYear) : std::string();  // years before 1000 too
            case Tk::tkMonth:
                if (n == 1 || n == 2) return TwoDigits(FMonth, n == 2);
                if (n == 3) return FSettings.ShortMonthNames[static_cast<std::size_t>(FMonth - 1)];
                return n == 4 ? FSettings.LongMonthNames[static_cast<std::size_t>(FMonth - 1)] : std::string();
            case Tk::tkDay:
                if (n == 1 || n == 2) return TwoDigits(FDay, n == 2);
                if (n == 3) return FSettings.ShortDayNames[static_cast<std::size_t>(FWeekDay - 1)];
                return n == 4 ? FSettings.LongDayNames[static_cast<std::size_t>(FWeekDay - 1)] : std::string();
            case Tk::tkHour: {
                std::int64_t h = FHour;
                // A negative count marks an elapsed field, which adds whole days. A TextValue of
                // "AM" makes the hour 12-hour, so hours 0 and 12 show as 12.
                if (n < 0) h = FDays * 24 + FHour;
                else if (e.TextValue == "AM") h = FHour % 12 == 0 ? 12 : FHour % 12;
                return TwoDigits(h, n == 2 || n == -2);
            }
            case Tk::tkMinute:
                return TwoDigits(n < 0 ? FDays * 1440 + FMsOfDay / 60000 : FMinute, n == 2 || n == -2);
            case Tk::tkSecond:
                return TwoDigits(n < 0 ? FDays * 86400 + FMsOfDay / 1000 : FSecond, n == 2 || n == -2);
            case Tk::tkMilliSec:
                // FMilli is already rounded to the shown unit, so these divisions only drop zeros.
                if (n == 1) return Format("%d", FMilli / 100);
                if (n == 2) return Format("%.2d", FMilli / 10);
                return n == 3 ? Format("%.3d", FMilli) : std::string();
            case Tk::tkAmPm: {
                const bool morning = FMsOfDay < 43200000;
                // "AM/PM" in any letter case takes the strings from the settings. Other texts with
                // a slash split there, as in "A/P", and those without a slash give "AM" or "PM".
                if (SameTextAscii(e.TextValue, "ampm")) return morning ? FSettings.TimeAMString : FSettings.TimePMString;
                const std::size_t slash = e.TextValue.find('/');
                if (slash == std::string::npos) return morning ? "AM" : "PM";
                return morning ? e.TextValue.substr(0, slash) : e.TextValue.substr(slash + 1);
            }
            case Tk::tkDateTimeSep:
                // "/" and ":" become the locale's date and time separators, and any other
                // separator stays as written.
                if (e.TextValue == "/") return std::string(1, FSettings.DateSeparator);
                if (e.TextValue == ":") return std::string(1, FSettings.TimeSeparator);
                return e.TextValue;
            case Tk::tkWidth: return " ";
            default: return {};
        }
    }
};

}  // namespace

std::string GeneralNumberText(const runtime::TFormatSettings& settings, double value) {
    return runtime::FloatToStr(value, settings);
}

std::string FormatNumberText(const TsNumFormatParams* params, const runtime::TFormatSettings& settings,
                             double value) {
    // NaN shows as empty text.
    if (std::isnan(value)) return {};
    if (!params || params->Sections.empty()) return GeneralNumberText(settings, value);
    const auto& sections = params->Sections;
    std::size_t index = 0;
    // A negative value takes the second section when there is one, and zero takes the third. Every
    // other value takes the first.
    if (value < 0 && sections.size() >= 2) index = 1;
    else if (value == 0 && sections.size() >= 3) index = 2;
    const TsNumFormatSection& section = sections[index];
    // For example, 0.25 under a percent section becomes 25 before formatting.
    double x = std::fabs(value);
    if (section.Kind.Has(Kf::nfkPercent)) x *= 100;
    if (section.Kind.Has(Kf::nfkHasFactor)) x *= section.Factor;
    // A magnitude that scaling drove to infinity falls back to the general text.
    if (std::isinf(x)) return GeneralNumberText(settings, value);
    // Only the first section signs a negative value. For example, -5 under "0;(0)" takes the
    // second section with magnitude 5 and no sign, giving "(5)".
    return TSectionFormatter(section, settings, value, x, value < 0 && index == 0).Run();
}

}  // namespace spreadsheet::model
