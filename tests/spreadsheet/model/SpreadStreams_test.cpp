/*
 * Checks the stream layer and the XML text helpers. Memory, temporary-file, buffered and part
 * streams run one script of writes, seeks and reads, and all must match a memory stream. Each test
 * runs inside a fresh folder set as TMPDIR. Counts of directory entries and of open files show
 * that temporary files never get a visible name, and that they close when their stream is
 * destroyed or an exception unwinds. Parameterised tests repeat this with unnamed temporary files
 * both allowed and refused.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "SpreadStreams.h"
#include "SpreadUtils.h"
#include "TempFolder.h"
#include "TestHooks.h"

using namespace spreadsheet::model;
namespace fs = std::filesystem;

namespace {

std::string NewFolder() {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable buffer.
    // The pointer it returns points into that buffer and is copied into the result string.
    std::string pattern = (fs::temp_directory_path() / "ssfoundXXXXXX").string();
    return mkdtemp(pattern.data());
}

// A fresh folder that is TMPDIR for the test's lifetime.
class TempFolder {
public:
    // FTmpDir is declared after FPath, so it is built from the folder already created. The
    // destructor removes the folder and everything in it.
    TempFolder() : FPath(NewFolder()), FTmpDir(FPath) {}
    ~TempFolder() { fs::remove_all(FPath); }
    size_t FileCount() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(FPath), fs::directory_iterator()));
    }
    const std::string& Path() const { return FPath; }
    // Counts files this process has open in the folder, which includes temporary files that have
    // no directory entry.
    size_t OpenFileCount() const { return nfe::test::OpenFilesIn(FPath); }

private:
    std::string FPath;
    nfe::test::TTmpDirSet FTmpDir;
};

std::string Bytes(size_t n, char seed) {
    std::string s(n, '\0');
    // Repeats a run of 53 values starting at seed, so different seeds and offsets give data that
    // can be told apart.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i % 53);
    return s;
}

std::string ReadAll(TStream& s) {
    s.SetPosition(0);
    std::string out(static_cast<size_t>(s.TotalSize()), '\0');
    s.ReadBuffer(out.data(), static_cast<int64_t>(out.size()));
    return out;
}

// One script of writes, seeks and reads; every stream kind must give the
// same observations as a memory stream.
std::vector<std::string> Script(TStream& s) {
    std::vector<std::string> seen;
    const std::string data = Bytes(100, 'a');
    // The 100 bytes go in as fourteen writes of 7 and a last write of 2, so writes cross the edge
    // of any small buffer.
    for (size_t i = 0; i < data.size(); i += 7)
        s.WriteBuffer(data.data() + i, static_cast<int64_t>(std::min<size_t>(7, data.size() - i)));
    seen.push_back(std::to_string(s.TotalSize()) + "@" + std::to_string(s.CurrentPosition()));
    seen.push_back(ReadAll(s));
    EXPECT_EQ(s.SeekTo(-10, soFromEnd), 90);
    char buf[40] = {};
    // ReadData returns only what exists: 40 bytes are asked for at position 90, but only the last
    // 10 are there.
    seen.push_back(std::string(buf, static_cast<size_t>(s.ReadData(buf, 40))));
    EXPECT_EQ(s.SeekTo(20, soFromBeginning), 20);
    EXPECT_EQ(s.SeekTo(5, soFromCurrent), 25);
    // XYZ overwrites bytes 25 to 27 without changing the size. The following seek back by 30 from
    // 28 would reach -2.
    s.WriteBuffer("XYZ", 3);
    EXPECT_EQ(s.CurrentPosition(), 28);
    s.SeekTo(-30, soFromCurrent);  // before the start: position 0
    seen.push_back(std::to_string(s.CurrentPosition()));
    seen.push_back(ReadAll(s));
    const std::string big = Bytes(70, 'A');  // a single write beyond any small buffer
    s.SeekTo(60, soFromBeginning);
    // Writing 70 bytes at position 60 overwrites 40 bytes and extends the stream to 130.
    s.WriteBuffer(big.data(), static_cast<int64_t>(big.size()));
    seen.push_back(std::to_string(s.TotalSize()));
    seen.push_back(ReadAll(s));
    s.SeekTo(0, soFromEnd);
    s.WriteBuffer("!", 1);
    s.SeekTo(2, soFromBeginning);
    s.ReadBuffer(buf, 30);
    seen.push_back(std::string(buf, 30));
    seen.push_back(ReadAll(s));
    return seen;
}

}  // namespace

// Both roads to a temporary file: an unnamed one, and where the file system
// refuses that, one created and unlinked at once. Neither leaves a name.
class SpreadStreamsRoad : public testing::TestWithParam<bool> {
protected:
    const nfe::test::TUnnamedFilesRefused FRoad{GetParam()};
};
// true means unnamed files are refused, so streams take the create-and-unlink road; the test
// name's suffix shows which road ran.
INSTANTIATE_TEST_SUITE_P(Roads, SpreadStreamsRoad, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Named" : "Unnamed"; });

TEST_P(SpreadStreamsRoad, EveryKindBehavesLikeMemory) {
    TempFolder tmp;
    TMemoryStream reference;
    const auto expected = Script(reference);
    // Pins the memory reference itself: 100 bytes with the position at the end, and a read at 90
    // that yields 10 bytes.
    ASSERT_EQ(expected[0], "100@100");
    ASSERT_EQ(expected[2], Bytes(100, 'a').substr(90));

    TTempFileStream file("part");
    EXPECT_EQ(Script(file), expected);
    EXPECT_EQ(file.FileName(), "");
    // Each buffered stream is destroyed at the end of its iteration, and none may leave a
    // directory entry while it lives.
    for (int64_t bufferSize : {int64_t{1}, int64_t{16}, int64_t{64}, int64_t{-1}}) {
        TBufStream buffered("", false, bufferSize);
        EXPECT_EQ(Script(buffered), expected) << bufferSize;
        EXPECT_EQ(tmp.FileCount(), 0u);
    }
    // The buffered streams' files were closed as each stream was destroyed.
    EXPECT_EQ(tmp.OpenFileCount(), 1u);  // the file stream's, in the temporary folder
    EXPECT_EQ(tmp.FileCount(), 0u);
}

TEST_P(SpreadStreamsRoad, BufferedStreamStaysInMemoryUpToItsBuffer) {
    TempFolder tmp;
    // With a 32-byte buffer, data stays in memory until its size reaches 32. Byte 31 does not move
    // it to a file; byte 32 does.
    auto stream = TBufStream::CreateBuffered(32);
    stream->WriteBuffer(Bytes(31, 'a').data(), 31);
    EXPECT_FALSE(stream->HasFile());
    EXPECT_EQ(tmp.OpenFileCount(), 0u);
    stream->WriteBuffer("b", 1);
    EXPECT_TRUE(stream->HasFile());
    EXPECT_EQ(stream->FileName(), "");
    EXPECT_EQ(tmp.OpenFileCount(), 1u);
    EXPECT_EQ(tmp.FileCount(), 0u);
    EXPECT_EQ(ReadAll(*stream), Bytes(31, 'a') + "b");
    stream.reset();
    EXPECT_EQ(tmp.OpenFileCount(), 0u);
}

TEST(SpreadStreams, KeptFileIsFlushedAndReadBackThroughTheBuffer) {
    TempFolder tmp;
    const std::string name = tmp.Path() + "/kept.bin";
    const std::string data = Bytes(50, 'k');
    {
        // 50 bytes fit in the 1000-byte buffer, so no file is open yet. Destroying the stream at
        // the end of the block must still write the named file.
        auto out = TBufStream::CreateWithMode(name, fmCreate, 1000);
        out->WriteBuffer(data.data(), 50);
        EXPECT_FALSE(out->HasFile());
    }
    ASSERT_TRUE(fs::exists(name));
    EXPECT_EQ(fs::file_size(name), 50u);
    // An 8-byte buffer makes the reads of 5, 20 and 25 bytes cross buffer edges.
    auto in = TBufStream::CreateWithMode(name, fmOpenRead, 8);
    EXPECT_EQ(in->TotalSize(), 50);
    std::string got(50, '\0');
    EXPECT_EQ(in->ReadData(got.data(), 5), 5);
    EXPECT_EQ(in->ReadData(got.data() + 5, 20), 20);  // more than the buffer at once
    in->ReadBuffer(got.data() + 25, 25);
    EXPECT_EQ(got, data);
    EXPECT_EQ(in->SeekTo(-8, soFromEnd), 42);
    char tail[8];
    in->ReadBuffer(tail, 8);
    EXPECT_EQ(std::string(tail, 8), data.substr(42));
    in.reset();
    EXPECT_TRUE(fs::exists(name));  // reading never deletes
    EXPECT_THROW(TFileStream(tmp.Path() + "/missing", fmOpenRead), EFOpenError);
}

TEST_P(SpreadStreamsRoad, PartStreamsByWorkbookOptions) {
    TempFolder tmp;
    {
        // Default options give a memory stream. boFileStream takes precedence over boBufStream and
        // gives a file stream with no name. boBufStream alone gives a buffered stream, which the 2
        // MiB write moves to a file, so two files are open.
        auto memory = CreateTempPartStream(TsWorkbookOptions{}, "sheet");
        EXPECT_NE(dynamic_cast<TMemoryStream*>(memory.get()), nullptr);
        EXPECT_EQ(tmp.OpenFileCount(), 0u);
        auto file = CreateTempPartStream(TsWorkbookOptions{boFileStream, boBufStream}, "sheet");
        auto* fileStream = dynamic_cast<TFileStream*>(file.get());
        ASSERT_NE(fileStream, nullptr);
        EXPECT_EQ(fileStream->FileName(), "");
        auto buffered = CreateTempPartStream(TsWorkbookOptions{boBufStream}, "sheet");
        EXPECT_NE(dynamic_cast<TBufStream*>(buffered.get()), nullptr);
        buffered->WriteText(Bytes(2 * 1048576, 'y'));
        EXPECT_EQ(tmp.OpenFileCount(), 2u);
        EXPECT_EQ(tmp.FileCount(), 0u);
        file->WriteText("<xml/>");
        RewindStream(file.get());
        EXPECT_EQ(file->CurrentPosition(), 0);
        // DestroyTempPartStream closes the stream and sets the pointer to null; RewindStream
        // accepts a null stream.
        DestroyTempPartStream(file);
        EXPECT_EQ(file, nullptr);
        EXPECT_EQ(tmp.OpenFileCount(), 1u);
        RewindStream(nullptr);
    }
    EXPECT_EQ(tmp.OpenFileCount(), 0u);

    // An exception in the middle of writing leaves no temporary file.
    EXPECT_THROW(
        {
            auto a = CreateTempPartStream(TsWorkbookOptions{boFileStream}, "a");
            auto b = CreateTempPartStream(TsWorkbookOptions{boBufStream}, "b");
            auto c = TBufStream::CreateBuffered(4);
            a->WriteText("data");
            b->WriteText(Bytes(3 * 1048576, 'x'));
            c->WriteText("more than four");
            EXPECT_EQ(tmp.OpenFileCount(), 3u);
            EXPECT_EQ(tmp.FileCount(), 0u);
            throw std::runtime_error("mid-write");
        },
        std::runtime_error);
    // Unwinding destroyed all three streams, each of which had a file open, and none of them left
    // a file behind.
    EXPECT_EQ(tmp.OpenFileCount(), 0u);
    EXPECT_EQ(tmp.FileCount(), 0u);
}

// A temporary file that cannot be made is reported by its folder, the one
// place the user can look at: the name it would have had never existed.
TEST_P(SpreadStreamsRoad, ATemporaryFileThatCannotBeMadeNamesItsFolder) {
    TempFolder tmp;
    struct TCase {
        const char* Name;
        std::string Folder;
        const char* Reason;
    };
    // A missing folder and a plain file in place of a folder each give the system's reason. The
    // expected message names the folder, not a file.
    const TCase cases[] = {
        {"missing folder", tmp.Path() + "/missing", "No such file or directory"},
        {"a file, not a folder", tmp.Path() + "/file", "Not a directory"},
    };
    std::ofstream(tmp.Path() + "/file") << "x";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const nfe::test::TTmpDirSet tmpdir(c.Folder);
        const std::string expected = std::string("Unable to create a temporary file: ") + c.Reason +
                                     " (temporary folder \"" + c.Folder + "\")";
        // The file stream and the buffered stream must fail the same way. The buffered one only
        // creates its file once the 2 MiB write passes its buffer.
        for (const TsWorkbookOptions options : {TsWorkbookOptions{boFileStream}, TsWorkbookOptions{boBufStream}}) {
            try {
                auto stream = CreateTempPartStream(options, "sheet");
                stream->WriteText(Bytes(2 * 1048576, 'z'));  // past a buffer
                ADD_FAILURE() << "no error";
            } catch (const EFCreateError& e) {
                EXPECT_EQ(e.Message(), expected);
            }
        }
    }
    EXPECT_EQ(tmp.FileCount(), 1u);
}

TEST(SpreadStreams, MemoryStreamSavesThroughATemporaryName) {
    TempFolder tmp;
    const std::string name = tmp.Path() + "/out.xlsx";
    {
        std::ofstream(name) << "old";
    }
    TMemoryStream m;
    m.WriteText("PK\x03\x04rest");
    // Saving replaces the existing file. A count of 1 shows that the temporary name used along the
    // way leaves no entry.
    m.SaveToFile(name);
    EXPECT_EQ(tmp.FileCount(), 1u);
    std::ifstream in(name, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, std::string("PK\x03\x04rest"));
    EXPECT_THROW(m.SaveToFile(tmp.Path() + "/no/such/dir/x.xlsx"), EFCreateError);

    m.SetPosition(3);
    // Detection works away from the start of the stream and puts the position back: 3 before and
    // after. A 2-byte stream is too short and keeps its position at 2.
    EXPECT_TRUE(StreamIsZipArchive(m));
    EXPECT_EQ(m.CurrentPosition(), 3);
    TMemoryStream shortStream;
    shortStream.WriteText("PK");
    EXPECT_FALSE(StreamIsZipArchive(shortStream));
    EXPECT_EQ(shortStream.CurrentPosition(), 2);
}

TEST(SpreadStreams, EscapeXMLText) {
    struct Case { const char* text; bool lineEndings; const char* expected; };
    // & is escaped wherever it appears, so text that looks like an entity survives. % becomes
    // &#37;. CR and LF become references only when the flag is set, and multi-byte UTF-8 passes
    // through unchanged.
    const Case cases[] = {
        {"plain text", false, "plain text"},
        {"a<b>c", false, "a&lt;b&gt;c"},
        {"\"q\" 'a'", false, "&quot;q&quot; &apos;a&apos;"},
        {"100%", false, "100&#37;"},
        {"P&G", false, "P&amp;G"},
        {"P&amp;G", false, "P&amp;amp;G"},  // a literal entity text survives the round trip
        {"&lt;&gt;&quot;&apos;&#37;", false, "&amp;lt;&amp;gt;&amp;quot;&amp;apos;&amp;#37;"},
        {"x&#10;y", false, "x&amp;#10;y"},
        {"&nbsp;", false, "&amp;nbsp;"},
        {"end&", false, "end&amp;"},
        {"a\nb\rc", false, "a\nb\rc"},
        {"a\nb\rc", true, "a&#10;b&#13;c"},
        {"\xF0\x9D\x84\x9E clef", false, "\xF0\x9D\x84\x9E clef"},
        {"", false, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeXMLText(c.text, c.lineEndings), c.expected) << c.text;
    EXPECT_EQ(EscapeDoubleQuotes("say \"hi\""), "say &quot;hi&quot;");
    EXPECT_EQ(EscapeDoubleQuotes(""), "");
    // CRLF counts as one line break, and a lone CR or LF as one each.
    EXPECT_EQ(LineEndingToBR("a\r\nb\nc\rd"), "a<br />b<br />c<br />d");
}

TEST(SpreadStreams, SanitizeXMLTextReplacesWhatXMLCannotHold) {
    // M is the marker that replaces each rejected byte or sequence.
    const std::string M = "\xE2\x8E\x95";
    struct Case { std::string text; bool clean; std::string expected; };
    // Control bytes below 0x20 other than tab, LF and CR are replaced; DEL is kept. A truncated
    // sequence, a surrogate or a noncharacter gives one marker. Bytes that start no valid
    // sequence, as in the Latin-1, overlong and past-the-top rows, give one marker each. The
    // result is true only when nothing was replaced.
    const Case cases[] = {
        {"a\x01" "b\x1F" "c", false, "a" + M + "b" + M + "c"},
        {"tab\there\nline\r", true, "tab\there\nline\r"},
        {"del\x7F ok", true, "del\x7F ok"},
        {"clef \xF0\x9D\x84\x9E", true, "clef \xF0\x9D\x84\x9E"},
        {"\xC3\xA7\xC3\xA3o", true, "\xC3\xA7\xC3\xA3o"},
        {"Latin-1 \xE7\xE3o", false, "Latin-1 " + M + M + "o"},
        {"stray \x80 byte", false, "stray " + M + " byte"},
        {"cut \xE2\x82", false, "cut " + M},
        {"overlong \xC0\xAF", false, "overlong " + M + M},
        {"surrogate \xED\xA0\x80!", false, "surrogate " + M + "!"},
        {"nonchar \xEF\xBF\xBE \xEF\xBF\xBF", false, "nonchar " + M + " " + M},
        {"max \xF4\x8F\xBF\xBF", true, "max \xF4\x8F\xBF\xBF"},
        {"beyond \xF4\x90\x80\x80", false, "beyond " + M + M + M + M},
        {"\xFF", false, M},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(SanitizeXMLText(text, false), c.clean) << c.text;
        EXPECT_EQ(text, c.expected) << c.text;
    }
    std::string escaped = "x\x02<y>";
    // With the default arguments the text is also escaped, and a third argument of true writes LF
    // as a reference.
    EXPECT_FALSE(SanitizeXMLText(escaped));
    EXPECT_EQ(escaped, "x" + M + "&lt;y&gt;");
    std::string lines = "a\nb";
    EXPECT_TRUE(SanitizeXMLText(lines, true, true));
    EXPECT_EQ(lines, "a&#10;b");
}

// The one pass in the forms of the parts: element text keeps LF and TAB but
// writes CR as a reference (a reader would read it as LF), attribute values
// write all three as references (a reader would read blanks); both clean and
// escape, and both append to what out holds.
TEST(SpreadStreams, AppendXMLTextInTheFormsOfElementsAndAttributes) {
    const std::string M = "\xE2\x8E\x95";
    struct Case { std::string text; unsigned rules; bool clean; std::string expected; };
    // The result reports replacements only, so escaping alone returns true whatever the text
    // holds.
    const Case cases[] = {
        {"a\tb\nc\r\nd", xrElementText, true, "a\tb\nc&#13;\nd"},
        {"a\tb\nc\r\nd", xrAttributeValue, true, "a&#9;b&#10;c&#13;&#10;d"},
        {"<&%\"'>", xrAttributeValue, true, "&lt;&amp;&#37;&quot;&apos;&gt;"},
        {"x\x01\xFFy", xrElementText, false, "x" + M + M + "y"},
        {"x\x01\xFFy\r", xrEscape, true, "x\x01\xFFy\r"},  // escaping alone cleans nothing
        {"x\x01<\r", xrClean, false, "x" + M + "<\r"},       // cleaning alone escapes nothing
        {"", xrAttributeValue, true, ""},
    };
    for (const Case& c : cases) {
        std::string out = "kept";
        EXPECT_EQ(AppendXMLText(out, c.text, c.rules), c.clean) << c.text;
        EXPECT_EQ(out, "kept" + c.expected) << c.text;
    }
}

TEST(SpreadStreams, HashAlgorithmNames) {
    // The second argument picks the form: 0 is the plain name and 1 a URI form, which EXCEL lacks;
    // form 2 of SHA-256 is empty, and so is any value outside the enumeration.
    EXPECT_EQ(HashAlgorithmName(caSHA256, 0), "SHA-256");
    EXPECT_EQ(HashAlgorithmName(caExcel, 0), "EXCEL");
    EXPECT_EQ(HashAlgorithmName(caExcel, 1), "");
    EXPECT_EQ(HashAlgorithmName(caSHA1, 1), "http://www.w3.org/2000/09/xmldsig#sha1");
    EXPECT_EQ(HashAlgorithmName(caSHA256, 2), "");
    EXPECT_EQ(HashAlgorithmName(static_cast<TsCryptoAlgorithm>(12), 0), "");
    // Lookup is case-sensitive, EXCEL does not map back, and a shortened form such as xmldsig#sha1
    // is recognised as well as the full name.
    EXPECT_EQ(HashAlgorithmFromName("SHA-1"), caSHA1);
    EXPECT_EQ(HashAlgorithmFromName("WHIRLPOOL"), caWHIRLPOOL);
    EXPECT_EQ(HashAlgorithmFromName("EXCEL"), caUnknown);
    EXPECT_EQ(HashAlgorithmFromName("sha-1"), caUnknown);
    EXPECT_EQ(HashAlgorithmFromName("http://www.w3.org/2001/04/xmlenc#sha256"), caSHA256);
    EXPECT_EQ(HashAlgorithmFromName("xmldsig#sha1"), caSHA1);
}
