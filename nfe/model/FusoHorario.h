// Time-zone designators: of the operating system, of a Brazilian state at a
// moment (with the former daylight-saving rules) or typed by the user, and the
// process-wide choice between them.
#pragma once

#include "RunTime.h"

#include <string>
#include <string_view>

namespace nfe::model {

enum class TTimeZoneModoDeteccao : std::uint8_t { tzSistema, tzUF, tzManual };
using enum TTimeZoneModoDeteccao;

class TTimeZoneConf {
public:
    TTimeZoneModoDeteccao ModoDeteccao() const { return FModoDeteccao; }
    const std::string& TimeZoneStr() const { return FTimeZoneStr; }
    void SetModoDeteccao(TTimeZoneModoDeteccao AValue);
    // Checked only in tzManual mode; raises Exception with the check's message
    // and keeps the stored value.
    void SetTimeZoneStr(std::string_view AValue);
    // Copies both values without the setters' checks.
    void Assign(const TTimeZoneConf& Source);

private:
    TTimeZoneModoDeteccao FModoDeteccao = tzSistema;
    std::string FTimeZoneStr;
};

TTimeZoneConf& ObterConfFusoHorario();

std::string GetUTC(std::string_view UF, runtime::TDateTime dataHora);
std::string GetUTCUF(std::string_view UF, runtime::TDateTime dataHora);
std::string GetUTCSistema();

std::string DateTimeWithTimeZone(runtime::TDateTime DataHora, std::string_view UF);
std::string DateTimeWithTimeZone(runtime::TDateTime DataHora, int cUF);
runtime::TDateTime DataHoraDaUF(std::string_view UF, runtime::TDateTime DataHora);
runtime::TDateTime DataHoraDaUF(int cUF, runtime::TDateTime DataHora);

}  // namespace nfe::model
