// The date and number conventions the program starts under, and Qt's with them.
// The program's conventions come from four categories of the user's locale:
// dates (LC_TIME), numbers (LC_NUMERIC), money (LC_MONETARY) and characters
// (LC_CTYPE), each named as the C library resolves it: LC_ALL over everything,
// then the category's own variable, then LANG. Where the C library has all four,
// the user's conventions stand, whatever the other categories name (a missing
// LC_PAPER or LC_MESSAGES changes nothing), and Qt reads the same variables.
// Where it lacks one, the two would part (the program would keep its built-in
// defaults while Qt, which carries its own locale data, followed the name), so
// the start-up falls back on the first of a list of conventions the C library
// has, sets it for both, and says so once on standard error, naming the variable.
#pragma once

#include <ostream>
#include <span>

namespace app {

struct TConvencoes {
    const char* Locale;    // the C library's name, set as LC_ALL
    const char* LocaleQt;  // the same conventions in Qt's locale data
};

// The C library's built-in conventions (month, day, year; "." for decimals), which
// Qt's data hold as American English. "C" is always there.
inline constexpr TConvencoes ConvencoesC = {"C", "en_US"};

// Brazilian conventions, the program's own; where even those are missing, the C
// library's built-in ones.
inline constexpr TConvencoes ConvencoesReserva[] = {
    {"pt_BR.UTF-8", "pt_BR"},
    {"C.UTF-8", ConvencoesC.LocaleQt},
    ConvencoesC,
};

// Runs before the application object exists (Qt reads the locale when it starts):
// fills runtime::FormatSettings() from the user's locale or, when the C library
// lacks the locale one of the four categories names, sets LC_ALL to the first of
// `reserva` the C library has, makes its Qt counterpart Qt's default locale (so
// LANGUAGE no longer picks Qt's translations), fills the settings from it and
// writes one line to `aviso`:
//   "nfe-importacao: o sistema não tem o locale " + variable + "=" + its value +
//   "; datas, números e os diálogos seguem " + the locale fallen back on
// naming the first of LC_CTYPE, LC_NUMERIC, LC_TIME and LC_MONETARY whose
// locale is missing by the variable that names it. Where the user's dates and
// numbers are the C library's own (C, POSIX, C.<codeset>, or nothing set), Qt,
// whose data would write the C locale's dates otherwise, gets ConvencoesC's
// counterpart as its default, and nothing is said. Returns the conventions
// fallen back on, or nullptr when the user's locale stands.
const TConvencoes* AdotarConvencoes(std::ostream& aviso,
                                    std::span<const TConvencoes> reserva = ConvencoesReserva);

}  // namespace app
