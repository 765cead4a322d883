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

}  // namespace platform
