// The definitions that turn the weak hooks of the temporary files, the save
// and the zip on in the test programs; see TestHooks.h.
#include "TestHooks.h"

#include "SafeFileTestHooks.h"
#include "SpreadStreamsTestHooks.h"
#include "XlsxZipTestHooks.h"

#include <utility>

namespace nfe::test {

TTestHooks& TestHooks() {
    static TTestHooks hooks;
    return hooks;
}

}  // namespace nfe::test

namespace spreadsheet::model::testhooks {

bool RefuseUnnamedFiles() { return nfe::test::TestHooks().UnnamedFilesRefused; }
int TempFileWriteError() { return nfe::test::TestHooks().TempFileWriteError; }

}  // namespace spreadsheet::model::testhooks

namespace spreadsheet::xlsx::testhooks {

void TempNameComplete(const std::string& tempName) {
    if (const auto& action = nfe::test::TestHooks().TempNameComplete) action(tempName);
}
bool PlainRenameOnly() { return nfe::test::TestHooks().PlainRenameOnly; }
void TargetLinked(const std::string& target) {
    if (const auto& action = nfe::test::TestHooks().TargetLinked) action(target);
}
int CloseError() { return nfe::test::TestHooks().CloseError; }
bool ZipEntryFails() { return std::exchange(nfe::test::TestHooks().ZipEntryFails, false); }

}  // namespace spreadsheet::xlsx::testhooks
