/*
 * Reads date and date-time text into runtime::TDateTime and writes the NF-e and Brazilian text
 * forms. Reading goes in stages: ParseDataHora upper-cases the text, turns month abbreviations
 * into numbers, splits the date from the time at "T" or a blank and normalises the date through
 * AjustarData. DataTextoParaDataHora then pads compact or partial dates and passes the result to
 * TextoParaDataHora. That function builds format settings from the format text, removes the zone
 * with RemoverTimeZone, rewrites the separators through AjustarDateTimeString and calls
 * runtime::StrToDateTime. Of the writers, only DateTimeTodhUTC adds a zone.
 */
#include "DataHoraTexto.h"

#include "TextRoutines.h"
#include "UtilCompat.h"
#include "UtilXmlTexto.h"

#include <array>
#include <cstdio>

namespace nfe::model {

namespace {

// Month m+1 is at index m; ParseDataHora replaces each abbreviation with its two-digit number, so
// "01-MAI-2024" becomes "01-05-2024".
constexpr std::array<std::string_view, 12> MesesPortugues = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                                            "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
// Empty where the English abbreviation is the Portuguese one.
constexpr std::array<std::string_view, 12> MesesIngles = {"", "FEB", "", "APR", "MAY", "", "", "AUG",
                                                         "SEP", "OCT", "", "DEC"};

std::string Replace(std::string_view s, std::string_view from, std::string_view to) {
    return FastStringReplace(s, from, to, rfReplaceAll);
}

// Zero-pads to at least width digits: Digits(5, 2) is "05", while Digits(2024, 2) stays "2024".
std::string Digits(int value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Seven-character texts get the missing day: "2024/05" becomes "2024/05/01" and "05/2024" becomes
// "01/05/2024". Year-first text (slash at 4) is rebuilt as YYYY/MM/DD and any other as DD/MM/YYYY,
// so "1/5/24" gives "01/05/2024". Text without "/" is returned as it came.
std::string AjustarData(std::string_view DataStr) {
    std::string s(DataStr);
    std::size_t slash = s.find('/');
    if (slash == std::string::npos) return s;
    if (s.size() == 7) s = slash == 4 ? s + "/01" : "01/" + s;
    slash = s.find('/');
    if (slash == 4) {
        int year = runtime::StrToInt(s.substr(0, 4));
        std::string rest = s.substr(5);
        std::size_t next = rest.find('/');
        int month = runtime::StrToInt(rest.substr(0, next));
        int day = next == std::string::npos ? 1 : runtime::StrToInt(rest.substr(next + 1));
        return Digits(year, 4) + "/" + Digits(month, 2) + "/" + Digits(day, 2);
    }
    // The day is two characters when the first slash is at 2, otherwise one.
    int day = runtime::StrToInt(s.substr(0, slash == 2 ? 2 : 1));
    std::string rest = s.substr(slash + 1);
    std::size_t next = rest.find('/');
    int month = runtime::StrToInt(rest.substr(0, next));
    int year = runtime::StrToInt(next == std::string::npos ? std::string() : rest.substr(next + 1));
    // Two-digit years count from 2000: 24 becomes 2024 and 99 becomes 2099.
    if (year <= 99) year += 2000;
    return Digits(day, 2) + "/" + Digits(month, 2) + "/" + Digits(year, 4);
}

std::string ParseDataHora(std::string_view DataStr) {
    std::string s(DataStr);
    bool letters = false;
    for (char& c : s) {
        // Upper-casing lets the month tables match any case; any letter, including the "T"
        // separator or a "Z", turns on the month replacement.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c >= 'A' && c <= 'Z') letters = true;
    }
    s = Trim(s);
    if (letters) {
        for (int m = 0; m < 12; ++m) {
            s = Replace(s, MesesPortugues[m], Digits(m + 1, 2));
            if (!MesesIngles[m].empty()) s = Replace(s, MesesIngles[m], Digits(m + 1, 2));
        }
    }
    // Every "Z" is removed, so a UTC mark never reaches the zone part.
    s = Replace(s, "Z", "");
    std::size_t split = s.find('T');
    if (split == std::string::npos) split = s.find(' ');
    std::string date = s.substr(0, split);
    // Only the first ten characters are taken as the date, and AjustarData sees them with '-'
    // turned into '/'.
    if (date.size() > 10) date.resize(10);
    date = AjustarData(Replace(date, "-", "/"));
    std::string time, zone;
    if (split != std::string::npos) {
        std::string rest = s.substr(split + 1);
        // The zone starts at the first '-' or '+', or else at a blank, and fractional seconds are
        // cut at the dot: "2024-05-01T10:20:30.123-03:00" gives time "10:20:30", zone "-03:00" and
        // the result "2024/05/01 10:20:30-03:00".
        std::size_t z = rest.find('-');
        if (z == std::string::npos) z = rest.find('+');
        if (z == std::string::npos) z = rest.find(' ');
        time = rest.substr(0, z);
        if (z != std::string::npos) zone = rest.substr(z);
        if (std::size_t dot = time.find('.'); dot != std::string::npos) time.resize(dot);
    }
    return Trim(date + " " + time + zone);
}

std::string RemoverTimeZone(std::string_view DataStr) {
    std::string s = Trim(DataStr);
    if (!s.empty() && (s.back() == 'Z' || s.back() == 'z')) {
        s.pop_back();
        return s;
    }
    // A trailing "+hh:mm" or "-hh:mm" is removed: "2024-05-01T10:20:30-03:00" becomes
    // "2024-05-01T10:20:30".
    if (s.size() >= 6) {
        std::string_view tail = std::string_view(s).substr(s.size() - 6);
        if ((tail[0] == '+' || tail[0] == '-') && IsDigit(tail[1]) && IsDigit(tail[2]) && tail[3] == ':' &&
            IsDigit(tail[4]) && IsDigit(tail[5]))
            return Replace(s, std::string(tail), "");
    }
    return s;
}

std::string AjustarDateTimeString(std::string_view DataStr, char DateSeparator, char TimeSeparator) {
    // The zone has to go first; otherwise its '-' and ':' would be rewritten as separators below.
    std::string s = RemoverTimeZone(DataStr);
    const std::string ds(1, DateSeparator);
    if (DateSeparator != '.') s = Replace(s, ".", ds);
    if (DateSeparator != '-') s = Replace(s, "-", ds);
    if (DateSeparator != '/') s = Replace(s, "/", ds);
    if (TimeSeparator != ':') s = Replace(s, ":", std::string(1, TimeSeparator));
    return s;
}

runtime::TDateTime TextoParaDataHora(std::string_view DataStr, std::string_view Formato) {
    if (DataStr.empty() || DataStr == "0") return 0;
    runtime::TFormatSettings fs;
    ObterFormatoPadrao(fs);
    if (!Formato.empty()) {
        // Text before the first blank becomes ShortDateFormat and the rest becomes
        // ShortTimeFormat; the time format keeps its default when the rest is absent.
        std::size_t blank = Formato.find(' ');
        std::string dateFormat = Trim(Formato.substr(0, blank));
        std::string timeFormat = blank == std::string_view::npos ? std::string() : Trim(Formato.substr(blank));
        fs.ShortDateFormat = dateFormat;
        if (!timeFormat.empty()) fs.ShortTimeFormat = timeFormat;
    }
    char ds = fs.DateSeparator;
    auto has = [&](char c) { return Formato.find(c) != std::string_view::npos; };
    // Checked in the order '/', '-', '.', a separator the format holds replaces a different
    // default separator: format "DD-MM-YYYY" with a default of '/' picks '-'.
    if (!Formato.empty() && ds != '/' && has('/')) ds = '/';
    else if (ds != '-' && has('-')) ds = '-';
    else if (ds != '.' && has('.')) ds = '.';
    fs.DateSeparator = ds;
    return runtime::StrToDateTime(AjustarDateTimeString(DataStr, ds, fs.TimeSeparator), fs);
}

runtime::TDateTime DataTextoParaDataHora(std::string_view DataStr, std::string_view Formato) {
    std::string s = ParseDataHora(DataStr);
    if (s.empty()) return 0;
    std::string_view formato = Formato.empty() ? std::string_view("YYYY/MM/DD") : Formato;
    // Six and eight characters are taken as compact digits: "202405" becomes "2024/05/01" and
    // "20240501" becomes "2024/05/01".
    if (s.size() == 6) s = runtime::FormatMaskText("!0000\\/00;0;_", s) + "/01";
    else if (s.size() == 7) s = s.find('/') == 2 ? "01/" + s : s + "/01";
    else if (s.size() == 8) s = runtime::FormatMaskText("!0000\\/00\\/00;0;_", s);
    if (s.find("0000/") != std::string::npos || s.find("/0000") != std::string::npos) return 0;
    return TextoParaDataHora(s, formato);
}

// Whole seconds are the smallest unit and milliseconds are dropped, giving for example
// "2024-05-01T10:20:30".
std::string DateTimeTodh(runtime::TDateTime DataHora) {
    int y, m, d, h, n, s, z;
    runtime::DecodeDateTime(DataHora, y, m, d, h, n, s, z);
    return Digits(y, 4) + "-" + Digits(m, 2) + "-" + Digits(d, 2) + "T" + Digits(h, 2) + ":" + Digits(n, 2) +
           ":" + Digits(s, 2);
}

// TZD is appended as given, with no check of its shape.
std::string DateTimeTodhUTC(runtime::TDateTime DataHora, std::string_view TZD) {
    return DateTimeTodh(DataHora) + std::string(TZD);
}

// DateOf drops the time, so any hour fields in AFormat print as zero.
std::string FormatDateBr(runtime::TDateTime ADateTime, std::string_view AFormat) {
    return FormatDateTimeBr(runtime::DateOf(ADateTime), AFormat);
}

std::string FormatDateTimeBr(runtime::TDateTime ADate, std::string_view AFormat) {
    runtime::TFormatSettings fs;
    ObterFormatoPadrao(fs);
    // '/' and ':' are fixed over whatever ObterFormatoPadrao set, so the output uses them
    // regardless of those defaults.
    fs.DateSeparator = '/';
    fs.TimeSeparator = ':';
    return runtime::FormatDateTime(AFormat, ADate, fs);
}

// Uses runtime::FormatDateTime's own settings; 2024-05-01 10:20:30 gives "20240501102030".
std::string DTtoS(runtime::TDateTime ADateTime) { return runtime::FormatDateTime("yyyymmddhhnnss", ADateTime); }

runtime::TDateTime CompactoParaDataHora(std::string_view ADataStr) {
    std::string s = Trim(ADataStr);
    // A part that starts past the end of the text reads as 0, so "20240501" gives 2024-05-01
    // 00:00:00; a combination the encoder rejects returns 0.
    auto part = [&](std::size_t from, std::size_t len) {
        return from < s.size() ? runtime::StrToIntDef(s.substr(from, len), 0) : 0;
    };
    runtime::TDateTime value = 0;
    if (!runtime::TryEncodeDateTime(part(0, 4), part(4, 2), part(6, 2), part(8, 2), part(10, 2), part(12, 2), 0, value))
        return 0;
    return value;
}

}  // namespace nfe::model
