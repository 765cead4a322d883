// One value of a parameter or of a result field, and its conversions to text and
// numbers as the screens see them (dates in the user's short date format).
#pragma once

#include <cstdint>
#include <string>

#include "RunTime.h"

namespace platform {

enum class TFieldType {
    ftUnknown,
    ftInteger,   // SMALLINT, INTEGER, BIGINT without scale
    ftFloat,     // FLOAT, DOUBLE PRECISION, and NUMERIC/DECIMAL with a scale
    ftString,    // CHAR, VARCHAR
    ftDate,      // DATE
    ftTime,      // TIME
    ftDateTime,  // TIMESTAMP
    ftBoolean,   // BOOLEAN
};

// A tagged value; a null value has Kind == ftUnknown.
struct TDbValue {
    TFieldType Kind = TFieldType::ftUnknown;
    std::int64_t Integer = 0;       // ftInteger, ftBoolean (0/1)
    double Float = 0;               // ftFloat, ftDate, ftTime, ftDateTime (as TDateTime)
    std::string Text;               // ftString (UTF-8)

    bool IsNull() const { return Kind == TFieldType::ftUnknown; }

    static TDbValue Null() { return {}; }
    static TDbValue FromInteger(std::int64_t v) { return {TFieldType::ftInteger, v, 0, {}}; }
    static TDbValue FromFloat(double v) { return {TFieldType::ftFloat, 0, v, {}}; }
    static TDbValue FromString(std::string v) { return {TFieldType::ftString, 0, 0, std::move(v)}; }
    static TDbValue FromDate(runtime::TDateTime v) { return {TFieldType::ftDate, 0, v, {}}; }
    static TDbValue FromTime(runtime::TDateTime v) { return {TFieldType::ftTime, 0, v, {}}; }
    static TDbValue FromDateTime(runtime::TDateTime v) { return {TFieldType::ftDateTime, 0, v, {}}; }
    static TDbValue FromBoolean(bool v) { return {TFieldType::ftBoolean, v ? 1 : 0, 0, {}}; }
};

// Plain text form: integers in decimal, floats with up to 15 significant digits and
// the user's decimal separator, dates in the short date format, null as "".
std::string ValueAsString(const TDbValue& v);
// Integer form; null is 0, floats are rounded, text must be a decimal integer
// (otherwise runtime::EConvertError).
std::int64_t ValueAsInteger(const TDbValue& v);
// Floating-point form; null is 0, text is converted with "." or the user's separator.
double ValueAsFloat(const TDbValue& v);
// Date-time form; null is 0, text must be a date in the short date format.
runtime::TDateTime ValueAsDateTime(const TDbValue& v);
// Text shown in a grid: numbers through the display format when one is set
// (see FormatFloat), everything else as ValueAsString.
std::string ValueDisplayText(const TDbValue& v, const std::string& displayFormat);

}  // namespace platform
