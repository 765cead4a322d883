// Dates as text in the user's short date format, as the screens type and show
// them; built on the run-time's date routines (runtime/RunTime.h).
#pragma once

#include <string>

#include "RunTime.h"

namespace platform {

// The date part in the short date format ("dd/mm/yyyy" gives "07/02/2026").
inline std::string DateToStr(runtime::TDateTime value) {
    return runtime::FormatDateTime(runtime::FormatSettings().ShortDateFormat, value);
}

// The short date format with its year in four digits ("dd/mm/yy" gives
// "dd/mm/yyyy"): a date written in it reads back as itself, where a two-digit
// year is read within the century window around today.
inline std::string FullYearDateFormat() {
    std::string out;
    for (const char c : runtime::FormatSettings().ShortDateFormat) {
        const bool year = c == 'y' || c == 'Y';
        if (!year) out += c;
        else if (out.empty() || (out.back() != 'y' && out.back() != 'Y')) out += "yyyy";
    }
    return out;
}

// The date part in the short date format with a four-digit year: the text a
// date field is given to be read back.
inline std::string DateToStrFullYear(runtime::TDateTime value) {
    return runtime::FormatDateTime(FullYearDateFormat(), value);
}

// The time of day in the long time format.
inline std::string TimeToStr(runtime::TDateTime value) {
    return runtime::FormatDateTime(runtime::FormatSettings().LongTimeFormat, value);
}

// The date, then the time when the value has a time of day.
inline std::string DateTimeToStr(runtime::TDateTime value) {
    std::string out = DateToStr(value);
    if (value != runtime::DateOf(value)) out.append(" ").append(TimeToStr(value));
    return out;
}

// A date in the order of the short date format; raises runtime::EConvertError.
inline runtime::TDateTime StrToDate(const std::string& text) { return runtime::StrToDate(text); }

inline bool TryStrToDate(const std::string& text, runtime::TDateTime& value) {
    try {
        value = runtime::StrToDate(text);
        return true;
    } catch (const runtime::EConvertError&) {
        return false;
    }
}

// As TryStrToDate, but a day and a month without a year (one date separator)
// fall in `year` instead of the current one.
inline bool TryStrToDateInYear(const std::string& text, int year, runtime::TDateTime& value) {
    const char separator = runtime::FormatSettings().DateSeparator;
    const std::size_t first = text.find(separator);
    if (first == std::string::npos || text.find(separator, first + 1) != std::string::npos)
        return TryStrToDate(text, value);
    // The year goes where the short date format has it, first or last; in four
    // digits, so no century window applies.
    const std::string& format = runtime::FormatSettings().ShortDateFormat;
    std::string digits = std::to_string(year);
    digits.insert(0, digits.size() < 4 ? 4 - digits.size() : 0, '0');
    const std::string full =
        format.find_first_of("yY") < format.find_first_of("dDmM") ? digits + separator + text : text + separator + digits;
    return TryStrToDate(full, value);
}

}  // namespace platform
