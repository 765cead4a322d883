// The tests' side of the hooks that the temporary files, the save and the zip
// leave for them (SpreadStreamsTestHooks.h, SafeFileTestHooks.h,
// XlsxZipTestHooks.h): each guard sets one hook while it lives and puts the
// earlier setting back on every way out.
//
//   const nfe::test::TUnnamedFilesRefused named(true);   // the named roads
//   const nfe::test::TTempFileWritesFail full(ENOSPC);   // a full temporary folder
//   const nfe::test::TOnTempNameComplete at([](const std::string& name) { ... });
//   const nfe::test::TPlainRenameOnly fat;               // no no-replace rename, no link
//   const nfe::test::TZipEntryFails zip;                 // the next zip entry fails in libzip
//   const nfe::test::TOnTargetLinked linked([](const std::string& target) { ... });
//   const nfe::test::TCloseFails close(EIO);             // the close after that link fails
//
// Linked into the spreadsheet test programs only (tests/CMakeLists.txt).
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace nfe::test {

// What the hooks answer; read by the hooks' definitions in TestHooks.cpp.
struct TTestHooks {
    bool UnnamedFilesRefused = false;
    int TempFileWriteError = 0;
    bool PlainRenameOnly = false;
    bool ZipEntryFails = false;  // one entry: the hook clears it when it answers
    int CloseError = 0;
    std::function<void(const std::string&)> TempNameComplete;
    std::function<void(const std::string&)> TargetLinked;
};
TTestHooks& TestHooks();

template <class T>
class THookSetting {
public:
    THookSetting(T& hook, T value) : FHook(hook), FEarlier(std::exchange(hook, std::move(value))) {}
    ~THookSetting() { FHook = std::move(FEarlier); }
    THookSetting(const THookSetting&) = delete;
    THookSetting& operator=(const THookSetting&) = delete;

private:
    T& FHook;
    T FEarlier;
};

struct TUnnamedFilesRefused : THookSetting<bool> {
    explicit TUnnamedFilesRefused(bool on = true) : THookSetting(TestHooks().UnnamedFilesRefused, on) {}
};
struct TTempFileWritesFail : THookSetting<int> {
    explicit TTempFileWritesFail(int error) : THookSetting(TestHooks().TempFileWriteError, error) {}
};
struct TPlainRenameOnly : THookSetting<bool> {
    TPlainRenameOnly() : THookSetting(TestHooks().PlainRenameOnly, true) {}
};
struct TZipEntryFails : THookSetting<bool> {
    TZipEntryFails() : THookSetting(TestHooks().ZipEntryFails, true) {}
};
struct TOnTempNameComplete : THookSetting<std::function<void(const std::string&)>> {
    explicit TOnTempNameComplete(std::function<void(const std::string&)> action)
        : THookSetting(TestHooks().TempNameComplete, std::move(action)) {}
};
struct TOnTargetLinked : THookSetting<std::function<void(const std::string&)>> {
    explicit TOnTargetLinked(std::function<void(const std::string&)> action)
        : THookSetting(TestHooks().TargetLinked, std::move(action)) {}
};
struct TCloseFails : THookSetting<int> {
    explicit TCloseFails(int error) : THookSetting(TestHooks().CloseError, error) {}
};

}  // namespace nfe::test
