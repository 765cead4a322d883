// Number-format records of the spreadsheet model.
//
// A number format is held parsed: one TsNumFormatParams per distinct format text,
// one TsNumFormatSection per ";"-separated part of the text and one
// TsNumFormatElement per token of the part. The ordinals of TsNumberFormat and
// TsNumFormatToken are fixed (sections are compared and classified by them, and
// the file writers rely on the kind ordinals); they are checked below.
//
// Ownership: sections and elements are plain values. A TsNumFormatParams is
// owned by the number-format list that created it (SpreadNumFormat.h) and is
// never changed after it was added there. Nothing here raises.
//
// This header stands alone (SpreadTypes.h includes it for TsNumberFormat), so
// colours are the raw 32-bit 0x00BBGGRR value the colour type of the model holds.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace spreadsheet::model {

// The kind of a number format as the parser recognises it. The date-time kinds
// are nfShortDateTime to nfTimeInterval.
enum class TsNumberFormat : std::uint32_t {
    nfGeneral = 0,
    nfFixed,
    nfFixedTh,
    nfExp,
    nfPercentage,
    nfFraction,
    nfCurrency,
    nfCurrencyRed,
    nfShortDateTime,
    nfShortDate,
    nfLongDate,
    nfShortTime,
    nfLongTime,
    nfShortTimeAM,
    nfLongTimeAM,
    nfDayMonth,
    nfMonthYear,
    nfTimeInterval,
    nfText,
    nfCustom
};
static_assert(static_cast<std::uint32_t>(TsNumberFormat::nfCurrency) == 6);
static_assert(static_cast<std::uint32_t>(TsNumberFormat::nfShortDateTime) == 8);
static_assert(static_cast<std::uint32_t>(TsNumberFormat::nfTimeInterval) == 17);
static_assert(static_cast<std::uint32_t>(TsNumberFormat::nfCustom) == 19);

// The token kind of one element of a parsed format (TsNumFormatElement.Token).
enum class TsNumFormatToken : std::uint32_t {
    tkGeneral = 0,
    tkText,
    tkComma,
    tkDecimalPoint,
    tkYear,
    tkMonth,
    tkDay,
    tkHour,
    tkMinute,
    tkSecond,
    tkMilliSec,
    tkAmPm,
    tkMonthOrMinute,
    tkDateTimeSep,
    tkSign,
    tkParenthesis,
    tkOptDigits,
    tkZeroDigits,
    tkSpaceDigits,
    tkThousandsGroup,
    tkDecZeroDigits,
    tkDecOptDigits,
    tkDecSpaceDigits,
    tkExpChar,
    tkExpSign,
    tkExpDigits,
    tkPercent,
    tkFactor,
    tkFractionBar,
    tkNumOptDigits,
    tkNumSpaceDigits,
    tkNumZeroDigits,
    tkDenomOptDigits,
    tkDenomSpaceDigits,
    tkDenomZeroDigits,
    tkDenomFixed,
    tkCurrency,
    tkLocale,
    tkColor,
    tkCondition,
    tkCondition2,
    tkSpace,
    tkEscaped,
    tkFill,
    tkWidth,
    tkTextPlaceholder
};
static_assert(static_cast<std::uint32_t>(TsNumFormatToken::tkMonthOrMinute) == 12);
static_assert(static_cast<std::uint32_t>(TsNumFormatToken::tkThousandsGroup) == 19);
static_assert(static_cast<std::uint32_t>(TsNumFormatToken::tkFactor) == 27);
static_assert(static_cast<std::uint32_t>(TsNumFormatToken::tkDenomFixed) == 35);
static_assert(static_cast<std::uint32_t>(TsNumFormatToken::tkCondition) == 39);
static_assert(static_cast<std::uint32_t>(TsNumFormatToken::tkTextPlaceholder) == 45);

// One flag of a section's Kind; the value is the bit number.
enum class TsNumFormatKind : std::uint32_t {
    nfkPercent = 0,
    nfkExp,
    nfkCurrency,
    nfkFraction,
    nfkDate,
    nfkTime,
    nfkTimeInterval,
    nfkText,
    nfkHasColor,
    nfkHasThSep,
    nfkHasFactor
};
static_assert(static_cast<std::uint32_t>(TsNumFormatKind::nfkHasFactor) == 10);

// The flags of a section in 32 bits (bit n = the TsNumFormatKind of ordinal n).
struct TsNumFormatKinds {
    std::uint32_t Bits = 0;

    constexpr TsNumFormatKinds() = default;
    constexpr TsNumFormatKinds(std::initializer_list<TsNumFormatKind> kinds) {
        for (TsNumFormatKind k : kinds) Include(k);
    }
    static constexpr std::uint32_t Mask(TsNumFormatKind k) {
        return std::uint32_t{1} << static_cast<std::uint32_t>(k);
    }
    constexpr bool Has(TsNumFormatKind k) const { return (Bits & Mask(k)) != 0; }
    constexpr bool HasAny(TsNumFormatKinds other) const { return (Bits & other.Bits) != 0; }
    constexpr bool Empty() const { return Bits == 0; }
    constexpr void Include(TsNumFormatKind k) { Bits |= Mask(k); }
    constexpr void Exclude(TsNumFormatKind k) { Bits &= ~Mask(k); }
    friend constexpr bool operator==(TsNumFormatKinds, TsNumFormatKinds) = default;
};

// One token. IntValue: a count of characters, a number of digits, a colour or a
// fixed denominator; FloatValue: the factor of tkFactor, the number of a
// condition; TextValue: the token's text (for a condition its comparison, so that
// "[<100]" and "[>100]" stay different formats and are written back whole).
struct TsNumFormatElement {
    TsNumFormatToken Token = TsNumFormatToken::tkGeneral;
    std::int32_t IntValue = 0;
    double FloatValue = 0.0;
    std::string TextValue;
};
using TsNumFormatElements = std::vector<TsNumFormatElement>;

// One ";"-separated part of a format with what the parser derived from it.
struct TsNumFormatSection {
    TsNumFormatElements Elements;
    TsNumFormatKinds Kind;
    TsNumberFormat NumFormat = TsNumberFormat::nfGeneral;
    std::uint8_t Decimals = 0;        // decimals of the number, or digits of fractional seconds
    std::uint8_t MinIntDigits = 0;    // "0" placeholders before the decimal point
    double Factor = 0.0;              // scale of trailing commas, 1e-3 per comma
    std::int32_t FracInt = 0;         // digits of the integer part of a fraction (0: plain fraction)
    std::int32_t FracNumerator = 0;   // digits of the numerator
    std::int32_t FracDenominator = 0; // digits of the denominator, or the negated fixed denominator
    std::string CurrencySymbol;
    std::uint32_t Color = 0;          // 0x00BBGGRR
};
using TsNumFormatSections = std::vector<TsNumFormatSection>;

// A parsed number format. Created by the number-format list (SpreadNumFormat.h).
class TsNumFormatParams {
public:
    TsNumFormatParams() = default;
    virtual ~TsNumFormatParams() = default;

    bool Allowed = true;  // set on construction; nothing depends on it
    TsNumFormatSections Sections;

    // No section: nfGeneral; one: its kind; two or three sections of one and the
    // same currency kind: that kind; anything else nfCustom.
    virtual TsNumberFormat NumFormatKind() const;
    // The sections written back as one format text, joined with ";"; empty
    // without sections.
    virtual std::string ComposeFormatString() const;
    // The equality by which the list shares formats (see SpreadNumFormat.h).
    bool SectionsEqual(const TsNumFormatSections& sections) const;
};

}  // namespace spreadsheet::model
