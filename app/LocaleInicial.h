// The date and number conventions the program starts under, and Qt's with them.
// The user's locale stands when the C library has it: the program's short date
// format and separators are read from it, and Qt reads the same variables. When
// the C library lacks it, the two would part (the program would keep its built-in
// defaults while Qt, which carries its own locale data, followed the name), so the
// start-up falls back on the first of a list of conventions the C library has,
// sets it for both, and says so once on standard error.
#pragma once

#include <ostream>
#include <span>

namespace app {

struct TConvencoes {
    const char* Locale;    // the C library's name, set as LC_ALL
    const char* LocaleQt;  // the same conventions in Qt's locale data
};

// Brazilian conventions, the program's own; where even those are missing, the C
// library's built-in ones, which are Qt's American English (month, day, year;
// "." for decimals). "C" is always there.
inline constexpr TConvencoes ConvencoesReserva[] = {
    {"pt_BR.UTF-8", "pt_BR"},
    {"C.UTF-8", "en_US"},
    {"C", "en_US"},
};

// Runs before the application object exists (Qt reads the locale when it starts):
// fills runtime::FormatSettings() from the user's locale or, when the C library
// lacks it, sets LC_ALL to the first of `reserva` the C library has, makes its Qt
// counterpart Qt's default locale (so LANGUAGE no longer picks Qt's translations),
// fills the settings from it and writes one line to `aviso`. Returns the
// conventions fallen back on, or nullptr when the user's locale stands.
const TConvencoes* AdotarConvencoes(std::ostream& aviso,
                                    std::span<const TConvencoes> reserva = ConvencoesReserva);

}  // namespace app
