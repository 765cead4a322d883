#include "SafeFile.h"

#include "SpreadErrors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

namespace spreadsheet::xlsx {

namespace {

constexpr std::size_t WriteBufferSize = 1 << 16;

}  // namespace

TSafeFileStream::TSafeFileStream(std::string targetName, bool overwrite)
    : FTarget(std::move(targetName)), FOverwrite(overwrite) {
    const std::filesystem::path target(FTarget);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    const std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp creates with O_EXCL: an existing file is never opened.
    FHandle = mkstemp(name.data());
    if (FHandle < 0) Fail(errno);
    FTempName = name.data();
    // mkstemp gives 0600: a replaced file keeps its permissions, a new one
    // gets the usual permissions of a new file.
    struct stat existing {};
    if (stat(FTarget.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        fchmod(FHandle, existing.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(FHandle, 0666 & ~mask);
    }
}

TSafeFileStream::~TSafeFileStream() {
    if (FHandle >= 0) close(FHandle);
    if (!FCommitted && !FTempName.empty()) unlink(FTempName.c_str());
}

void TSafeFileStream::Fail(int error) const {
    throw model::ESpreadsheetWriter("Cannot create file \"" + FTarget + "\". " +
                                    std::strerror(error));
}

void TSafeFileStream::FlushBuffer() {
    std::size_t done = 0;
    while (done < FBuffer.size()) {
        const ssize_t n = pwrite(FHandle, FBuffer.data() + done, FBuffer.size() - done,
                                 static_cast<off_t>(FBufferStart + static_cast<std::int64_t>(done)));
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    FFileSize = std::max(FFileSize, FBufferStart + static_cast<std::int64_t>(FBuffer.size()));
    FBuffer.clear();
}

std::int64_t TSafeFileStream::WriteData(const void* buffer, std::int64_t count) {
    if (count <= 0) return 0;
    // The buffer holds one contiguous run; a write elsewhere flushes it first.
    if (FPosition != FBufferStart + static_cast<std::int64_t>(FBuffer.size())) {
        FlushBuffer();
        FBufferStart = FPosition;
    }
    if (FBuffer.empty()) FBufferStart = FPosition;
    FBuffer.append(static_cast<const char*>(buffer), static_cast<std::size_t>(count));
    FPosition += count;
    if (FBuffer.size() >= WriteBufferSize) {
        FlushBuffer();
        FBufferStart = FPosition;
    }
    return count;
}

std::int64_t TSafeFileStream::ReadData(void* buffer, std::int64_t count) {
    FlushBuffer();
    FBufferStart = FPosition;
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t n = pread(FHandle, static_cast<char*>(buffer) + done,
                                static_cast<std::size_t>(count - done), static_cast<off_t>(FPosition));
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        if (n == 0) break;
        done += n;
        FPosition += n;
    }
    FBufferStart = FPosition;
    return done;
}

std::int64_t TSafeFileStream::TotalSize() {
    return std::max(FFileSize, FBufferStart + static_cast<std::int64_t>(FBuffer.size()));
}

std::int64_t TSafeFileStream::CurrentPosition() { return FPosition; }

std::int64_t TSafeFileStream::SeekTo(std::int64_t offset, model::TSeekOrigin origin) {
    FPosition = SeekTarget(offset, origin);
    return FPosition;
}

void TSafeFileStream::Commit() {
    FlushBuffer();
    if (fsync(FHandle) != 0) Fail(errno);
    const int handle = FHandle;
    FHandle = -1;
    if (close(handle) != 0) Fail(errno);
    if (FOverwrite) {
        if (rename(FTempName.c_str(), FTarget.c_str()) != 0) Fail(errno);
    } else {
        // link refuses an existing name, so a file that appeared since the check stays.
        if (link(FTempName.c_str(), FTarget.c_str()) != 0) {
            if (errno == EEXIST) Fail(EEXIST);
            if (rename(FTempName.c_str(), FTarget.c_str()) != 0) Fail(errno);
        } else {
            unlink(FTempName.c_str());
        }
    }
    FCommitted = true;
}

}  // namespace spreadsheet::xlsx
