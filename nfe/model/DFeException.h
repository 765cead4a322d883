// The exception class of the NF-e modules.
#pragma once

#include "RunTime.h"

namespace nfe::model {

class EDFeException : public runtime::Exception {
public:
    using Exception::Exception;
};

}  // namespace nfe::model
