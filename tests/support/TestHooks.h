// The tests' side of the hooks that the temporary files and the save leave for
// them (SpreadStreamsTestHooks.h, SafeFileTestHooks.h): each guard sets one
// hook while it lives and puts the earlier setting back on every way out.
//
//   const nfe::test::TUnnamedFilesRefused named(true);   // the named roads
//   const nfe::test::TTempFileWritesFail full(ENOSPC);   // a full temporary folder
//   const nfe::test::TOnTempNameComplete at([](const std::string& name) { ... });
//   const nfe::test::TPlainRenameOnly fat;               // no no-replace rename, no link
//
// Linked into the spreadsheet test programs only (tests/CMakeLists.txt).
#pragma once

#include <functional>
#include <string>

namespace nfe::test {

class TUnnamedFilesRefused {
public:
    explicit TUnnamedFilesRefused(bool on = true);
    ~TUnnamedFilesRefused();
    TUnnamedFilesRefused(const TUnnamedFilesRefused&) = delete;
    TUnnamedFilesRefused& operator=(const TUnnamedFilesRefused&) = delete;

private:
    bool FEarlier;
};

class TTempFileWritesFail {
public:
    explicit TTempFileWritesFail(int error);
    ~TTempFileWritesFail();
    TTempFileWritesFail(const TTempFileWritesFail&) = delete;
    TTempFileWritesFail& operator=(const TTempFileWritesFail&) = delete;

private:
    int FEarlier;
};

class TOnTempNameComplete {
public:
    explicit TOnTempNameComplete(std::function<void(const std::string&)> action);
    ~TOnTempNameComplete();
    TOnTempNameComplete(const TOnTempNameComplete&) = delete;
    TOnTempNameComplete& operator=(const TOnTempNameComplete&) = delete;

private:
    std::function<void(const std::string&)> FEarlier;
};

class TPlainRenameOnly {
public:
    TPlainRenameOnly();
    ~TPlainRenameOnly();
    TPlainRenameOnly(const TPlainRenameOnly&) = delete;
    TPlainRenameOnly& operator=(const TPlainRenameOnly&) = delete;

private:
    bool FEarlier;
};

}  // namespace nfe::test
