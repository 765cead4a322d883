// The definitions that turn the weak hooks of the temporary files and the save
// on in the test programs; see TestHooks.h.
#include "TestHooks.h"

#include "SafeFileTestHooks.h"
#include "SpreadStreamsTestHooks.h"

#include <utility>

namespace {

bool UnnamedFilesRefused = false;
int TempFileWriteErrno = 0;
bool PlainRenameOnlyOn = false;
std::function<void(const std::string&)> TempNameCompleteAction;

}  // namespace

namespace spreadsheet::model::testhooks {

bool RefuseUnnamedFiles() { return UnnamedFilesRefused; }
int TempFileWriteError() { return TempFileWriteErrno; }

}  // namespace spreadsheet::model::testhooks

namespace spreadsheet::xlsx::testhooks {

void TempNameComplete(const std::string& tempName) {
    if (TempNameCompleteAction) TempNameCompleteAction(tempName);
}
bool PlainRenameOnly() { return PlainRenameOnlyOn; }

}  // namespace spreadsheet::xlsx::testhooks

namespace nfe::test {

TUnnamedFilesRefused::TUnnamedFilesRefused(bool on) : FEarlier(std::exchange(UnnamedFilesRefused, on)) {}
TUnnamedFilesRefused::~TUnnamedFilesRefused() { UnnamedFilesRefused = FEarlier; }

TTempFileWritesFail::TTempFileWritesFail(int error) : FEarlier(std::exchange(TempFileWriteErrno, error)) {}
TTempFileWritesFail::~TTempFileWritesFail() { TempFileWriteErrno = FEarlier; }

TOnTempNameComplete::TOnTempNameComplete(std::function<void(const std::string&)> action)
    : FEarlier(std::exchange(TempNameCompleteAction, std::move(action))) {}
TOnTempNameComplete::~TOnTempNameComplete() { TempNameCompleteAction = std::move(FEarlier); }

TPlainRenameOnly::TPlainRenameOnly() : FEarlier(std::exchange(PlainRenameOnlyOn, true)) {}
TPlainRenameOnly::~TPlainRenameOnly() { PlainRenameOnlyOn = FEarlier; }

}  // namespace nfe::test
