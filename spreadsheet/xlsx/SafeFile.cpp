#include "SafeFile.h"

#include "SafeFileTestHooks.h"
#include "SpreadErrors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

namespace spreadsheet::xlsx {

namespace {

constexpr std::size_t WriteBufferSize = 1 << 16;

// ".<name>." and six random letters or digits: the same shape on both roads.
std::string TempNamePrefix(const std::filesystem::path& folder, const std::filesystem::path& target) {
    return (folder / ("." + target.filename().string() + ".")).string();
}

std::string RandomSuffix() {
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Letters - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix) c = Letters[pick(random)];
    return suffix;
}

}  // namespace

TSafeFileStream::TSafeFileStream(std::string targetName, bool overwrite)
    : FTarget(std::move(targetName)), FOverwrite(overwrite) {
    const std::filesystem::path target(FTarget);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    FFolder = folder.string();
    // An unnamed file is named later through /proc/self/fd.
    const bool canName = access("/proc/self/fd", X_OK) == 0;
    FHandle = canName ? model::OpenUnnamedFile(FFolder) : -1;
    if (FHandle < 0 && (!canName || errno == EOPNOTSUPP)) {
        const std::string pattern = TempNamePrefix(folder, target) + "XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        // mkstemp creates with O_EXCL: an existing file is never opened.
        FHandle = mkostemp(name.data(), O_CLOEXEC);
        if (FHandle >= 0) FTempName = name.data();
    }
    if (FHandle < 0) Fail(errno);
    // The file starts private: a replaced file keeps its permissions, a new one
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

void TSafeFileStream::FailExists() const {
    throw model::EFCreateError("File \"" + FTarget + "\" already exists.");
}

std::string TSafeFileStream::SelfLink() const { return "/proc/self/fd/" + std::to_string(FHandle); }

void TSafeFileStream::LinkToTarget() {
    if (linkat(AT_FDCWD, SelfLink().c_str(), AT_FDCWD, FTarget.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        if (errno == EEXIST) FailExists();
        Fail(errno);
    }
    // The file as it is under the target's name now: another process may
    // rename a file of its own over that name before the close fails.
    struct stat own {};
    const bool known = fstat(FHandle, &own) == 0;
    if (testhooks::TargetLinked) testhooks::TargetLinked(FTarget);
    const int handle = FHandle;
    FHandle = -1;
    int error = close(handle) != 0 ? errno : 0;
    if (error == 0 && testhooks::CloseError) error = testhooks::CloseError();
    if (error != 0) {
        // The name goes when it names this save's own file as it is looked
        // up; a file renamed over it after that look would go with it.
        struct stat now {};
        if (known && lstat(FTarget.c_str(), &now) == 0 && now.st_dev == own.st_dev && now.st_ino == own.st_ino)
            unlink(FTarget.c_str());
        Fail(error);
    }
}

void TSafeFileStream::LinkToTempName() {
    const std::string self = SelfLink();
    const std::string prefix = TempNamePrefix(FFolder, std::filesystem::path(FTarget));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = prefix + RandomSuffix();
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            FTempName = name;
            return;
        }
        if (errno != EEXIST) Fail(errno);
    }
    Fail(EEXIST);
}

void TSafeFileStream::PlaceOverTarget() {
    if (FOverwrite) {
        if (rename(FTempName.c_str(), FTarget.c_str()) != 0) Fail(errno);
        return;
    }
    // Without overwrite a file that appeared since the check stays: the rename
    // refuses an existing name, and so does link where the rename cannot.
    if (!testhooks::PlainRenameOnly || !testhooks::PlainRenameOnly()) {
        if (renameat2(AT_FDCWD, FTempName.c_str(), AT_FDCWD, FTarget.c_str(), RENAME_NOREPLACE) == 0)
            return;
        if (errno == EEXIST) FailExists();
        if (errno != EINVAL && errno != ENOSYS) Fail(errno);
        if (link(FTempName.c_str(), FTarget.c_str()) == 0) {
            unlink(FTempName.c_str());
            return;
        }
        if (errno == EEXIST) FailExists();
    }
    // A file system with neither: only a plain rename is left, and it
    // replaces whatever has the name. A target that exists now is refused;
    // one made between this look and the rename would still be replaced.
    struct stat existing {};
    if (lstat(FTarget.c_str(), &existing) == 0) FailExists();
    if (rename(FTempName.c_str(), FTarget.c_str()) != 0) Fail(errno);
}

void TSafeFileStream::Commit() {
    FlushBuffer();
    if (fsync(FHandle) != 0) Fail(errno);
    // The name comes only now: a save killed before this point leaves nothing.
    if (FTempName.empty() && !FOverwrite) {
        // One step that refuses an existing target; no other name ever exists.
        LinkToTarget();
        FCommitted = true;
        return;
    }
    // Replacing in one step needs a name of the file's own first.
    if (FTempName.empty()) LinkToTempName();
    const int handle = FHandle;
    FHandle = -1;
    if (close(handle) != 0) Fail(errno);
    if (testhooks::TempNameComplete) testhooks::TempNameComplete(FTempName);
    PlaceOverTarget();
    FCommitted = true;
}

}  // namespace spreadsheet::xlsx
