// The database layer's own error: every failure of the Firebird client, of the
// client library's loading and of the dataset calls (closed dataset, unknown field
// or parameter) is raised as this class, carrying the client's own message text.
#pragma once

#include "RunTime.h"

namespace platform {

class EDatabaseError : public runtime::Exception {
public:
    using Exception::Exception;
};

}  // namespace platform
