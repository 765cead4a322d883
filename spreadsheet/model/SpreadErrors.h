// Exceptions of the spreadsheet model and its file formats.
//
// Contract: every error the spreadsheet raises is an ESpreadsheet (a
// runtime::Exception carrying a UTF-8 message); readers raise
// ESpreadsheetReader and writers ESpreadsheetWriter. Problems that must not
// stop a save or a read go to the workbook's error log instead.
#pragma once

#include "RunTime.h"

namespace spreadsheet::model {

class ESpreadsheet : public runtime::Exception {
public:
    using runtime::Exception::Exception;
};

class ESpreadsheetReader : public ESpreadsheet {
public:
    using ESpreadsheet::ESpreadsheet;
};

class ESpreadsheetWriter : public ESpreadsheet {
public:
    using ESpreadsheet::ESpreadsheet;
};

}  // namespace spreadsheet::model
