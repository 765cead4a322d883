/*
 * Tests the routines that read an XML element's text as a typed value, and the helpers built on
 * them for CNPJ/CPF, attributes, signatures, text filtering and the reader base class. Most tests
 * wrap a fragment in a root named v through the Valor helper, read it as a kind, and compare
 * either the value or the EConvertError message, which names the element and quotes the trimmed
 * text. A missing or blank element gives the empty value of its kind, not an error. One test
 * changes the process-wide FormatSettings and restores it before moving on, so later tests see the
 * separators they started with.
 */
#include "DFeXmlReader.h"
#include "Signature.h"
#include "ValoresXml.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nfe::xml;
using runtime::EConvertError;
using runtime::EncodeDate;
using runtime::EncodeDateTime;
using runtime::EncodeTime;
using enum TTipoValorXml;

namespace {

// Parses "<v>texto</v>" and reads it as the kind.
class Valor {
public:
    // The root is always named v, which is why every expected refusal message begins with "v: ".
    explicit Valor(const std::string& conteudo) { FDoc.ParseXml("<v>" + conteudo + "</v>"); }
    // Reads the root again on each call, so a flag set through No(), such as DecimaisImplicitos,
    // affects the next reading.
    TValorTipado Ler(TTipoValorXml tipo) const { return LerValorTipado(FDoc.Root(), tipo); }
    TDFeXmlNode* No() const { return FDoc.Root(); }

private:
    // Owns the parsed tree; pointers from No() are valid only while this Valor lives.
    TDFeXmlDocument FDoc;
};

}  // namespace

TEST(LerValorTipado, MissingOrEmptyElementGivesTheEmptyValueOfItsKind) {
    Valor branco("  ");
    // Walks each enumerator value from 0 through tvDataCompacta, reading both a null node and a
    // node holding only blanks.
    for (int k = 0; k <= static_cast<int>(tvDataCompacta); ++k) {
        const auto tipo = static_cast<TTipoValorXml>(k);
        for (const TDFeXmlNode* no : {static_cast<const TDFeXmlNode*>(nullptr),
                                      static_cast<const TDFeXmlNode*>(branco.No())}) {
            TValorTipado v = LerValorTipado(no, tipo);
            switch (tipo) {
            case tvTexto:
            case tvTextoNumerico:
            case tvTexto2:
            case tvTexto3:
                EXPECT_EQ(v, TValorTipado::Texto("")) << k;
                break;
            case tvBooleano:
            case tvBooleano2:
                EXPECT_EQ(v, TValorTipado::Booleano(false)) << k;
                break;
            // Every other kind gives an empty value that converts to 0 in each numeric and date
            // form and prints as "0".
            default:
                EXPECT_TRUE(v.EhVazio()) << k;
                EXPECT_EQ(v.ComoInteiro(), 0);
                EXPECT_EQ(v.ComoDecimal(), 0.0);
                EXPECT_EQ(v.ComoDataHora(), 0.0);
                EXPECT_EQ(v.ComoTexto(), "0");
            }
        }
    }
}

TEST(LerValorTipado, TextKindsTrimAndConcatenateDescendants) {
    EXPECT_EQ(Valor(" \t ABC  def \n").Ler(tvTexto).ComoTexto(), "ABC  def");
    // tvTexto3 joins the texts of the descendants and trims only the ends of the joined result, so
    // " um " and "dois " give "um dois".
    EXPECT_EQ(Valor(" <a> um </a><b>dois </b> ").Ler(tvTexto3).ComoTexto(), "um dois");
    // A numeric text stays text, so leading zeros are kept.
    EXPECT_TRUE(Valor("0012").Ler(tvTextoNumerico).EhTexto());
    EXPECT_EQ(Valor("0012").Ler(tvTextoNumerico).ComoTexto(), "0012");
}

// The message a text the kind cannot hold raises, or "(reads)".
std::string Recusa(const std::string& conteudo, TTipoValorXml tipo) {
    // Returns the message, or "(reads)" when nothing is thrown, so one string comparison covers
    // both outcomes; only EConvertError is caught.
    try {
        Valor(conteudo).Ler(tipo);
        return "(reads)";
    } catch (const runtime::EConvertError& e) {
        return e.Message();
    }
}

TEST(LerValorTipado, IntegersAreDigitsWithinTheirRangeOrRefused) {
    // Blanks around the digits are trimmed; 2147483647 is the largest 32-bit value, and one more
    // is refused below.
    EXPECT_EQ(Valor(" 2147483647 ").Ler(tvInteiro), TValorTipado::Inteiro(2147483647));
    EXPECT_EQ(Valor("002").Ler(tvInteiro), TValorTipado::Inteiro(2));
    EXPECT_EQ(Valor("9223372036854775807").Ler(tvInteiro64), TValorTipado::Inteiro64(9223372036854775807LL));
    EXPECT_EQ(Valor("42").Ler(tvInteiro).ComoTexto(), "42");
    struct Caso {
        std::string texto;
        TTipoValorXml tipo;
    };
    // Seventy ones plus an x; the message quotes only the first 64 characters followed by an
    // ellipsis.
    const std::string longo(70, '1');
    // A sign, an inner blank or any non-digit is refused, as is one past the maximum of each
    // width.
    const Caso recusados[] = {
        {"474x8", tvInteiro}, {"NF-123", tvInteiro}, {"-5", tvInteiro}, {"+5", tvInteiro},
        {"1 2", tvInteiro},   {"2147483648", tvInteiro}, {"x", tvInteiro64},
        {"35-2401-1234567890", tvInteiro64}, {"9223372036854775808", tvInteiro64},
    };
    // Each text is padded with a blank and a newline, yet the message quotes it trimmed.
    for (const Caso& c : recusados)
        EXPECT_EQ(Recusa(" " + c.texto + "\n", c.tipo), "v: \"" + c.texto + "\" is an invalid integer") << c.texto;
    // A long text is quoted as every conversion message quotes one: cut.
    EXPECT_EQ(Recusa(longo + "x", tvInteiro), "v: \"" + std::string(64, '1') + "…\" is an invalid integer");
}

TEST(LerValorTipado, DecimalsAcceptEitherMarkUnderAnyLocaleAndRefuseWhatIsNoNumber) {
    // FormatSettings is shared by the whole process; the copy in salvo is written back at the end.
    auto& fs = runtime::FormatSettings();
    const auto salvo = fs;
    // Runs the same checks with each mark as the decimal separator and the other as the thousands
    // separator.
    for (char marca : {'.', ','}) {
        fs.DecimalSeparator = marca;
        fs.ThousandSeparator = marca == '.' ? ',' : '.';
        EXPECT_DOUBLE_EQ(Valor(" 12,50 ").Ler(tvDecimal2).ComoDecimal(), 12.5);
        // Gives 1234.56 under both settings, so the mark that is read does not follow
        // FormatSettings.
        EXPECT_DOUBLE_EQ(Valor("1.234,56").Ler(tvDecimal2).ComoDecimal(), 1234.56);
        EXPECT_DOUBLE_EQ(Valor("0.1234567890").Ler(tvDecimal10).ComoDecimal(), 0.123456789);
        // Quoted as written, not as the reading normalised the marks.
        for (const char* ruim : {"abc", "19x99", "4.0x", "1.234,5x", ".", "-", "1e"})
            EXPECT_EQ(Recusa(ruim, tvDecimal4), "v: \"" + std::string(ruim) + "\" is an invalid float") << ruim;
    }
    fs = salvo;
    // Scaled holds four places: 10.12345 rounds to 10.1235, stored as 101235.
    EXPECT_EQ(Valor("10.12345").Ler(tvDecimal4).ComoCurrency().Scaled, 101235);
    try {
        // The text fits a double but not a currency, so the currency conversion raises and quotes
        // it.
        Valor("99999999999999999999").Ler(tvDecimal2).ComoCurrency("99999999999999999999");
        ADD_FAILURE() << "an amount beyond the currency's range was taken";
    } catch (const runtime::EConvertError& e) {
        EXPECT_EQ(e.Message(), "Invalid currency: \"99999999999999999999\"");
    }
}

TEST(LerCurrency, RoundsToFourPlacesAndRefusesAnAmountBeyondTheRangeNamingTheField) {
    // A comma is accepted as the mark, and 10.12345 rounds up to 101235 as above.
    EXPECT_EQ(LerCurrency(Valor(" 10,12345 ").No(), tvDecimal4).Scaled, 101235);
    // Half of the last place rounds away from zero: -0.00005 becomes -1 scaled.
    EXPECT_EQ(LerCurrency(Valor("-0.00005").No(), tvDecimal2).Scaled, -1);
    // A null node and an empty one both give zero rather than an error.
    EXPECT_EQ(LerCurrency(nullptr, tvDecimal2).Scaled, 0);
    EXPECT_EQ(LerCurrency(Valor("").No(), tvDecimal2).Scaled, 0);
    // "1e400" overflows a double and is refused as a float; the other two are valid doubles that
    // overflow the currency, and their message is prefixed with the field name.
    for (const std::string texto : {"99999999999999999999", "-1e20", "1e400"}) {
        try {
            LerCurrency(Valor("\n" + texto + " ").No(), tvDecimal2);
            ADD_FAILURE() << texto << " was taken";
        } catch (const runtime::EConvertError& e) {
            // A text past the double's range is no number at all.
            EXPECT_EQ(e.Message(), texto == "1e400" ? "v: \"1e400\" is an invalid float"
                                                    : "v: Invalid currency: \"" + texto + "\"");
        }
    }
}

TEST(LerValorTipado, ImplicitDecimalsUseTheKindsPlaces) {
    Valor v("12345");
    // With the flag set, the digits carry the kind's places: 12345 reads 123.45 with two places
    // and 1.2345 with four.
    v.No()->DecimaisImplicitos = true;
    EXPECT_DOUBLE_EQ(v.Ler(tvDecimal2).ComoDecimal(), 123.45);
    EXPECT_DOUBLE_EQ(v.Ler(tvDecimal4).ComoDecimal(), 1.2345);
    Valor ruim("x1");
    ruim.No()->DecimaisImplicitos = true;
    try {
        ruim.Ler(tvDecimal2);
        ADD_FAILURE() << "no error";
    } catch (const runtime::EConvertError& e) {
        EXPECT_EQ(e.Message(), "v: \"x1\" is an invalid float");
    }
}

TEST(LerValorTipado, DatesInTheirOrders) {
    // The -03:00 offset is ignored, and the clock time is read as written.
    EXPECT_DOUBLE_EQ(Valor("2024-05-01T10:20:30-03:00").Ler(tvDataHora).ComoDataHora(),
                     runtime::EncodeDateTime(2024, 5, 1, 10, 20, 30, 0));
    EXPECT_DOUBLE_EQ(Valor("2024-05-01").Ler(tvData).ComoDataHora(), runtime::EncodeDate(2024, 5, 1));
    EXPECT_DOUBLE_EQ(Valor("2024-05-01").Ler(tvData3).ComoDataHora(), runtime::EncodeDate(2024, 5, 1));
    EXPECT_DOUBLE_EQ(Valor("01/05/2024").Ler(tvDataDiaMesAno).ComoDataHora(), runtime::EncodeDate(2024, 5, 1));
    EXPECT_DOUBLE_EQ(Valor("05/01/2024").Ler(tvDataMesDiaAno).ComoDataHora(), runtime::EncodeDate(2024, 5, 1));
    EXPECT_DOUBLE_EQ(Valor("01052024").Ler(tvDataCompacta).ComoDataHora(), runtime::EncodeDate(2024, 5, 1));
    // An all-zero date reads as 0, not as a failure.
    EXPECT_EQ(Valor("0000-00-00").Ler(tvData).ComoDataHora(), 0.0);
    // "0" and a zero year are no date in every order, not a conversion error.
    for (TTipoValorXml tipo : {tvData, tvDataHora, tvData2, tvData3, tvDataDiaMesAno, tvDataMesDiaAno}) {
        EXPECT_EQ(Valor("0").Ler(tipo).ComoDataHora(), 0.0) << static_cast<int>(tipo);
        EXPECT_EQ(Valor("0000-05-01").Ler(tipo).ComoDataHora(), 0.0) << static_cast<int>(tipo);
    }
    // Refused quoting the text as written, whichever part of it did not read.
    EXPECT_EQ(Recusa("2024-13-45", tvData), "v: \"2024-13-45\" is an invalid date");
    // The trimmed text is quoted in full, even though only the day failed to read.
    EXPECT_EQ(Recusa(" 2018-08-0xT10:00:00-03:00 ", tvDataHora), "v: \"2018-08-0xT10:00:00-03:00\" is an invalid date");
    // The compact order is day, month, year, so 31022024 asks for 31 February and is refused.
    EXPECT_EQ(Recusa("31022024", tvDataCompacta), "v: \"31022024\" is an invalid date");
    EXPECT_EQ(Recusa("0x052024", tvDataCompacta), "v: \"0x052024\" is an invalid date");
}

TEST(LerValorTipado, TimesOfDay) {
    EXPECT_DOUBLE_EQ(Valor("10:20:30").Ler(tvHora).ComoDataHora(), runtime::EncodeTime(10, 20, 30, 0));
    EXPECT_DOUBLE_EQ(Valor("10:20").Ler(tvHora).ComoDataHora(), runtime::EncodeTime(10, 20, 0, 0));
    EXPECT_DOUBLE_EQ(Valor("102030").Ler(tvHoraCompacta).ComoDataHora(), runtime::EncodeTime(10, 20, 30, 0));
    EXPECT_EQ(Recusa("1x:20:30", tvHora), "v: \"1x:20:30\" is an invalid time");
    // Hour 25 is out of range even though every character is a digit.
    EXPECT_EQ(Recusa("25:00:00", tvHora), "v: \"25:00:00\" is an invalid time");
    EXPECT_EQ(Recusa("10x030", tvHoraCompacta), "v: \"10x030\" is an invalid time");
}

TEST(LerValorTipado, Booleans) {
    EXPECT_EQ(Valor("TRUE").Ler(tvBooleano), TValorTipado::Booleano(true));
    EXPECT_EQ(Valor(" true ").Ler(tvBooleano2), TValorTipado::Booleano(true));
    // Only "true", in any case, gives true; "yes" and "1" give false without raising.
    EXPECT_EQ(Valor("yes").Ler(tvBooleano), TValorTipado::Booleano(false));
    EXPECT_EQ(Valor("1").Ler(tvBooleano), TValorTipado::Booleano(false));
    // Any casing of "true" becomes "True"; every other text, "truex" included, becomes "False".
    EXPECT_EQ(NormalizarBooleano("tRuE"), "True");
    EXPECT_EQ(NormalizarBooleano("truex"), "False");
}

TEST(ValoresXml, CnpjOrCpf) {
    struct Caso {
        const char* filhos;
        const char* esperado;
    };
    // A non-blank CNPJ wins; a blank one falls back to CPF; child names are matched
    // case-sensitively, so <cnpj> gives "".
    const Caso casos[] = {
        {"<CNPJ>12345678000199</CNPJ><CPF>1</CPF>", "12345678000199"},
        {"<CNPJ> </CNPJ><CPF>123</CPF>", "123"},
        {"<CPF>123</CPF>", "123"},
        {"<cnpj>9</cnpj>", ""},
        {"", ""},
    };
    for (const Caso& c : casos) {
        Valor v(c.filhos);
        EXPECT_EQ(LerCNPJCPFDoNo(v.No()), c.esperado) << c.filhos;
    }
    EXPECT_EQ(LerCNPJCPFDoNo(nullptr), "");
}

TEST(ValoresXml, AttributeValueIsTrimmed) {
    TDFeXmlDocument doc;
    doc.ParseXml("<a Id=\" NFe1 \"/>");
    // The attribute's value is trimmed, and a null attribute gives "".
    EXPECT_EQ(LerValorAtributo(doc.Root()->Attributes().FindByName("Id")), "NFe1");
    EXPECT_EQ(LerValorAtributo(nullptr), "");
}

TEST(ValoresXml, SignatureIsReadByLocalNamesWhateverThePrefix) {
    TDFeXmlDocument doc;
    doc.ParseXml(
        "<NFe><ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\">"
        "<ds:SignedInfo><ds:Reference URI=\" #NFe35 \"><ds:DigestValue> ZGln </ds:DigestValue>"
        "</ds:Reference></ds:SignedInfo><ds:SignatureValue>c2ln</ds:SignatureValue>"
        "<ds:KeyInfo><ds:X509Data><ds:X509Certificate>Y2VydA==</ds:X509Certificate></ds:X509Data>"
        "</ds:KeyInfo></ds:Signature></NFe>");
    nfe::model::TSignature s;
    // Found by local name, so the ds prefix does not matter; each field read is trimmed.
    LerAssinatura(doc.Root()->Childs().FindByLocalName("Signature"), s);
    EXPECT_EQ(s.URI, "#NFe35");
    EXPECT_EQ(s.DigestValue, "ZGln");
    EXPECT_EQ(s.SignatureValue, "c2ln");
    EXPECT_EQ(s.X509Certificate, "Y2VydA==");

    nfe::model::TSignature intocada;
    intocada.URI = "antes";
    // A null node leaves the target untouched.
    LerAssinatura(nullptr, intocada);
    EXPECT_EQ(intocada.URI, "antes");

    TDFeXmlDocument parcial;
    parcial.ParseXml("<Signature><SignatureValue>v</SignatureValue></Signature>");
    // A present Signature overwrites every field, and a missing child makes it empty, which clears
    // the earlier "antes".
    LerAssinatura(parcial.Root(), intocada);
    EXPECT_EQ(intocada.URI, "");
    EXPECT_EQ(intocada.SignatureValue, "v");
    EXPECT_EQ(intocada.X509Certificate, "");
}

TEST(ValoresXml, FiltrarTextoXml) {
    // Runs of blanks collapse, line breaks become ";" and the ends are trimmed, giving "a b;c;d";
    // below, accents are removed while the inner double space stays.
    EXPECT_EQ(FiltrarTextoXml(true, "  a    b\r\nc\nd  ", false, true, ";"), "a b;c;d");
    EXPECT_EQ(FiltrarTextoXml(false, " Ação  x ", true, false), "Acao  x");
}

TEST(DFeXmlReader, LerValorAndLerCNPJCPFMatchTheFreeRoutines) {
    // This subclass parses TextoXml into Documento, releasing any earlier root first.
    struct Leitor : TDFeXmlReader {
        bool LerDocumento() override {
            Documento.ReleaseRoot();
            Documento.ParseXml(TextoXml);
            return true;
        }
    } leitor;
    // A fresh reader has no text and no root.
    EXPECT_TRUE(leitor.TextoXml.empty());
    EXPECT_EQ(leitor.Documento.Root(), nullptr);
    leitor.TextoXml = "<emit><CPF>987</CPF><n>7</n></emit>";
    leitor.LerDocumento();
    const TDFeXmlNode* raiz = leitor.Documento.Root();
    EXPECT_EQ(leitor.LerCNPJCPF(raiz), "987");
    EXPECT_EQ(leitor.LerValor(raiz->Childs().FindByName("n"), tvInteiro), TValorTipado::Inteiro(7));
}
