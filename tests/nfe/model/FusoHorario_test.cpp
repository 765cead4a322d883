/*
 * Tests time-zone lookup. GetUTCUF gives each state a fixed offset and applies the date rules of
 * the former daylight saving. GetUTCSistema gives the machine's offset in designator form.
 * TTimeZoneConf holds a detection mode and a checked manual string, and GetUTC follows the shared
 * configuration from ObterConfFusoHorario. Tests that change that shared object copy it with
 * Assign first and restore it at the end, so later tests see the original.
 */
#include "FusoHorario.h"

#include <gtest/gtest.h>

using namespace nfe::model;

namespace {
// Date only, at midnight.
runtime::TDateTime D(int y, int m, int d) { return runtime::EncodeDate(y, m, d); }

// Returns the message SetTimeZoneStr raises, or "" when the value was accepted.
std::string Rejection(TTimeZoneConf& conf, const char* value) {
    try {
        conf.SetTimeZoneStr(value);
    } catch (const runtime::Exception& e) {
        return e.Message();
    }
    return "";
}
}  // namespace

TEST(GetUTCUF, FixedOffsetsAndTheFormerDaylightSavingRules) {
    // A state without daylight saving keeps its fixed offset all year. The unknown "XX" falls back
    // to -03:00, while an empty or numeric code gets the daylight-saving result of that summer.
    struct { const char* uf; runtime::TDateTime when; const char* tz; } cases[] = {
        {"SP", D(2018, 1, 15), "-02:00"},
        {"SP", D(2020, 1, 15), "-03:00"},
        {"SP", D(2018, 7, 1), "-03:00"},
        {"BA", D(2018, 1, 15), "-03:00"},
        {"MS", D(2018, 1, 15), "-03:00"},
        {"AM", D(2018, 1, 15), "-04:00"},
        {"AC", D(2018, 1, 15), "-05:00"},
        {"XX", D(2018, 1, 15), "-03:00"},
        {"", D(2018, 1, 15), "-02:00"},
        {"91", D(2018, 1, 15), "-02:00"},
        // 2017: third Sunday of October is the 15th.
        {"RJ", D(2017, 10, 14), "-03:00"},
        {"RJ", D(2017, 10, 15), "-02:00"},
        // 2018: the first Sunday of November, the 4th.
        {"RJ", D(2018, 10, 21), "-03:00"},
        {"RJ", D(2018, 11, 4), "-02:00"},
        // The 2018-2019 season ended on 17 February 2019 and none began after it.
        {"RJ", D(2019, 2, 17), "-02:00"},
        {"RJ", D(2019, 2, 18), "-03:00"},
        {"RJ", D(2019, 11, 10), "-03:00"},
        // Carnival Sunday 2012 fell on the third Sunday of February, so the
        // 2011-2012 season ran one week longer, to the 26th.
        {"SP", D(2012, 2, 20), "-02:00"},
        {"SP", D(2012, 2, 26), "-02:00"},
        {"SP", D(2012, 2, 27), "-03:00"},
        // In 2011 the Carnival of the season's end year (March) did not move it.
        {"SP", D(2011, 2, 20), "-02:00"},
        {"SP", D(2011, 2, 21), "-03:00"},
    };
    // On failure the state and the raw date value are printed.
    for (auto c : cases) EXPECT_EQ(GetUTCUF(c.uf, c.when), c.tz) << c.uf << " " << c.when;
}

// Six characters: a sign, two hour digits, ":" at index 3, then two minute digits.
TEST(GetUTCSistema, HasTheDesignatorShape) {
    std::string tz = GetUTCSistema();
    ASSERT_EQ(tz.size(), 6u);
    EXPECT_TRUE(tz[0] == '+' || tz[0] == '-');
    EXPECT_EQ(tz[3], ':');
}

// Outside tzManual the setter is ignored and TimeZoneStr is empty. Switching to manual seeds it
// with the system zone.
TEST(TimeZoneConf, SettersCheckOnlyInManualMode) {
    TTimeZoneConf conf;
    conf.SetTimeZoneStr("-03:00");
    EXPECT_EQ(conf.TimeZoneStr(), "");
    conf.SetModoDeteccao(tzManual);
    EXPECT_EQ(conf.TimeZoneStr(), GetUTCSistema());
    conf.SetTimeZoneStr("-03:00");
    EXPECT_EQ(conf.TimeZoneStr(), "-03:00");
    // Each invalid value raises with its own message and leaves the previous value in place.
    EXPECT_EQ(Rejection(conf, "-3:00"), "Tamanho de TimeZone deve ser 6. Ex: -03:00");
    EXPECT_EQ(Rejection(conf, " 03:00"), "Primeiro caractere deve ser \"+,-\". Ex: -03:00");
    EXPECT_EQ(Rejection(conf, "-03-00"), "Quarto caractere deve ser \":\". Ex: -03:00");
    EXPECT_EQ(Rejection(conf, "-12:00"), "Hora deve estar entre -11 a +14. Ex: -03:00");
    // A non-digit hour is reported as an hour out of range.
    EXPECT_EQ(Rejection(conf, "+1a:00"), "Hora deve estar entre -11 a +14. Ex: -03:00");
    EXPECT_EQ(Rejection(conf, "-03:60"), "Minuto deve estar entre 0 a 59. Ex: -03:00");
    EXPECT_EQ(conf.TimeZoneStr(), "-03:00");
    // +14 is the top of the accepted range.
    conf.SetTimeZoneStr("+14:00");
    EXPECT_EQ(conf.TimeZoneStr(), "+14:00");
    // A blank value goes back to the system zone.
    conf.SetTimeZoneStr("  ");
    EXPECT_EQ(conf.TimeZoneStr(), GetUTCSistema());
    TTimeZoneConf copy;
    copy.Assign(conf);
    EXPECT_EQ(copy.ModoDeteccao(), tzManual);
    // Leaving manual mode empties the string again.
    conf.SetModoDeteccao(tzUF);
    EXPECT_EQ(conf.TimeZoneStr(), "");
}

// In tzUF the state rules decide, in tzManual the stored string, and in tzSistema the machine's
// zone.
TEST(GetUTC, FollowsTheConfiguredMode) {
    TTimeZoneConf& conf = ObterConfFusoHorario();
    TTimeZoneConf saved;
    saved.Assign(conf);
    conf.SetModoDeteccao(tzUF);
    EXPECT_EQ(GetUTC("SP", D(2018, 1, 15)), "-02:00");
    EXPECT_EQ(DateTimeWithTimeZone(D(2018, 1, 15), 35), "2018-01-15T00:00:00-02:00");
    conf.SetModoDeteccao(tzManual);
    conf.SetTimeZoneStr("+05:30");
    EXPECT_EQ(GetUTC("SP", D(2018, 1, 15)), "+05:30");
    conf.SetModoDeteccao(tzSistema);
    EXPECT_EQ(GetUTC("SP", D(2018, 1, 15)), GetUTCSistema());
    // Under tzSistema the value comes back unchanged.
    EXPECT_DOUBLE_EQ(DataHoraDaUF("AC", 45000.5), 45000.5);
    conf.Assign(saved);
}
