#include "RunTime.h"

#include <cmath>

namespace nfe::model {

Currency Currency::FromDouble(double value) {
    return Currency{static_cast<std::int64_t>(std::llround(value * 10000.0))};
}

TFormatSettings& FormatSettings() {
    static TFormatSettings settings;
    return settings;
}

void LoadFormatSettingsFromLocale() {
    // Filled by the utilities module; defaults stand until then.
}

}  // namespace nfe::model
