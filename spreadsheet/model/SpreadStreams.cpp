/*
 * Provides the stream layer that the spreadsheet readers and writers use. TStream supplies the
 * shared seek arithmetic and the read, write and copy loops over the virtual ReadData and
 * WriteData. These rest on a growable memory stream, a POSIX file stream, a temporary file that
 * never has a name on disk, and TBufStream, which keeps one window of bytes in memory and spills
 * it to a named or temporary file. CreateTempPartStream picks among them by workbook option. The
 * same file holds the UTF-8 and XML checks, the escaping of text in one table-driven pass, and the
 * mapping between hash algorithms and their names.
 */
#include "SpreadStreams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "SpreadFormat.h"
#include "SpreadStreamsTestHooks.h"

namespace spreadsheet::model {

namespace {

// Reads errno at the moment of the call, so it has to run before any other system call can
// overwrite it.
std::string Reason() { return std::strerror(errno); }

// The place is the file's name or, for a file without one, its folder: a full
// temporary folder must not read as the user's own folder being full.
[[noreturn]] void RaiseIO(std::string_view what, const std::string& place) {
    // The message has the form "<what>: <system reason> (<place>)".
    throw EStreamError(std::string(what) + ": " + Reason() + " (" + place + ")");
}

std::string FilePlace(const std::string& name) { return "file \"" + name + "\""; }

// A base name fit for one path component.
std::string SafeBaseName(std::string_view baseName) {
    // An empty base becomes "tmp". Slashes and backslashes become '_', so "a/b" gives "a_b" and
    // the pattern stays inside dir.
    std::string base(baseName.empty() ? std::string_view("tmp") : baseName);
    for (char& c : base)
        if (c == '/' || c == '\\') c = '_';
    return base;
}

std::string TempPattern(const std::filesystem::path& dir, std::string_view baseName,
                        std::string_view extension) {
    // The random part comes before the extension, for example "<dir>/bufXXXXXX.~abc". For this
    // reason mkostemps is told how many trailing bytes to keep.
    std::string pattern = (dir / (SafeBaseName(baseName) + "XXXXXX")).string();
    pattern += extension;
    return pattern;
}

// Creates "<dir>/<base>XXXXXX<ext>" exclusively; returns the open descriptor
// and its name, or -1 with errno. The caller names the failure: the pattern
// is no file anyone could look for.
int CreateExclusive(const std::filesystem::path& dir, std::string_view baseName,
                    std::string_view extension, std::string& name) {
    const std::string pattern = TempPattern(dir, baseName, extension);
    // mkostemps rewrites the X's in place, so it needs a writable buffer ending in NUL. The name
    // is read back from that buffer only on success.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkostemps(buffer.data(), static_cast<int>(extension.size()), O_CLOEXEC);
    if (fd >= 0) name.assign(buffer.data());
    return fd;
}

// The run-time library's temporary folder (TMPDIR, then TMP, TEMP and TEMPDIR,
// else /tmp), without its check that the folder exists: that check raises an
// error of the file-system library, and a missing folder is to be reported as
// any other temporary folder that refuses a file, by its name.
std::string TempFolder() {
    // The first variable that is set and non-empty wins; an empty value falls through to the next
    // one.
    for (const char* variable : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"})
        if (const char* value = std::getenv(variable); value && *value) return value;
    return "/tmp";
}

// Reads or writes count bytes at the descriptor's position, retrying after
// interruptions and short transfers; a read stops early at the end of file.
int64_t Transfer(int fd, void* buffer, int64_t count, bool write, const std::string& place) {
    // A transfer of zero bytes ends the loop. For a read this is the end of the file, so the count
    // returned can be short; callers such as ReadBuffer treat that as they need. Errors other than
    // EINTR raise with place.
    auto* p = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        const size_t want = static_cast<size_t>(count - done);
        const ssize_t n = write ? ::write(fd, p + done, want) : ::read(fd, p + done, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            RaiseIO(write ? "Stream write error" : "Stream read error", place);
        }
        if (n == 0) break;
        done += n;
    }
    return done;
}

}  // namespace

// ---------------------------------------------------------------- TStream

int64_t TStream::SeekTarget(int64_t offset, TSeekOrigin origin) {
    // A target before the start clamps to 0. Example: at position 10, soFromCurrent with offset
    // -25 gives 0. Any origin other than current or end counts from 0.
    int64_t base = 0;
    if (origin == soFromCurrent) base = CurrentPosition();
    else if (origin == soFromEnd) base = TotalSize();
    return std::max<int64_t>(0, base + offset);
}

// Loops until count bytes have arrived, because ReadData may return fewer. A call that returns
// nothing before then raises, so hitting the end is an error here.
void TStream::ReadBuffer(void* buffer, int64_t count) {
    auto* p = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        int64_t got = ReadData(p, count);
        if (got <= 0) throw EStreamError("Stream read error");
        p += got;
        count -= got;
    }
}

// WriteBuffer makes a single WriteData call; anything short of count raises.
void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count > 0 && WriteData(buffer, count) != count) throw EStreamError("Stream write error");
}

// A count of 0 means the whole source. The source is rewound first, so its earlier position is
// lost. Copying goes through a buffer of at most 64 KiB. A source that ends early makes ReadBuffer
// raise.
int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    if (count == 0) {
        source.SetPosition(0);
        count = source.TotalSize();
    }
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min<int64_t>(count, 65536)));
    int64_t done = 0;
    while (done < count) {
        int64_t n = std::min<int64_t>(count - done, static_cast<int64_t>(chunk.size()));
        source.ReadBuffer(chunk.data(), n);
        WriteBuffer(chunk.data(), n);
        done += n;
    }
    return done;
}

// ---------------------------------------------------------------- TMemoryStream

int64_t TMemoryStream::ReadData(void* buffer, int64_t count) {
    // At or past the end, available is 0 or less and the read returns 0 without moving.
    const int64_t available = TotalSize() - FPosition;
    const int64_t n = std::min(count, available);
    if (n <= 0) return 0;
    std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

// Writing past the end grows the data, and any gap is zero-filled. Example: at position 10 of 4
// bytes, writing 2 bytes gives 12 bytes, with bytes 4 to 9 zero.
int64_t TMemoryStream::WriteData(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    const size_t end = static_cast<size_t>(FPosition + count);
    if (end > FData.size()) FData.resize(end);
    std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
    FPosition += count;
    return count;
}

// The position may lie past the end; the data grows only when a write happens there.
int64_t TMemoryStream::SeekTo(int64_t offset, TSeekOrigin origin) {
    FPosition = SeekTarget(offset, origin);
    return FPosition;
}

void TMemoryStream::Clear() {
    FData.clear();
    FPosition = 0;
}

// A negative size becomes 0, and the position is pulled back to the new end when it lay beyond it.
void TMemoryStream::SetSize(int64_t size) {
    FData.resize(static_cast<size_t>(std::max<int64_t>(0, size)));
    FPosition = std::min(FPosition, TotalSize());
}

// Writes to "<name>.XXXXXX" in the target's own folder and renames it over the target only after
// the write and the close succeeded. An existing file is therefore replaced only by complete data,
// and the rename stays within one file system. A name without a folder uses ".".
void TMemoryStream::SaveToFile(const std::string& fileName) const {
    const std::filesystem::path target(fileName);
    std::filesystem::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    std::string tempName;
    const int fd = CreateExclusive(dir, target.filename().string() + ".", "", tempName);
    if (fd < 0) throw EFCreateError(Format("Unable to create file \"%s\": %s", fileName, Reason()));
    // The guard closes the descriptor if it is still open and removes the temporary file unless
    // done is set. This covers every throw from here on.
    struct TGuard {
        int fd;
        const std::string& name;
        bool done = false;
        ~TGuard() {
            if (fd >= 0) ::close(fd);
            if (!done) std::remove(name.c_str());
        }
    } guard{fd, tempName};
    // The temporary file is private; the saved file gets the usual rights.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    // fail reads errno through Reason, so it must be called straight after the call that failed.
    auto fail = [&] {
        throw EFCreateError(Format("Unable to create file \"%s\": %s", fileName, Reason()));
    };
    // A write error from Transfer names the temporary file; it is turned into the EFCreateError
    // that names the file the caller asked for.
    try {
        Transfer(fd, const_cast<uint8_t*>(FData.data()), static_cast<int64_t>(FData.size()), true,
                 FilePlace(tempName));
    } catch (const EStreamError&) {
        fail();
    }
    // The result of close is checked because it can report write errors. Setting guard.fd to -1
    // keeps the guard from closing the descriptor a second time.
    const int closed = ::close(guard.fd);
    guard.fd = -1;
    // Thanks to the short-circuit, the rename is tried only when close succeeded.
    if (closed != 0 || std::rename(tempName.c_str(), fileName.c_str()) != 0) fail();
    // Set only after the rename, so the guard never deletes the saved file.
    guard.done = true;
}

// ---------------------------------------------------------------- TFileStream

TFileStream::TFileStream(const std::string& fileName, uint16_t mode)
    : FFileName(fileName), FPlace(FilePlace(fileName)) {
    // fmCreate is matched exactly and creates or truncates the file for reading and writing. Any
    // other mode is classified by its low two bits. The 0644 rights apply only when a file is
    // created, reduced by the umask.
    int flags = O_CLOEXEC;
    if (mode == fmCreate) flags |= O_CREAT | O_TRUNC | O_RDWR;
    else if ((mode & 3) == fmOpenWrite) flags |= O_WRONLY;
    else if ((mode & 3) == fmOpenReadWrite) flags |= O_RDWR;
    else flags |= O_RDONLY;
    FHandle = ::open(fileName.c_str(), flags, 0644);
    // The exception type follows the mode: EFCreateError for fmCreate, EFOpenError otherwise, each
    // with the system reason.
    if (FHandle < 0) {
        if (mode == fmCreate)
            throw EFCreateError(Format("Unable to create file \"%s\": %s", fileName, Reason()));
        throw EFOpenError(Format("Unable to open file \"%s\": %s", fileName, Reason()));
    }
}

// Takes over an already open descriptor. Temporary streams pass an empty name through this
// constructor.
TFileStream::TFileStream(int fd, std::string fileName, std::string place)
    : FHandle(fd), FFileName(std::move(fileName)), FPlace(std::move(place)) {}

// The stream owns its descriptor and closes it when destroyed.
TFileStream::~TFileStream() {
    if (FHandle >= 0) ::close(FHandle);
}

int64_t TFileStream::ReadData(void* buffer, int64_t count) {
    return Transfer(FHandle, buffer, count, false, FPlace);
}

// The test hook can inject an errno only into writes to temporary files, which are recognised by
// their empty name.
int64_t TFileStream::WriteData(const void* buffer, int64_t count) {
    // Only a temporary file has no name.
    if (FFileName.empty() && testhooks::TempFileWriteError)
        if (const int error = testhooks::TempFileWriteError()) {
            errno = error;
            RaiseIO("Stream write error", FPlace);
        }
    // The const_cast only fits Transfer's signature; on the write path, Transfer only reads from
    // the buffer.
    return Transfer(FHandle, const_cast<void*>(buffer), count, true, FPlace);
}

int64_t TFileStream::SeekTo(int64_t offset, TSeekOrigin origin) {
    // SeekTarget settles the current or end origin through CurrentPosition or TotalSize, and the
    // result is applied as an absolute position.
    off_t at = ::lseek(FHandle, static_cast<off_t>(SeekTarget(offset, origin)), SEEK_SET);
    if (at < 0) RaiseIO("Stream seek error", FPlace);
    return at;
}

int64_t TFileStream::CurrentPosition() {
    off_t at = ::lseek(FHandle, 0, SEEK_CUR);
    if (at < 0) RaiseIO("Stream seek error", FPlace);
    return at;
}

// The size comes from fstat on the descriptor, so it includes everything written so far.
int64_t TFileStream::TotalSize() {
    struct stat st;
    if (::fstat(FHandle, &st) != 0) RaiseIO("Stream size error", FPlace);
    return st.st_size;
}

// ---------------------------------------------------------------- temporary files

int OpenUnnamedFile(const std::string& folder, unsigned mode) {
    // The test hook makes the caller believe unnamed files are unsupported, which exercises the
    // fallback.
    if (testhooks::RefuseUnnamedFiles && testhooks::RefuseUnnamedFiles()) {
        errno = EOPNOTSUPP;
        return -1;
    }
    // O_TMPFILE creates a file with no name in the folder, so it disappears when its last
    // descriptor closes.
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, static_cast<mode_t>(mode));
    // A kernel without O_TMPFILE sees only its O_DIRECTORY part (EISDIR).
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) errno = EOPNOTSUPP;
    return fd;
}

// Tries an unnamed file first. Only when that is unsupported does it create a named file
// exclusively and unlink it at once, which leaves the same nameless file. Other errors, such as a
// missing folder, skip the fallback and raise with the folder as place.
TTempFileStream::TCreated TTempFileStream::MakeFile(std::string_view baseName,
                                                    std::string_view extension) {
    const std::string dir = TempFolder();
    const std::string place = "temporary folder \"" + dir + "\"";
    int fd = OpenUnnamedFile(dir);
    // errno is saved right after each attempt, because unlink and the string building below may
    // change it.
    int error = errno;
    if (fd < 0 && error == EOPNOTSUPP) {
        std::string name;
        fd = CreateExclusive(dir, baseName, extension, name);
        error = errno;
        if (fd >= 0) ::unlink(name.c_str());
    }
    if (fd < 0)
        throw EFCreateError("Unable to create a temporary file: " + std::string(std::strerror(error)) +
                            " (" + place + ")");
    return {fd, place};
}

// Delegates so that MakeFile runs before the TFileStream base is constructed from its result.
TTempFileStream::TTempFileStream(std::string_view baseName, std::string_view extension)
    : TTempFileStream(MakeFile(baseName, extension)) {}

TTempFileStream::TTempFileStream(TCreated created)
    : TFileStream(created.fd, "", std::move(created.place)) {}

// ---------------------------------------------------------------- TBufStream

TBufStream::TBufStream(const std::string& fileName, bool keepFile, int64_t bufferSize)
    : FBufferSize(bufferSize == -1 ? DefaultBufferSize : std::max<int64_t>(1, bufferSize)),
      FKeepFile(keepFile),
      FFileName(fileName) {}

// With no file name and keepFile false, the spill file is a temporary one, created only when the
// window first overflows or is flushed.
std::unique_ptr<TBufStream> TBufStream::CreateBuffered(int64_t bufferSize) {
    return std::make_unique<TBufStream>("", false, bufferSize);
}

std::unique_ptr<TBufStream> TBufStream::CreateWithMode(const std::string& fileName, uint16_t mode,
                                                       int64_t bufferSize) {
    // FFileMode is set after construction and used by OpenFile when it opens the named file.
    // keepFile comes from the bits of mode masked with 0xFF01.
    auto stream = std::make_unique<TBufStream>(fileName, (mode & 0xFF01) != 0, bufferSize);
    stream->FFileMode = mode;
    return stream;
}

// Pending bytes are flushed only for a kept file, and errors are swallowed. The file is closed
// before it is removed, and a file that is not kept is removed only when it has a name and the
// stream is in writing mode.
TBufStream::~TBufStream() {
    if (FKeepFile) {
        try {
            FlushBuffer();
        } catch (...) {
            // A destructor cannot report; the caller flushes by seeking or
            // reading when it needs to know.
        }
    }
    FFile.reset();
    if (!FKeepFile && IsWritingMode() && !FFileName.empty()) std::remove(FFileName.c_str());
}

// Opens the backing file lazily, only once. A stream without a name gets a temporary file with
// base "buf" and extension ".~abc". FFileSize starts as the file's current size.
void TBufStream::OpenFile() {
    if (FFile) return;
    if (FFileName.empty()) FFile = std::make_unique<TTempFileStream>("buf", ".~abc");
    else FFile = std::make_unique<TFileStream>(FFileName, FFileMode);
    FFileSize = FFile->TotalSize();
}

// Writes the whole window back at FBufStart, opening the file if needed. The dirty flag is cleared
// even when there was nothing to write.
void TBufStream::FlushBuffer() {
    if (FDirty && !FMem.empty()) {
        OpenFile();
        FFile->SetPosition(FBufStart);
        FFile->WriteBuffer(FMem.data(), static_cast<int64_t>(FMem.size()));
        FFileSize = FFile->TotalSize();
    }
    FDirty = false;
}

// The window moves to position, empty; pending bytes reach the file first.
void TBufStream::FillBuffer() {
    // The window is sized before reading: the bytes from p to the end of the file, clamped to the
    // range 0 to FBufferSize. It then shrinks to what was actually read. Example: a 100-byte file,
    // p at 90 and a 64-byte buffer give a 10-byte window.
    const int64_t p = CurrentPosition();
    FlushBuffer();
    OpenFile();
    FMem.assign(static_cast<size_t>(std::clamp<int64_t>(FFileSize - p, 0, FBufferSize)), 0);
    FFile->SetPosition(p);
    FMem.resize(static_cast<size_t>(FFile->ReadData(FMem.data(), static_cast<int64_t>(FMem.size()))));
    FBufStart = p;
    FMemPos = 0;
}

// The size is the larger of the file size and the end of the window. Example: a window of 20 bytes
// at 0 with no file yet gives 20. The file is opened here only outside writing mode.
int64_t TBufStream::TotalSize() {
    if (!IsWritingMode()) OpenFile();
    int64_t size = FFile ? FFileSize : 0;
    if (!FMem.empty()) size = std::max(size, FBufStart + static_cast<int64_t>(FMem.size()));
    return size;
}

// Only a write that leaves the window below FBufferSize, strictly below, stays in memory. Example:
// with 4096 and FMemPos 4000, writing 96 bytes goes to the file. That path flushes the window
// first, writes directly and leaves an empty window starting just after the written bytes.
int64_t TBufStream::WriteData(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    if (FMemPos + count < FBufferSize) {
        const size_t end = static_cast<size_t>(FMemPos + count);
        if (end > FMem.size()) FMem.resize(end);
        std::memcpy(FMem.data() + FMemPos, buffer, static_cast<size_t>(count));
        FMemPos += count;
        FDirty = true;
        return count;
    }
    const int64_t p = CurrentPosition();
    FlushBuffer();
    OpenFile();
    FFile->SetPosition(p);
    FFile->WriteBuffer(buffer, count);
    FFileSize = FFile->TotalSize();
    FMem.clear();
    FBufStart = p + count;
    FMemPos = 0;
    return count;
}

// Serves the request from the window when it fits. When the stream is writing and has no file yet,
// the window is all the data, so a short read is possible. Writes in progress and reads of at
// least FBufferSize go straight to the file and leave an empty window after them. Every other read
// refills the window first.
int64_t TBufStream::ReadData(void* buffer, int64_t count) {
    if (count <= 0) return 0;
    auto fromWindow = [&](int64_t n) {
        n = std::min(n, static_cast<int64_t>(FMem.size()) - FMemPos);
        if (n <= 0) return int64_t{0};
        std::memcpy(buffer, FMem.data() + FMemPos, static_cast<size_t>(n));
        FMemPos += n;
        return n;
    };
    if (FMemPos + count <= static_cast<int64_t>(FMem.size())) return fromWindow(count);
    if (IsWritingMode() && !FFile) return fromWindow(count);  // everything is in memory
    if (IsWritingMode() || count >= FBufferSize) {
        const int64_t p = CurrentPosition();
        FlushBuffer();
        OpenFile();
        FFile->SetPosition(p);
        const int64_t got = FFile->ReadData(buffer, count);
        FMem.clear();
        FBufStart = p + got;
        FMemPos = 0;
        return got;
    }
    FillBuffer();
    return fromWindow(count);
}

// A target inside the window, including its end, only moves FMemPos and keeps the window. Example:
// with a window over 100 to 150, seeking to 150 keeps it. Any other target flushes, then starts an
// empty window there.
int64_t TBufStream::SeekTo(int64_t offset, TSeekOrigin origin) {
    const int64_t target = SeekTarget(offset, origin);
    if (target >= FBufStart && target <= FBufStart + static_cast<int64_t>(FMem.size())) {
        FMemPos = target - FBufStart;
        return target;
    }
    FlushBuffer();
    FMem.clear();
    FBufStart = target;
    FMemPos = 0;
    return target;
}

// ---------------------------------------------------------------- part streams

std::unique_ptr<TStream> CreateTempPartStream(TsWorkbookOptions options, std::string_view baseName) {
    // boFileStream is checked before boBufStream; with neither option, parts are kept in memory.
    if (options.Contains(boFileStream)) return std::make_unique<TTempFileStream>(baseName);
    if (options.Contains(boBufStream)) return std::make_unique<TBufStream>("", false);
    return std::make_unique<TMemoryStream>();
}

// Destroying the stream closes and removes any temporary file it owns, and it leaves the pointer
// null.
void DestroyTempPartStream(std::unique_ptr<TStream>& stream) { stream.reset(); }

// ---------------------------------------------------------------- XML text

size_t AllowedXmlSequence(std::string_view text, size_t i, size_t& skip) {
    // Returns the length of one allowed XML character starting at i, or 0 together with skip, the
    // number of bytes to drop as one bad sequence. Positions past the end read as 0x100, which
    // matches no byte range, so a sequence cut off at the end fails.
    const auto byte = [&](size_t k) -> unsigned {
        return k < text.size() ? static_cast<unsigned char>(text[k]) : 0x100u;
    };
    const unsigned b0 = byte(i);
    skip = 1;
    // In ASCII, control characters other than tab, LF and CR are not allowed in XML.
    if (b0 < 0x80) return (b0 >= 0x20 || b0 == 9 || b0 == 10 || b0 == 13) ? 1 : 0;
    size_t length;
    // Tightening the range of the second byte rejects overlong forms (E0, F0) and code points
    // above U+10FFFF (F4). C0, C1 and F5 or higher fail at once with skip 1.
    unsigned low = 0x80, high = 0xBF;  // range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) length = 2;
    else if (b0 == 0xE0) length = 3, low = 0xA0;
    else if (b0 >= 0xE1 && b0 <= 0xEF) length = 3;
    else if (b0 == 0xF0) length = 4, low = 0x90;
    else if (b0 >= 0xF1 && b0 <= 0xF3) length = 4;
    else if (b0 == 0xF4) length = 4, high = 0x8F;
    else return 0;
    // A failure at byte k drops the lead byte and the k-1 valid continuation bytes before it.
    // Example: E2 82 41 gives skip 2, so 41 is checked again on its own.
    for (size_t k = 1; k < length; ++k) {
        const unsigned b = byte(i + k);
        const bool ok = k == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
        if (!ok) {
            // An encoded surrogate (ED A0..BF xx) counts as one character.
            if (k == 1 && b0 == 0xED && b >= 0xA0 && b <= 0xBF && byte(i + 2) >= 0x80 &&
                byte(i + 2) <= 0xBF)
                skip = 3;
            else
                skip = k;
            return 0;
        }
    }
    // An ED lead whose second byte is A0 or higher encodes a surrogate. It is dropped as a whole
    // three-byte unit.
    if (b0 == 0xED && byte(i + 1) >= 0xA0) {  // surrogates are not characters
        skip = 3;
        return 0;
    }
    // EF BF BE and EF BF BF encode U+FFFE and U+FFFF, which XML does not allow.
    if (b0 == 0xEF && byte(i + 1) == 0xBF && byte(i + 2) >= 0xBE) {  // U+FFFE, U+FFFF
        skip = 3;
        return 0;
    }
    return length;
}

bool IsXMLText(std::string_view text) {
    // Stops at the first sequence that is not allowed. An empty text counts as XML text.
    for (size_t i = 0, skip; i < text.size();) {
        const size_t length = AllowedXmlSequence(text, i, skip);
        if (!length) return false;
        i += length;
    }
    return true;
}

namespace {

// What the one pass does with each ASCII byte under each combination of
// rules: copy it, replace it by the mark, or write one of the references.
enum TAsciiAction : uint8_t { aaCopy, aaReplace, aaReference };
// The first six entries follow the order of MarkupChars. Entries 6, 7 and 8 are the tab, LF and CR
// references that the action table points at.
constexpr std::string_view References[] = {"&quot;", "&#37;", "&amp;", "&apos;", "&lt;", "&gt;",
                                           "&#9;",   "&#10;", "&#13;"};
constexpr std::string_view MarkupChars = "\"%&'<>";
// The five rule flags must fill bits 0 to 4 exactly, so masking with 31 picks one of 32 rows.
constexpr unsigned RuleCombinations = 32;
static_assert((xrClean | xrEscape | xrLineEnds | xrCR | xrTab) == RuleCombinations - 1);

// Built at compile time: for each rule combination, one action per ASCII byte. A reference action
// stores aaReference plus the index into References. CR is encoded when either xrLineEnds or xrCR
// is set.
constexpr std::array<std::array<uint8_t, 128>, RuleCombinations> AsciiActions = [] {
    std::array<std::array<uint8_t, 128>, RuleCombinations> table{};
    const auto reference = [](size_t k) { return static_cast<uint8_t>(aaReference + k); };
    for (unsigned rules = 0; rules < RuleCombinations; ++rules) {
        auto& actions = table[rules];
        if (rules & xrClean)
            for (unsigned c = 0; c < 32; ++c)
                if (c != 9 && c != 10 && c != 13) actions[c] = aaReplace;
        if (rules & xrEscape)
            for (size_t k = 0; k < MarkupChars.size(); ++k)
                actions[static_cast<unsigned char>(MarkupChars[k])] = reference(k);
        if (rules & xrTab) actions['\t'] = reference(6);
        if (rules & xrLineEnds) actions['\n'] = reference(7);
        if (rules & (xrLineEnds | xrCR)) actions['\r'] = reference(8);
    }
    return table;
}();
static_assert(References[2] == "&amp;" && References[8] == "&#13;");

}  // namespace

// Copies runs of unchanged bytes in one append each time a byte has to change. Bytes of 0x80 and
// above are checked as UTF-8 only when xrClean is set; otherwise they are copied as they are. The
// result is false when at least one mark was written.
bool AppendXMLText(std::string& out, std::string_view text, unsigned rules) {
    const auto& actions = AsciiActions[rules & (RuleCombinations - 1)];
    const bool cleaning = (rules & xrClean) != 0;
    bool clean = true;
    size_t run = 0;  // start of the bytes not yet copied
    size_t i = 0;
    const auto flush = [&] { out.append(text.data() + run, i - run); };
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            const uint8_t action = actions[b];
            if (action == aaCopy) {
                ++i;
                continue;
            }
            flush();
            if (action == aaReplace) {
                // A control character is replaced by the mark under xrClean, which also makes the
                // result false.
                out += XMLReplacementMark;
                clean = false;
            } else {
                out += References[action - aaReference];
            }
            // The next run starts after the replaced byte.
            run = ++i;
            continue;
        }
        size_t skip = 1;
        if (!cleaning) {
            ++i;
            continue;
        }
        if (const size_t length = AllowedXmlSequence(text, i, skip)) {
            i += length;
            continue;
        }
        flush();
        out += XMLReplacementMark;
        clean = false;
        // One mark replaces the whole bad sequence: skip bytes, three for an encoded surrogate.
        i += skip;
        run = i;
    }
    flush();
    return clean;
}

// Escaping never cleans, so invalid bytes pass through. The 1/8 reserve is headroom for the longer
// references.
std::string EscapeXMLText(std::string_view text, bool encodeLineEndings) {
    std::string result;
    result.reserve(text.size() + text.size() / 8);
    AppendXMLText(result, text, xrEscape | (encodeLineEndings ? xrLineEnds : 0u));
    return result;
}

// Returns true when no mark had to be written. An unescaped text that is already valid XML is left
// untouched.
bool SanitizeXMLText(std::string& text, bool escape, bool encodeLineEndings) {
    // Without escaping, a text XML can hold as it is needs no copy.
    if (!escape && IsXMLText(text)) return true;
    const unsigned rules =
        xrClean | (escape ? xrEscape | (encodeLineEndings ? xrLineEnds : 0u) : 0u);
    std::string result;
    result.reserve(text.size() + text.size() / 8);
    const bool clean = AppendXMLText(result, text, rules);
    text = std::move(result);
    return clean;
}

// CRLF, a lone CR and a lone LF each become one "<br />". Example: "a\r\nb" gives "a<br />b".
std::string LineEndingToBR(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            result += "<br />";
        } else if (text[i] == '\r') {
            result += "<br />";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            result.push_back(text[i]);
        }
    }
    return result;
}

// Only double quotes are replaced; every other character, ampersands included, is kept as it is.
std::string EscapeDoubleQuotes(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c == '"') result += "&quot;";
        else result.push_back(c);
    }
    return result;
}

namespace {

// Indexed by the TsCryptoAlgorithm value; the first entry is empty.
constexpr std::array<std::string_view, 12> HashNames{
    "", "EXCEL", "MD2", "MD4", "MD5", "RIPEMD-128", "RIPEMD-160", "SHA-1", "SHA-256", "SHA-384",
    "SHA-512", "WHIRLPOOL"};
static_assert(HashNames.size() == static_cast<size_t>(caWHIRLPOOL) + 1);

}  // namespace

// Dialect 0 returns the table name, or an empty view outside it. Dialect 1 knows only SHA-1 and
// SHA-256, as URI identifiers. Every other case gives an empty view.
std::string_view HashAlgorithmName(TsCryptoAlgorithm value, int dialect) {
    const auto i = static_cast<size_t>(value);
    if (dialect == 0) return i < HashNames.size() ? HashNames[i] : std::string_view{};
    if (dialect == 1) {
        if (value == caSHA1) return "http://www.w3.org/2000/09/xmldsig#sha1";
        if (value == caSHA256) return "http://www.w3.org/2001/04/xmlenc#sha256";
    }
    return {};
}

TsCryptoAlgorithm HashAlgorithmFromName(std::string_view name) {
    // The exact match is case-sensitive and begins at caMD2. Names that match nothing are then
    // searched for "sha1" or "sha256" as substrings, which catches identifiers such as those of
    // dialect 1.
    for (size_t i = static_cast<size_t>(caMD2); i < HashNames.size(); ++i)
        if (HashNames[i] == name) return static_cast<TsCryptoAlgorithm>(i);
    if (name.find("sha1") != std::string_view::npos) return caSHA1;
    if (name.find("sha256") != std::string_view::npos) return caSHA256;
    return caUnknown;
}

}  // namespace spreadsheet::model
