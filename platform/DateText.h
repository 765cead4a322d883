// Dates as text in the user's short date format, as the screens type and show
// them; built on the run-time's date routines (nfe/model/RunTime.h).
#pragma once

#include <string>

#include "RunTime.h"

namespace platform {

using nfe::model::Date;
using nfe::model::DecodeDate;
using nfe::model::EncodeDate;
using nfe::model::Now;
using nfe::model::TDateTime;

// The date part in the short date format ("dd/mm/yyyy" gives "07/02/2026").
inline std::string DateToStr(TDateTime value) {
    return nfe::model::FormatDateTime(nfe::model::FormatSettings().ShortDateFormat, value);
}

// The time of day in the long time format.
inline std::string TimeToStr(TDateTime value) {
    return nfe::model::FormatDateTime(nfe::model::FormatSettings().LongTimeFormat, value);
}

// The date, then the time when the value has a time of day.
inline std::string DateTimeToStr(TDateTime value) {
    std::string out = DateToStr(value);
    if (value != nfe::model::DateOf(value)) out.append(" ").append(TimeToStr(value));
    return out;
}

// A date in the order of the short date format; raises nfe::model::EConvertError.
inline TDateTime StrToDate(const std::string& text) { return nfe::model::StrToDate(text); }

inline bool TryStrToDate(const std::string& text, TDateTime& value) {
    try {
        value = nfe::model::StrToDate(text);
        return true;
    } catch (const nfe::model::EConvertError&) {
        return false;
    }
}

}  // namespace platform
