/*
 * Gives a zone designator such as "-03:00" in one of three ways, chosen by the process-wide
 * TTimeZoneConf from ObterConfFusoHorario: the operating system's current offset, a fixed table
 * per Brazilian state with the former daylight-saving season, or a text the user set. GetUTC
 * dispatches on that configuration, and DateTimeWithTimeZone appends its answer to DateTimeTodh's
 * text. The daylight-saving season is rebuilt from dates. It runs from the third Sunday of October
 * (the first of November in 2018) to the third Sunday of February, a week later when that Sunday
 * is Carnival's. No season starts after 2018.
 */
#include "FusoHorario.h"

#include "DataHoraTexto.h"
#include "TextRoutines.h"
#include "UtilGeral.h"

#include <array>
#include <cstdlib>
#include <ctime>

namespace nfe::model {

namespace {

bool OneOf(std::string_view uf, std::initializer_list<std::string_view> list) {
    for (auto s : list)
        if (s == uf) return true;
    return false;
}

// Returns the first of days 1 to 7 for which DayOfWeek gives 1.
runtime::TDateTime FirstSunday(int year, int month) {
    for (int day = 1; day <= 7; ++day) {
        runtime::TDateTime d = runtime::EncodeDate(year, month, day);
        if (runtime::DayOfWeek(d) == 1) return d;
    }
    return 0;  // unreachable: a week always holds a Sunday
}

runtime::TDateTime ThirdSunday(int year, int month) { return FirstSunday(year, month) + 14; }

// Gauss's rule, as the former daylight-saving decrees counted it.
runtime::TDateTime Easter(int year) {
    // For 2012, b is 17 and c is 17, so Easter falls on 8 April.
    int b = (19 * (year % 19) + 24) % 30;
    int c = b + (2 * (year % 4) + 4 * (year % 7) + 6 * b + 5) % 7;
    return c < 10 ? runtime::EncodeDate(year, 3, 22 + c) : runtime::EncodeDate(year, 4, c - 9);
}

runtime::TDateTime InicioHorarioVerao(int year) {
    if (year > 2018) return 0;
    if (year == 2018) return FirstSunday(2018, 11);
    return ThirdSunday(year, 10);
}

// The end of the season that ends in `year`; the Carnival that can push it a
// week is that same year's.
runtime::TDateTime FimHorarioVerao(int year) {
    // In 2012 the third February Sunday is the 19th, which is also Easter (8 April) minus 49 days,
    // so the season ends on the 26th; in 2019 it ends on the 17th.
    if (year >= 2020) return 0;
    runtime::TDateTime end = ThirdSunday(year, 2);
    runtime::TDateTime carnivalSunday = Easter(year) - 49;
    return end == carnivalSunday ? end + 7 : end;
}

bool EmHorarioVerao(std::string_view uf, runtime::TDateTime dataHora) {
    if (!OneOf(uf, {"MT", "MS", "GO", "MG", "ES", "RJ", "SP", "PR", "SC", "RS", "DF"})) return false;
    int y, m, d;
    runtime::DecodeDate(dataHora, y, m, d);
    // October to December belong to the season starting that year and other months to the one
    // started the year before, so a January 2019 date is checked against 4 November 2018 to 17
    // February 2019. For seasons starting in 2019 or later both bounds are 0, so no date in them
    // qualifies.
    int start = m > 9 ? y : y - 1;
    return dataHora >= InicioHorarioVerao(start) && dataHora <= FimHorarioVerao(start + 1);
}

std::string OffsetText(long seconds) {
    // -10800 seconds gives "-03:00", and zero gives "+00:00".
    char sign = seconds < 0 ? '-' : '+';
    long minutes = std::labs(seconds) / 60;
    std::string hh = std::to_string(minutes / 60), mm = std::to_string(minutes % 60);
    if (hh.size() < 2) hh.insert(hh.begin(), '0');
    if (mm.size() < 2) mm.insert(mm.begin(), '0');
    return std::string(1, sign) + hh + ":" + mm;
}

}  // namespace

std::string GetUTCSistema() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is the offset of local time from UTC in seconds at the current moment, not at any
    // date the caller has.
    return OffsetText(local.tm_gmtoff);
}

std::string GetUTCUF(std::string_view UF, runtime::TDateTime dataHora) {
    // State codes "90" and "91" and an empty UF are answered as DF.
    std::string_view uf = (UF == "90" || UF == "91" || UF.empty()) ? std::string_view("DF") : UF;
    bool verao = EmHorarioVerao(uf, dataHora);
    // In this group only MT and MS can be in the season, so AM, RR and RO always get "-04:00".
    // Below, likewise, only the states listed in EmHorarioVerao can get "-02:00". AC gives
    // "-05:00" and any unlisted UF gives "-03:00".
    if (OneOf(uf, {"AM", "RR", "RO", "MT", "MS"})) return verao ? "-03:00" : "-04:00";
    if (OneOf(uf, {"AP", "PA", "MA", "PI", "TO", "GO", "CE", "RN", "PB", "PE", "AL", "SE", "BA", "MG", "ES", "RJ",
                   "SP", "PR", "SC", "RS", "DF"}))
        return verao ? "-02:00" : "-03:00";
    if (uf == "AC") return "-05:00";
    return "-03:00";
}

std::string GetUTC(std::string_view UF, runtime::TDateTime dataHora) {
    const TTimeZoneConf& conf = ObterConfFusoHorario();
    // Any mode other than tzUF and tzManual falls through to the system offset.
    switch (conf.ModoDeteccao()) {
        case tzUF: return GetUTCUF(UF, dataHora);
        case tzManual: return conf.TimeZoneStr();
        case tzSistema: break;
    }
    return GetUTCSistema();
}

std::string DateTimeWithTimeZone(runtime::TDateTime DataHora, std::string_view UF) {
    return DateTimeTodhUTC(DataHora, GetUTC(UF, DataHora));
}

std::string DateTimeWithTimeZone(runtime::TDateTime DataHora, int cUF) {
    return DateTimeWithTimeZone(DataHora, CodigoUFparaUF(cUF));
}

// Returns DataHora unchanged; the UF is not used.
runtime::TDateTime DataHoraDaUF(std::string_view, runtime::TDateTime DataHora) { return DataHora; }
runtime::TDateTime DataHoraDaUF(int, runtime::TDateTime DataHora) { return DataHora; }

void TTimeZoneConf::SetModoDeteccao(TTimeZoneModoDeteccao AValue) {
    // Leaving tzManual discards the typed zone, and entering it with none stored seeds the zone
    // with the system offset, so TimeZoneStr is not empty in tzManual.
    if (AValue == FModoDeteccao) return;
    FModoDeteccao = AValue;
    if (AValue != tzManual) FTimeZoneStr.clear();
    else if (FTimeZoneStr.empty()) FTimeZoneStr = GetUTCSistema();
}

void TTimeZoneConf::SetTimeZoneStr(std::string_view AValue) {
    if (AValue == FTimeZoneStr) return;
    // Outside tzManual every value is discarded and the stored text is cleared.
    if (FModoDeteccao != tzManual) {
        FTimeZoneStr.clear();
        return;
    }
    if (Trim(AValue).empty()) {
        FTimeZoneStr = GetUTCSistema();
        return;
    }
    if (AValue.size() != 6) throw runtime::Exception("Tamanho de TimeZone deve ser 6. Ex: -03:00");
    if (AValue[0] != '+' && AValue[0] != '-') throw runtime::Exception("Primeiro caractere deve ser \"+,-\". Ex: -03:00");
    if (AValue[3] != ':') throw runtime::Exception("Quarto caractere deve ser \":\". Ex: -03:00");
    // The hour is read with its sign, so "-03:00" gives -3; unreadable digits give -99, which
    // fails the range check.
    int hours = runtime::StrToIntDef(AValue.substr(0, 3), -99);
    if (hours < -11 || hours > 14) throw runtime::Exception("Hora deve estar entre -11 a +14. Ex: -03:00");
    int minutes = runtime::StrToIntDef(AValue.substr(4, 2), -99);
    if (minutes < 0 || minutes > 59) throw runtime::Exception("Minuto deve estar entre 0 a 59. Ex: -03:00");
    FTimeZoneStr = std::string(AValue);
}

void TTimeZoneConf::Assign(const TTimeZoneConf& Source) {
    FModoDeteccao = Source.FModoDeteccao;
    FTimeZoneStr = Source.FTimeZoneStr;
}

TTimeZoneConf& ObterConfFusoHorario() {
    // One instance exists per process, built on the first call; a change to it affects every later
    // GetUTC.
    static TTimeZoneConf conf;
    return conf;
}

}  // namespace nfe::model
