// Helpers shared by the model tests.
#pragma once

#include <string>

#include "SpreadErrors.h"

// The message of the ESpreadsheet that `action` raises, or "(nothing raised)".
template <typename F>
std::string MessageOf(F&& action) {
    try {
        action();
    } catch (const spreadsheet::model::ESpreadsheet& error) {
        return error.Message();
    }
    return "(nothing raised)";
}
