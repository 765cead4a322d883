// The output of a save to a file: a new temporary file beside the target that
// replaces the target only once it is complete.
//
// Contract:
// - The constructor opens a file without a name in the target's folder
//   (O_TMPFILE). Where the folder's file system refuses unnamed files (or
//   /proc is missing, through which such a file is named), it creates
//   "<folder>/.<name>.XXXXXX" exclusively instead (never an existing file). A
//   replaced file keeps its permissions; a new one gets those of a new file
//   under the umask.
// - Commit() writes the last buffered bytes and flushes them to the disk, then
//   gives the complete file its place:
//   - Without overwrite, the unnamed file is linked straight to the target's
//     name: one step that refuses a target that appeared meanwhile
//     (EFCreateError "File \"%s\" already exists."), and no other name of the
//     file ever exists. When the close after that link fails, the save looks
//     up the target's name (lstat) and removes it when it names this file
//     (same device and inode): a file another process renamed over it before
//     that look stays, one renamed over it between the look and the removal
//     is removed. The save fails all the same. The named file of the other
//     road is renamed without replacing (or linked and unlinked where such a
//     rename is missing), with the same refusal. Only where the file system
//     has neither is a plain rename left: it refuses a target that exists
//     when it looks, but one made between that look and the rename is
//     replaced.
//   - With overwrite, the unnamed file is linked to a unique name
//     ".<name>.XXXXXX" beside the target, closed and renamed over it, so the
//     target is replaced in one step. A kill between that link and the rename
//     (only the close lies between them) leaves the complete new file under
//     that name beside the unchanged target; a kill at any other moment
//     leaves nothing.
// - On the named road the temporary file has its name from the start, so a
//   kill leaves it behind; a save that fails removes it.
// - The destructor removes the named temporary file unless Commit() succeeded,
//   so a failed save leaves the folder as it was.
// - Every other failure raises ESpreadsheetWriter "Cannot create file \"%s\". "
//   with the target's name, followed by the system's reason.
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

    std::int64_t ReadData(void* buffer, std::int64_t count) override;
    std::int64_t WriteData(const void* buffer, std::int64_t count) override;
    std::int64_t SeekTo(std::int64_t offset, model::TSeekOrigin origin) override;
    std::int64_t CurrentPosition() override;
    std::int64_t TotalSize() override;

private:
    [[noreturn]] void Fail(int error) const;
    [[noreturn]] void FailExists() const;
    void FlushBuffer();
    std::string SelfLink() const;
    void LinkToTarget();
    void LinkToTempName();
    void PlaceOverTarget();

    std::string FTarget;
    std::string FFolder;
    std::string FTempName;        // empty while the file has no name
    bool FOverwrite;
    int FHandle = -1;
    bool FCommitted = false;
    std::string FBuffer;          // bytes not yet written, starting at FBufferStart
    std::int64_t FBufferStart = 0;
    std::int64_t FPosition = 0;
    std::int64_t FFileSize = 0;
};

}  // namespace spreadsheet::xlsx
