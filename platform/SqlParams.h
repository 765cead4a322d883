// Finding the named parameters of an SQL text: ":name" outside quoted strings,
// quoted identifiers and comments becomes "?", and the names are listed in the
// order of their occurrences (a repeated name is listed at each occurrence).
#pragma once

#include <string>
#include <vector>

namespace platform {

struct TParsedSql {
    std::string Text;                  // the statement with "?" markers
    std::vector<std::string> Markers;  // parameter name of each "?", in order
};

TParsedSql ParseSqlParams(const std::string& sql);

}  // namespace platform
