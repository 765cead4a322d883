/*
 * Tests the XML text helpers: replacement, detection and removal of the XML declaration,
 * conversion of single-byte documents to UTF-8, entity handling and element extraction.
 * ConverteXMLtoUTF8 relies on DeclaracaoXMLInicial to find the declaration that opens the text and
 * on CodificacaoDeclaradaXML to read its encoding. A malformed declaration gives no encoding, so
 * the text is not converted and only gets the UTF-8 declaration at its head when it does not
 * already declare UTF-8.
 */
#include "UtilXmlTexto.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace nfe::model;

namespace {
// Copies the UTF-8 declaration constant into a string so tests can concatenate it.
const std::string Decl(CUTF8DeclaracaoXML);
}

TEST(FastStringReplace, FlagsAndCaseKeeping) {
    // Matches are taken left to right without overlap, so "aaaa" gives "bb". Without rfReplaceAll,
    // only the first is replaced.
    EXPECT_EQ(FastStringReplace("aaaa", "aa", "b", rfReplaceAll), "bb");
    EXPECT_EQ(FastStringReplace("aaaa", "aa", "b", 0), "baa");
    EXPECT_EQ(FastStringReplace("xABCxabc", "abc", "-", rfIgnoreCase | rfReplaceAll), "x-x-");
    // Case is ignored for UTF-8 letters too, so "ÇÃ" matches "çÃ".
    EXPECT_EQ(FastStringReplace("xAçÃo", "ÇÃ", "-", rfIgnoreCase), "xA-o");
    EXPECT_EQ(FastStringReplace("AbcAbc", "bc", "XY", rfReplaceAll), "AXYAXY");
    // An empty pattern or an empty text leaves the text unchanged.
    EXPECT_EQ(FastStringReplace("abc", "", "x", rfReplaceAll), "abc");
    EXPECT_EQ(FastStringReplace("", "a", "x", rfReplaceAll), "");
}

TEST(XmlDeclaration, DetectionAndRemoval) {
    EXPECT_TRUE(IniciaComBOMUTF8("\xEF\xBB\xBF<a/>"));
    // All three bytes of the mark are needed, and a shorter text is simply false.
    EXPECT_FALSE(IniciaComBOMUTF8("\xEF\xBB"));
    EXPECT_FALSE(IniciaComBOMUTF8("\xEF"));
    EXPECT_TRUE(XMLDeclaraUTF8(Decl + "<NFe>"));
    // Names and the encoding are matched without regard to case.
    EXPECT_TRUE(XMLDeclaraUTF8("<?XML VERSION=\"1.0\" ENCODING=\"utf-8\"?>"));
    EXPECT_FALSE(XMLDeclaraUTF8("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>"));
    // "UTF8" without the hyphen is not taken as UTF-8 here.
    EXPECT_FALSE(XMLDeclaraUTF8("<?xml version=\"1.0\" encoding=\"UTF8\"?>"));
    EXPECT_FALSE(XMLDeclaraUTF8("<!--utf-8--><?xml encoding=\"x\"?>"));
    // The declaration must open the text: a comment or 40 blanks in front of it make the answer
    // false.
    EXPECT_FALSE(XMLDeclaraUTF8(std::string(40, ' ') + Decl));
    // Returns the first "<?" .. "?>" block of any kind, ending at its first "?>". Without that end
    // it returns "".
    EXPECT_EQ(ObtemDeclaracaoXML("ab<?pi x?>cd?>"), "<?pi x?>");
    EXPECT_EQ(ObtemDeclaracaoXML("<?xml version=\"1.0\""), "");
    // Only the first declaration is removed, unless the second argument asks for all.
    EXPECT_EQ(RemoverDeclaracaoXML(Decl + "<a>" + Decl + "</a>"), "<a>" + Decl + "</a>");
    EXPECT_EQ(RemoverDeclaracaoXML(Decl + "<a>" + Decl + "</a>", true), "<a></a>");
    EXPECT_EQ(RemoverDeclaracaoXML("<a/>"), "<a/>");
    EXPECT_EQ(InserirDeclaracaoXMLSeNecessario("<a/>"), Decl + "<a/>");
    // A text that already holds a "<?" block anywhere gets no declaration.
    EXPECT_EQ(InserirDeclaracaoXMLSeNecessario("<a><?pi?></a>"), "<a><?pi?></a>");
    EXPECT_EQ(InserirDeclaracaoXMLSeNecessario("<a/>", "<?xml"), "<a/>");
    EXPECT_EQ(InserirDeclaracaoXMLSeNecessario("<a/>", "<?>"), "<?><a/>");
}

TEST(ConverteXMLtoUTF8, ConvertsSingleByteBodiesBeforeRelabelling) {
    EXPECT_EQ(ConverteXMLtoUTF8("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>"), Decl + "<a/>");
    EXPECT_EQ(ConverteXMLtoUTF8("<a/>"), Decl + "<a/>");
    EXPECT_EQ(ConverteXMLtoUTF8(Decl + "<a>ç</a>"), Decl + "<a>ç</a>");
    // Under ISO-8859-1, byte 0x80 becomes U+0080, while windows-1252 below turns it into €.
    EXPECT_EQ(ConverteXMLtoUTF8("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a>A\xE7\xE3o \x80</a>"),
              Decl + "<a>Ação \xC2\x80</a>");
    EXPECT_EQ(ConverteXMLtoUTF8("<?xml version='1.0' encoding='windows-1252'?><a>\xC9 \x80</a>"),
              Decl + "<a>É €</a>");
    EXPECT_EQ(ConverteXMLtoNativeString("<a/>"), "<a/>");
}

// A byte-order mark makes the text UTF-8 whatever it declares: the mark goes
// with the declaration, and the body is not converted.
TEST(ConverteXMLtoUTF8, AByteOrderMarkMakesTheTextUtf8) {
    const std::string bom = "\xEF\xBB\xBF";
    EXPECT_EQ(ConverteXMLtoUTF8(bom + "<?xml version=\"1.0\"?><a>ç</a>"), Decl + "<a>ç</a>");
    EXPECT_EQ(ConverteXMLtoUTF8(bom + "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>ç</a>"), Decl + "<a>ç</a>");
    EXPECT_EQ(ConverteXMLtoUTF8(bom + "<a>ç</a>"), Decl + "<a>ç</a>");
    // A mark followed by the UTF-8 declaration is left whole, mark included.
    EXPECT_EQ(ConverteXMLtoUTF8(bom + Decl + "<a>ç</a>"), bom + Decl + "<a>ç</a>");
}

// Only a declaration that opens the text, blanks before it allowed, is one.
TEST(DeclaracaoXMLInicial, OnlyTheDeclarationThatOpensTheText) {
    const std::string iso = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    const std::pair<std::string, std::string> casos[] = {
        {Decl + "<a/>", Decl},
        {" \r\n\t" + iso + "<a/>", iso},
        {"<?XML VERSION='1.0'?><a/>", "<?XML VERSION='1.0'?>"},
        {"<?xml?><a/>", "<?xml?>"},
        {"<a/>" + Decl, ""},
        {"<?pi x?><a/>", ""},
        {"<?xml-stylesheet href='s'?><a/>", ""},
        {"<!-- c -->" + Decl, ""},
        {"\xEF\xBB\xBF" + Decl, ""},
        {"", ""},
    };
    for (const auto& [texto, declaracao] : casos) {
        // A well-formed opening declaration, and the empty result of texts without one, must never
        // count as malformed.
        EXPECT_EQ(DeclaracaoXMLInicial(texto), declaracao) << texto;
        EXPECT_FALSE(DeclaracaoXMLMalformada(DeclaracaoXMLInicial(texto))) << texto;
    }
    // A declaration holds no "<" or ">": the first one ends it, and one that
    // is not its "?>" makes it malformed, as does a declaration that never
    // ends. It never reaches on to a later "?>", which would drop the text
    // before it. Nothing of such a text is taken out by ConverteXMLtoUTF8:
    // one whose head declares UTF-8 stays as it is, any other is headed by
    // the UTF-8 declaration, and the parser refuses either.
    const struct {
        std::string texto, declaracao;
        bool declaraUtf8;
    } malformadas[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"><NFe><natOp>A?></natOp></NFe>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\">", true},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"<a/><?x?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"<", true},
        {" <?xml version='1.0' <b?> ?><a/>", "<?xml version='1.0' <", false},
        {"<?xml version=\"1.0\"", "<?xml version=\"1.0\"", false},
        {"<?xml?", "<?xml?", false},
        {"<?xml", "<?xml", false},
        {"<?xml><a/>", "<?xml>", false},
        {"<?XML version='1.0'?x><a/>", "<?XML version='1.0'?x>", false},
        // A "?>" inside a quoted value does not end it: the ">" there does.
        {"<?xml version=\"1.0?>\" encoding=\"ISO-8859-1\"?><a/>", "<?xml version=\"1.0?>", false},
        {"<?xml version='1.0' encoding='latin1?><a/>", "<?xml version='1.0' encoding='latin1?>", false},
        {"<?xml version='1.0' encoding=\"UTF-8' ?>\"?><a/>", "<?xml version='1.0' encoding=\"UTF-8' ?>", true},
    };
    for (const auto& [texto, declaracao, declaraUtf8] : malformadas) {
        EXPECT_EQ(DeclaracaoXMLInicial(texto), declaracao) << texto;
        EXPECT_TRUE(DeclaracaoXMLMalformada(DeclaracaoXMLInicial(texto))) << texto;
        // A malformed declaration names no encoding.
        EXPECT_EQ(CodificacaoDeclaradaXML(texto), std::nullopt) << texto;
        // Nothing is taken out of such a text: the UTF-8 declaration is only put in front when its
        // head does not declare UTF-8.
        EXPECT_EQ(ConverteXMLtoUTF8(texto), declaraUtf8 ? texto : Decl + texto) << texto;
    }
    // The name comes back in lower case, and blanks before the declaration are allowed.
    EXPECT_EQ(CodificacaoDeclaradaXML(" " + iso + "<a/>"), "iso-8859-1");
    EXPECT_EQ(CodificacaoDeclaradaXML("<a/>" + iso), std::nullopt);
    // An "encoding" attribute on an element is not the declaration's.
    EXPECT_EQ(CodificacaoDeclaradaXML("<?xml version='1.0'?><a encoding='x'/>"), std::nullopt);
    // What a declaration names where libxml2 reads no encoding name.
    const std::pair<std::string, std::string> escritas[] = {
        {"<?xml version='1.0' encoding = 'Latin1' ?>", "latin1"},
        {"<?xml version='1.0' encoding=\"\"?>", ""},
        {"<?xml version='1.0' encoding=latin1 standalone='no'?>", "=latin1 standalone='no'"},
        {"<?xml version='1.0' encoding?>", ""},
        // Only an "encoding" outside the quoted values names the encoding.
        {"<?xml version='1.0' x=\"encoding='latin1'\" Encoding='UTF-8'?>", "utf-8"},
        {"<?xml version='1.0' x='\"' encoding=\"latin1\"?>", "latin1"},
    };
    for (const auto& [declaracao, nome] : escritas)
        EXPECT_EQ(CodificacaoDeclaradaXML(declaracao + "<a/>"), nome) << declaracao;
}

// The conversion replaces only that declaration: any other "<?" .. "?>" is the
// document's content and stays, in a text with or without a declaration.
TEST(ConverteXMLtoUTF8, KeepsEveryBlockButTheOpeningDeclaration) {
    const std::string iso = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    const std::string corpos[] = {"<a><!-- <? --><b/><!-- ?> --></a>", "<a><![CDATA[x <?y?> z]]></a>",
                                  "<?pi x?><a/>", "<a/><?xml version=\"1.0\"?>"};
    for (const std::string& corpo : corpos) {
        // Each body is kept whole, whether or not an ISO declaration came first.
        EXPECT_EQ(ConverteXMLtoUTF8(corpo), Decl + corpo) << corpo;
        EXPECT_EQ(ConverteXMLtoUTF8(iso + corpo), Decl + corpo) << corpo;
    }
    // Blanks before the old declaration are kept after the new one, and bytes inside the
    // instruction are converted like the rest.
    EXPECT_EQ(ConverteXMLtoUTF8(" \n" + iso + "<a>\xE7<?p \xE7?></a>"), Decl + " \n<a>ç<?p ç?></a>");
}

TEST(ParseText, DecodesEachReferenceOnceToUtf8) {
    // Each reference is decoded once, so "&amp;lt;" becomes "&lt;".
    EXPECT_EQ(ParseText("&amp;lt;"), "&lt;");
    EXPECT_EQ(ParseText("a &lt;b&gt; &quot;c&quot; &#39;d&apos; &#45;"), "a <b> \"c\" 'd' -");
    // An unknown named reference is kept as written.
    EXPECT_EQ(ParseText("&Aacute;&ccedil;&atilde;&uuml;&zz;"), "Áçãü&zz;");
    // With the third argument false, the input is read as single-byte text and converted to UTF-8.
    EXPECT_EQ(ParseText("\xE1&amp;", true, false), "á&");
    // With false as the second argument, the text is escaped instead, and an apostrophe becomes
    // "&#39;".
    EXPECT_EQ(ParseText("<a & 'b'>\"", false), "&lt;a &amp; &#39;b&#39;&gt;&quot;");
}

TEST(SeparaDados, FindsTheElementAndItsOwnClosingTag) {
    // The name must match exactly: "<a>" inside the parent does not satisfy "ab".
    EXPECT_EQ(SeparaDados("<a><ab>1</ab><a>2</a></a>", "ab"), "1");
    // A self-closing element is skipped, and the search goes on to a later one with content.
    EXPECT_EQ(SeparaDados("<x><ab/><ab>1</ab></x>", "ab"), "1");
    EXPECT_EQ(SeparaDados("<x><ab/></x>", "ab"), "");
    EXPECT_EQ(SeparaDados("<n:ab>1</n:ab>", "ab"), "1");
    // A prefixed name matches unless the fourth argument is false.
    EXPECT_EQ(SeparaDados("<n:ab>1</n:ab>", "ab", false, false), "");
    EXPECT_EQ(SeparaDados("<AB x=\"1\">v</ab>", "ab"), "v");
    // Case is ignored unless the fifth argument is false.
    EXPECT_EQ(SeparaDados("<AB>v</AB>", "ab", false, true, false), "");
    // With true, the element's own tags are kept.
    EXPECT_EQ(SeparaDados("<r><ab>1</ab></r>", "ab", true), "<ab>1</ab>");
    // A closing tag of a longer name sharing the prefix, standing before the
    // element, does not end it.
    EXPECT_EQ(SeparaDados("<abc>0</abc><ab>1</ab>", "ab"), "1");
    // A closing tag before any opening one is ignored.
    EXPECT_EQ(SeparaDados("</ab><ab>12</ab>", "ab", true), "<ab>12</ab>");
    // An element that is never closed gives "".
    EXPECT_EQ(SeparaDados("<ab>1", "ab"), "");
    // Names are tried in order until one is found, and its content comes back trimmed.
    EXPECT_EQ(SeparaDadosArray({"zz", "ab", "a"}, "<a> <ab> 1 </ab></a>"), "1");
    EXPECT_EQ(SeparaDadosArray({}, "<a/>"), "");
}

TEST(StripHTML, RemovesTags) {
    EXPECT_EQ(StripHTML("<b>negrito</b> e <i>it</i>"), "negrito e it");
    // A "<" followed by a blank is kept as text, and so is a "<" with no ">" after it.
    EXPECT_EQ(StripHTML("a < b <c>d"), "a < b d");
    EXPECT_EQ(StripHTML("a <b"), "a <b");
}

TEST(ReverterFiltroTextoXML, UndoesEscapingOnce) {
    // The text is trimmed and each reference is decoded once.
    EXPECT_EQ(ReverterFiltroTextoXML("  &amp;lt; &quot;x&quot; &#39; "), "&lt; \"x\" '");
    // Hexadecimal references give UTF-8.
    EXPECT_EQ(ReverterFiltroTextoXML("&#x20AC;&#xE9;&#x41;"), "€éA");
    // The test expects "&#xZZ;" to become "ZZ", and a decimal reference such as "&#65;" to stay as
    // it is.
    EXPECT_EQ(ReverterFiltroTextoXML("a&#xZZ;b"), "aZZb");
    EXPECT_EQ(ReverterFiltroTextoXML("&#x26;lt;"), "&lt;");
    EXPECT_EQ(ReverterFiltroTextoXML("&#65;"), "&#65;");
    // A CDATA section is unwrapped and its content is not decoded.
    EXPECT_EQ(ReverterFiltroTextoXML(" <![CDATA[<a>&amp;</a>]]> "), "<a>&amp;</a>");
}

TEST(HtmlEntities, NamedAndNumericGiveUtf8) {
    // Decimal and hexadecimal references are decoded, while unknown names and a lone "&" stay.
    EXPECT_EQ(DecodeHTMLEntities("&#65;&#x42;&copy;&zz;&"), "AB©&zz;&");
    EXPECT_EQ(DecodeHTMLEntities("&#x20AC;&euro;&nbsp;&Aacute;&#233;"), "€€ Áé");
    // Malformed references and "&#0;" are kept as written.
    EXPECT_EQ(DecodeHTMLEntities("&#xZ1;&#;&#0;"), "&#xZ1;&#;&#0;");
    EXPECT_EQ(DecodeHTMLEntities("&amp;lt;"), "&lt;");
    EXPECT_EQ(GetNamedEntity("&uuml;"), "ü");
    // Named entities are matched by exact case.
    EXPECT_EQ(GetNamedEntity("&UUML;"), "&UUML;");
}
