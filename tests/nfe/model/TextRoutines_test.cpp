/*
 * Tests the conversions between Windows-1252 and UTF-8 and the text helpers that rely on them:
 * padding, filtering, searching, wrapping and splitting. The helpers count characters, not bytes,
 * so accented UTF-8 input is never cut inside a letter. The last test changes the shared format
 * settings and sets the date separator back to '/' before it ends, so later tests see the default.
 */
#include "DFeUtil.Strings.h"

#include <gtest/gtest.h>

using namespace nfe::model;

TEST(CodePage, Windows1252ConvertsBothWaysIncludingThe80To9FBlock) {
    EXPECT_EQ(runtime::DFeStr("A\xE7\xE3o \x80\x96\x9F"), "Ação €–Ÿ");
    // Bytes without a character keep their number as code point.
    EXPECT_EQ(runtime::DFeStr("\x81\x8D"), "\xC2\x81\xC2\x8D");
    EXPECT_EQ(runtime::DFeStrToAnsi("Ação €–Ÿ"), "A\xE7\xE3o \x80\x96\x9F");
    EXPECT_EQ(runtime::DFeStrToAnsi("\xC2\x81"), "\x81");
    // A character outside the code page and an invalid UTF-8 byte each become a single '?'.
    EXPECT_EQ(runtime::DFeStrToAnsi("日\xFF"), "??");
    // Every byte from 1 to 255 must come back unchanged after a round trip through UTF-8. Byte 0
    // is left out of the text.
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(runtime::DFeStrToAnsi(runtime::DFeStr(all)), all);
    // Text that is already UTF-8 passes through both routines unchanged.
    EXPECT_EQ(runtime::NativeStringToUTF8("ação"), "ação");
    EXPECT_EQ(runtime::DecodeToString("ação", true), "ação");
}

TEST(CodePage, SystemAnsiEncodingIsNeverUtf8) {
    std::string name = runtime::GetSysANSIencoding();
    EXPECT_NE(name, "utf8");
    EXPECT_NE(name, "ansi");
}

TEST(CodePage, CasingKeepsBytePositions) {
    // × and ÷ sit among the accented Latin-1 letters but have no case, so they must stay as they
    // are.
    EXPECT_EQ(runtime::AnsiUpperCase("ação<x÷>"), "AÇÃO<X÷>");
    EXPECT_EQ(runtime::AnsiLowerCase("AÇÃO×"), "ação×");
}

TEST(TextRoutines, PaddingCountsCharactersAndCutsOnTheRight) {
    // A text longer than the width is cut on the right, so "12345" at width 3 keeps "123".
    EXPECT_EQ(PadLeft("12345", 3), "123");
    EXPECT_EQ(PadLeft("7", 3, '0'), "007");
    // "ação" is four characters in six bytes. Padding to 6 therefore adds two spaces, and a width
    // of 2 keeps "aç".
    EXPECT_EQ(PadRight("ação", 6), "ação  ");
    EXPECT_EQ(PadRight("ação", 2), "aç");
    EXPECT_EQ(LeftStrNativeString("ação", 3), "açã");
    // The blanks are trimmed before padding, so " 12 " becomes "12" and then "00012".
    EXPECT_EQ(Poem_Zeros(" 12 ", 5), "00012");
    EXPECT_EQ(Poem_Zeros(std::int64_t{42}, 4), "0042");
}

TEST(TextRoutines, FiltersAndClassTests) {
    EXPECT_EQ(OnlyNumber("AB-12.3/4"), "1234");
    EXPECT_EQ(OnlyNumber(""), "");
    EXPECT_EQ(OnlyAlphaNum("a-1 ç"), "a1");
    // The empty text counts as alphanumeric but not as numeric.
    EXPECT_TRUE(TextoAlfanumerico(""));
    EXPECT_FALSE(TextoAlfanumerico("a b"));
    EXPECT_FALSE(TextoNumerico(""));
    EXPECT_TRUE(TextoNumerico("0123"));
    // Base64 needs a length that is a multiple of four, at most two trailing '=' and only alphabet
    // characters.
    struct { const char* text; bool base64; } cases[] = {
        {"QUJD", true}, {"QUI=", true}, {"QQ==", true}, {"Q===", false}, {"QUJ", false}, {"", false}, {"QU-D", false}};
    for (auto c : cases) EXPECT_EQ(TextoBase64(c.text), c.base64) << c.text;
    // By default a blank text counts as empty, but a non-blank text is returned untrimmed. Passing
    // false turns the trimming off.
    EXPECT_EQ(IfEmptyThen("  ", "x"), "x");
    EXPECT_EQ(IfEmptyThen(" a ", "x"), " a ");
    EXPECT_EQ(IfEmptyThen("  ", "x", false), "  ");
}

TEST(TextRoutines, OccurrencesOverlap) {
    // Matches may overlap: "aa" is found at positions 1, 2 and 3 of "aaaa".
    EXPECT_EQ(ContarOcorrencias("aaaa", "aa"), 3);
    EXPECT_EQ(ContarOcorrencias("abc", ""), 0);
    // The pattern comes first, and the result is 1-based: the last "aa" in "aaaa" starts at 3. An
    // absent pattern gives 0.
    EXPECT_EQ(PosicaoUltima("aa", "aaaa"), 3);
    EXPECT_EQ(PosicaoUltima("x", "aaaa"), 0);
}

TEST(TextRoutines, RetornarConteudoEntre) {
    EXPECT_EQ(RetornarConteudoEntre("<a>x</a>", "<a>", "</a>"), "x");
    // With true, the delimiters are kept and the text outside them is dropped. A missing closing
    // delimiter gives "" in both modes.
    EXPECT_EQ(RetornarConteudoEntre("z<a>x</a>y", "<a>", "</a>", true), "<a>x</a>");
    EXPECT_EQ(RetornarConteudoEntre("<a>x", "<a>", "</a>"), "");
    EXPECT_EQ(RetornarConteudoEntre("<a>x", "<a>", "</a>", true), "");
    EXPECT_EQ(RetornarConteudoEntre("x", "<a>", "</a>"), "");
}

TEST(TextRoutines, TiraAcentos) {
    EXPECT_EQ(TiraAcentos("Ação Çé"), "Acao Ce");
    // A tab becomes a space and CR/LF are kept. ×, Ø, ß and ÷ map to "x", "0", "B" and "/".
    EXPECT_EQ(TiraAcentos("a\tb\r\n×Øß÷"), "a b\r\nx0B/");
    // A character with no plain replacement becomes a space.
    EXPECT_EQ(TiraAcentos("€"), " ");
}

TEST(TextRoutines, LineBreaks) {
    // Each CRLF, CR or LF becomes one separator, ";" by default.
    EXPECT_EQ(ChangeLineBreak("a\r\nb\rc\nd"), "a;b;c;d");
    EXPECT_EQ(ChangeLineBreak("a\r\nb", "\n"), "a\nb");
    // A text of blanks and breaks only is returned as it is.
    EXPECT_EQ(ChangeLineBreak(" \r\n "), " \r\n ");
    // Only one trailing break is removed, "\r\n" by default. A lone "\n" is a different break and
    // stays.
    EXPECT_EQ(RemoverQuebraLinhaFinal("a\r\n\r\n"), "a\r\n");
    EXPECT_EQ(RemoverQuebraLinhaFinal("a|", "|"), "a");
    EXPECT_EQ(RemoverQuebraLinhaFinal("a\n"), "a\n");
}

TEST(TextRoutines, AjustaLinhas) {
    // Each line, the last included, ends with "\n".
    EXPECT_EQ(AjustaLinhas("abcdefgh", 3), "abc\ndef\ngh\n");
    // Existing CRLF breaks start a new line.
    EXPECT_EQ(AjustaLinhas("ab\r\ncd", 5), "ab\ncd\n");
    // The third argument caps the number of lines, so "gh" is dropped.
    EXPECT_EQ(AjustaLinhas("abcdefgh", 3, 2), "abc\ndef\n");
    // With the fourth argument, each line is padded to the width. An empty text still gives one
    // line.
    EXPECT_EQ(AjustaLinhas("ab", 4, 0, true), "ab  \n");
    EXPECT_EQ(AjustaLinhas("", 3, 0, true), "   \n");
    EXPECT_EQ(AjustaLinhas("", 3), "\n");
    // A short tag at the break is kept whole.
    EXPECT_EQ(AjustaLinhas("abc<b>def", 4), "abc<b>\ndef\n");
    EXPECT_EQ(AjustaLinhas("ab</b>cd", 4), "ab</b>\ncd\n");
}

TEST(TextRoutines, SeparatorsAndSplitting) {
    // ';' is chosen over ','. A text with neither gives a space.
    EXPECT_EQ(DetectarSeparador("a,b;c"), ';');
    EXPECT_EQ(DetectarSeparador("abc"), ' ');
    std::vector<std::string> list{"x"};
    // Items are appended after what the list already holds, and the count covers only the new
    // ones. A quoted field keeps its separator, and an empty field is kept.
    EXPECT_EQ(AdicionarSeparados("a;\"b;c\";;d e", ';', list), 4);
    EXPECT_EQ(list, (std::vector<std::string>{"x", "a", "b;c", "", "d e"}));
    EXPECT_EQ(AdicionarSeparados("", ';', list), 0);
    // A doubled quote inside a quoted field becomes a single quote.
    EXPECT_EQ(SepararEmArray(',', "1,\"2,\"\"3\"\"\",4"), (std::vector<std::string>{"1", "2,\"3\"", "4"}));
    // The three cases show an item matching where it opens the text or follows a '|', but not in
    // the middle of a word as in "QXY".
    EXPECT_TRUE(ContemItemDaLista("ABC", "|XY|AB|"));
    EXPECT_TRUE(ContemItemDaLista("Q|XY", "|XY|AB|"));
    EXPECT_FALSE(ContemItemDaLista("QXY", "|XY|AB|"));
    EXPECT_EQ(Space(3), "   ");
}

TEST(UtilCompat, CopiesBoundedAndTerminates) {
    // The buffer holds three characters plus the terminator, and the 'z' fill shows the terminator
    // is written.
    char buf[4] = {'z', 'z', 'z', 'z'};
    CopiarPChar(buf, "abcdef", 3);
    EXPECT_STREQ(buf, "abc");
    CopiarPChar(buf, "a", 3);
    EXPECT_STREQ(buf, "a");
    runtime::TFormatSettings fs;
    runtime::FormatSettings().DateSeparator = '-';
    // The global settings are copied into fs, so changing fs later leaves the global settings
    // unchanged.
    ObterFormatoPadrao(fs);
    EXPECT_EQ(fs.DateSeparator, '-');
    fs.DateSeparator = '.';
    EXPECT_EQ(runtime::FormatSettings().DateSeparator, '-');
    // Puts the shared separator back so later tests see the default.
    runtime::FormatSettings().DateSeparator = '/';
}
