// Streams of the spreadsheet writers and the XML text routines.
//
// Contract:
// - TStream: read, write, seek, position and size, all byte counts 64-bit.
//   ReadData/WriteData move as many bytes as they can and return the count;
//   ReadBuffer/WriteBuffer move all or raise EStreamError ("Stream read
//   error" / "Stream write error"); a failing file read, write or seek raises
//   EStreamError with that text, ": ", the system's reason and the place, as
//   in "Stream write error: No space left on device (temporary folder
//   \"/tmp\")" or "(file \"<name>\")". Seeking before the start goes to 0; a
//   seek from the end adds the offset to the size.
// - TMemoryStream holds everything in memory. TFileStream opens or creates a
//   file; failure raises EFCreateError "Unable to create file \"%s\": <reason>"
//   or EFOpenError "Unable to open file \"%s\": <reason>".
// - TBufStream keeps up to its buffer size (1 MiB by default) in memory and
//   only then writes to its file; one without a file name writes to an
//   unnamed temporary file, one given a name without keep-file removes that
//   file when destroyed.
// - CreateTempPartStream chooses by the workbook options: boFileStream a
//   temporary file, else boBufStream a buffered temporary file, else memory.
//   A temporary file has no name once it is open (O_TMPFILE in the system's
//   temporary directory, TMPDIR; where its file system refuses that, created
//   exclusively and unlinked at once): it goes with its descriptor, so no way
//   out, a kill included, leaves it behind. DestroyTempPartStream only frees.
//   A temporary file that cannot be made raises EFCreateError "Unable to create
//   a temporary file: <reason> (temporary folder \"<dir>\")", also when the
//   folder is missing.
// - AppendXMLText cleans and escapes a text in one pass over its bytes, by
//   the rules asked; EscapeXMLText and SanitizeXMLText are its forms (the
//   latter first asks IsXMLText when it need not escape). EscapeXMLText always
//   escapes "&"; SanitizeXMLText replaces control bytes, ill-formed UTF-8 and
//   the code points XML 1.0 forbids with U+2395 and reports whether it had to.
//   The forms for element text and attribute values also write the line
//   breaks and tabs an XML reader would otherwise change (a raw CR reads back
//   as LF, a raw TAB, LF or CR in an attribute as a blank) as references.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "RunTime.h"
#include "SpreadTypes.h"

namespace spreadsheet::model {

class EStreamError : public runtime::Exception {
public:
    using runtime::Exception::Exception;
};
class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

enum class TSeekOrigin : uint32_t { soFromBeginning, soFromCurrent, soFromEnd };
using enum TSeekOrigin;

class TStream {
public:
    virtual ~TStream() = default;

    virtual int64_t ReadData(void* buffer, int64_t count) = 0;
    virtual int64_t WriteData(const void* buffer, int64_t count) = 0;
    // Returns the new position.
    virtual int64_t SeekTo(int64_t offset, TSeekOrigin origin) = 0;
    virtual int64_t CurrentPosition() = 0;
    virtual int64_t TotalSize() = 0;

    void SetPosition(int64_t position) { SeekTo(position, soFromBeginning); }
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);
    void WriteText(std::string_view text) { WriteBuffer(text.data(), static_cast<int64_t>(text.size())); }
    // Copies count bytes from source's position (all of source from its start
    // for count 0); returns the count copied.
    int64_t CopyFrom(TStream& source, int64_t count);

protected:
    // Target of a seek; the base of every stream's SeekTo.
    int64_t SeekTarget(int64_t offset, TSeekOrigin origin);
};

class TMemoryStream : public TStream {
public:
    int64_t ReadData(void* buffer, int64_t count) override;
    int64_t WriteData(const void* buffer, int64_t count) override;
    int64_t SeekTo(int64_t offset, TSeekOrigin origin) override;
    int64_t CurrentPosition() override { return FPosition; }
    int64_t TotalSize() override { return static_cast<int64_t>(FData.size()); }

    void Clear();
    void SetSize(int64_t size);
    const uint8_t* Memory() const { return FData.data(); }
    std::string_view Text() const {
        return {reinterpret_cast<const char*>(FData.data()), FData.size()};
    }
    // Writes the whole stream to a temporary name beside fileName and renames
    // it over fileName when complete.
    void SaveToFile(const std::string& fileName) const;

private:
    std::vector<uint8_t> FData;
    int64_t FPosition = 0;
};

// File modes: create (truncating), or open for reading, writing or both.
inline constexpr uint16_t fmCreate = 0xFF00;
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;

class TFileStream : public TStream {
public:
    TFileStream(const std::string& fileName, uint16_t mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t ReadData(void* buffer, int64_t count) override;
    int64_t WriteData(const void* buffer, int64_t count) override;
    int64_t SeekTo(int64_t offset, TSeekOrigin origin) override;
    int64_t CurrentPosition() override;
    int64_t TotalSize() override;

    // Empty for a file without a name.
    const std::string& FileName() const { return FFileName; }

protected:
    // Takes over an open descriptor; place names it in error messages.
    TFileStream(int fd, std::string fileName, std::string place);

private:
    int FHandle;
    std::string FFileName;
    std::string FPlace;  // "file \"<name>\"" or "temporary folder \"<dir>\""
};

// A file stream on a temporary file of its own without a name: it goes with
// the stream. The base name and extension only name the file for the moment
// between its creation and its unlinking where unnamed files are refused.
class TTempFileStream : public TFileStream {
public:
    explicit TTempFileStream(std::string_view baseName, std::string_view extension = "");

private:
    struct TCreated {
        int fd;
        std::string place;
    };
    explicit TTempFileStream(TCreated created);
    static TCreated MakeFile(std::string_view baseName, std::string_view extension);
};

// Opens a new file without a name in folder (O_TMPFILE), for reading and
// writing, with the given permissions; it can be linked to a name later
// (linkat through /proc/self/fd). Returns -1 with errno EOPNOTSUPP where the
// folder's file system refuses unnamed files, otherwise -1 with open's errno.
int OpenUnnamedFile(const std::string& folder, unsigned mode = 0600);

class TBufStream : public TStream {
public:
    static constexpr int64_t DefaultBufferSize = 1048576;

    // An empty name makes the file an unnamed temporary one; a buffer size
    // of -1 is the default.
    TBufStream(const std::string& fileName, bool keepFile, int64_t bufferSize = -1);
    static std::unique_ptr<TBufStream> CreateBuffered(int64_t bufferSize = -1);
    // Keeps the file exactly when the mode writes.
    static std::unique_ptr<TBufStream> CreateWithMode(const std::string& fileName, uint16_t mode,
                                                      int64_t bufferSize = -1);
    ~TBufStream() override;

    int64_t ReadData(void* buffer, int64_t count) override;
    int64_t WriteData(const void* buffer, int64_t count) override;
    int64_t SeekTo(int64_t offset, TSeekOrigin origin) override;
    int64_t CurrentPosition() override { return FBufStart + FMemPos; }
    int64_t TotalSize() override;

    // Empty for a temporary stream: its file has no name.
    const std::string& FileName() const { return FFileName; }
    // True once the data has reached the file.
    bool HasFile() const { return FFile != nullptr; }

private:
    bool IsWritingMode() const { return (FFileMode & 0xFF01) != 0; }
    void OpenFile();
    void FlushBuffer();
    void FillBuffer();

    std::unique_ptr<TFileStream> FFile;
    std::vector<uint8_t> FMem;  // the window [FBufStart, FBufStart + FMem.size())
    int64_t FMemPos = 0;
    bool FDirty = false;        // the window holds bytes the file has not
    int64_t FBufStart = 0;
    int64_t FFileSize = 0;
    int64_t FBufferSize;
    bool FKeepFile;
    std::string FFileName;      // empty: an unnamed temporary file
    uint16_t FFileMode = fmCreate;
};

std::unique_ptr<TStream> CreateTempPartStream(TsWorkbookOptions options, std::string_view baseName);
template <typename TWorkbook>
    requires requires(const TWorkbook& w) { w.Options; }
std::unique_ptr<TStream> CreateTempPartStream(const TWorkbook& workbook, std::string_view baseName) {
    return CreateTempPartStream(workbook.Options, baseName);
}
// Frees the stream; a temporary file goes with it.
void DestroyTempPartStream(std::unique_ptr<TStream>& stream);
inline void RewindStream(TStream* stream) {
    if (stream) stream->SetPosition(0);
}

// The six characters of the markup and, on request, LF and CR as
// references ("&#10;", "&#13;"); "%" as "&#37;". Other bytes pass unchanged.
std::string EscapeXMLText(std::string_view text, bool encodeLineEndings = false);
// Length of the well-formed UTF-8 sequence of a character XML 1.0 allows at
// text[i], or 0 when the bytes there must be replaced; skip is then the
// length of the ill-formed part (at least 1, an encoded surrogate 3). The
// one rule of SanitizeXMLText and of every writer that cleans as it does.
size_t AllowedXmlSequence(std::string_view text, size_t i, size_t& skip);
// What AppendXMLText does besides copying; the rules combine.
inline constexpr unsigned xrClean = 1;     // what XML 1.0 cannot hold becomes XMLReplacementMark
inline constexpr unsigned xrEscape = 2;    // " % & ' < > as "&quot;", "&#37;", "&amp;", ...
inline constexpr unsigned xrLineEnds = 4;  // LF as "&#10;", CR as "&#13;"
inline constexpr unsigned xrCR = 8;        // CR as "&#13;"
inline constexpr unsigned xrTab = 16;      // TAB as "&#9;"
// Element text that reads back as it was stored: cleaned, escaped, CR as a reference.
inline constexpr unsigned xrElementText = xrClean | xrEscape | xrCR;
// An attribute value that reads back as it was stored: TAB, LF and CR as references too.
inline constexpr unsigned xrAttributeValue = xrClean | xrEscape | xrLineEnds | xrTab;
// Appends the text to out by the rules, in one pass; allocates nothing once
// out has room. False when xrClean had to replace something.
bool AppendXMLText(std::string& out, std::string_view text, unsigned rules);
// True when the text is XML 1.0 text as it is: SanitizeXMLText would change nothing.
bool IsXMLText(std::string_view text);
// What SanitizeXMLText puts in place of each piece XML cannot hold: U+2395.
inline constexpr std::string_view XMLReplacementMark = "\xE2\x8E\x95";
// See the header comment; escape then applies EscapeXMLText.
bool SanitizeXMLText(std::string& text, bool escape = true, bool encodeLineEndings = false);
// LF, CR and CR LF each become "<br />".
std::string LineEndingToBR(std::string_view text);
std::string EscapeDoubleQuotes(std::string_view text);

// Names of the password-hash algorithms; dialect 0 the short names, 1 the
// XML Signature identifiers (SHA-1 and SHA-256 only).
std::string_view HashAlgorithmName(TsCryptoAlgorithm value, int dialect);
TsCryptoAlgorithm HashAlgorithmFromName(std::string_view name);

}  // namespace spreadsheet::model
