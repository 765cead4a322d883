/*
 * Converts a tagged TDbValue to text, an integer, a floating-point number, a date-time or grid
 * text. Each function switches on Kind and reads the member that kind fills: Integer for integers
 * and booleans, Float for floats and dates and times, Text for strings. A null value (ftUnknown)
 * gives empty text or zero. Text is trimmed of spaces and tabs before it is parsed.
 */
#include "DbValue.h"

#include <cmath>

#include "DateText.h"

namespace platform {

using runtime::TDateTime;

namespace {

// Strips leading and trailing spaces and tabs only, so "  42\t" becomes "42"; empty or all-blank
// input gives "".
std::string Trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    // Length is last kept index minus first plus one: for " ab " that is 2 - 1 + 1 = 2.
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

std::string ValueAsString(const TDbValue& v) {
    switch (v.Kind) {
        case TFieldType::ftUnknown: return {};
        case TFieldType::ftInteger: return std::to_string(v.Integer);
        case TFieldType::ftFloat: return runtime::FloatToStr(v.Float);
        case TFieldType::ftString: return v.Text;
        case TFieldType::ftDate: return DateToStr(v.Float);
        case TFieldType::ftTime: return TimeToStr(v.Float);
        case TFieldType::ftDateTime: return DateTimeToStr(v.Float);
        // Any nonzero Integer reads as "True".
        case TFieldType::ftBoolean: return v.Integer ? "True" : "False";
    }
    // Reached only when Kind holds a value outside the enumerators.
    return {};
}

std::int64_t ValueAsInteger(const TDbValue& v) {
    switch (v.Kind) {
        case TFieldType::ftUnknown: return 0;
        case TFieldType::ftInteger:
        case TFieldType::ftBoolean: return v.Integer;
        case TFieldType::ftString: return runtime::StrToInt64(Trimmed(v.Text));
        // Float, date, time and date-time kinds are rounded to nearest with halves away from zero:
        // 2.5 gives 3, -2.5 gives -3, and date-time 45000.75 gives 45001.
        default: return std::llround(v.Float);
    }
}

double ValueAsFloat(const TDbValue& v) {
    switch (v.Kind) {
        case TFieldType::ftUnknown: return 0;
        case TFieldType::ftInteger:
        case TFieldType::ftBoolean: return static_cast<double>(v.Integer);
        case TFieldType::ftString: {
            // Both "." and the user's separator are read as the decimal mark.
            std::string t = Trimmed(v.Text);
            // With "," as the user's separator, "3.5" becomes "3,5" before parsing, and "3,5"
            // passes unchanged.
            for (char& c : t)
                if (c == '.') c = runtime::FormatSettings().DecimalSeparator;
            return runtime::StrToFloat(t);
        }
        default: return v.Float;
    }
}

runtime::TDateTime ValueAsDateTime(const TDbValue& v) {
    switch (v.Kind) {
        case TFieldType::ftUnknown: return 0;
        case TFieldType::ftString: return runtime::StrToDate(Trimmed(v.Text));
        case TFieldType::ftInteger:
        // An integer or boolean is taken as a day count.
        case TFieldType::ftBoolean: return static_cast<double>(v.Integer);
        default: return v.Float;
    }
}

std::string ValueDisplayText(const TDbValue& v, const std::string& displayFormat) {
    // The display format applies to ftFloat and ftInteger only; other kinds ignore it.
    if (!displayFormat.empty()) {
        if (v.Kind == TFieldType::ftFloat) return runtime::FormatFloat(displayFormat, v.Float);
        if (v.Kind == TFieldType::ftInteger) return runtime::FormatFloat(displayFormat, static_cast<double>(v.Integer));
    }
    return ValueAsString(v);
}

}  // namespace platform
