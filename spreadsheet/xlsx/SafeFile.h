// The output of a save to a file: a new temporary file beside the target that
// replaces the target only once it is complete.
//
// Contract:
// - The constructor creates "<folder>/.<name>.XXXXXX" exclusively (never an
//   existing file); Commit() writes the last buffered bytes, flushes them to
//   the disk, closes the file and renames it over the target (with overwrite
//   off it refuses a target that appeared meanwhile). The destructor removes
//   the temporary file unless Commit() succeeded, so a failed save leaves the
//   folder as it was.
// - Every failure raises ESpreadsheetWriter "Cannot create file \"%s\". " with
//   the target's name, followed by the system's reason.
// - The stream is writable, readable and seekable (the zip writer goes back to
//   finish its local headers); writes are buffered.
#pragma once

#include "SpreadStreams.h"

#include <cstdint>
#include <string>

namespace spreadsheet::xlsx {

class TSafeFileStream : public model::TStream {
public:
    TSafeFileStream(std::string targetName, bool overwrite);
    ~TSafeFileStream() override;
    TSafeFileStream(const TSafeFileStream&) = delete;
    TSafeFileStream& operator=(const TSafeFileStream&) = delete;

    void Commit();
    const std::string& TempName() const { return FTempName; }

    std::int64_t ReadData(void* buffer, std::int64_t count) override;
    std::int64_t WriteData(const void* buffer, std::int64_t count) override;
    std::int64_t SeekTo(std::int64_t offset, model::TSeekOrigin origin) override;
    std::int64_t CurrentPosition() override;
    std::int64_t TotalSize() override;

private:
    [[noreturn]] void Fail(int error) const;
    void FlushBuffer();

    std::string FTarget;
    std::string FTempName;
    bool FOverwrite;
    int FHandle = -1;
    bool FCommitted = false;
    std::string FBuffer;          // bytes not yet written, starting at FBufferStart
    std::int64_t FBufferStart = 0;
    std::int64_t FPosition = 0;
    std::int64_t FFileSize = 0;
};

}  // namespace spreadsheet::xlsx
