/*
 * Reads the text of XML nodes into typed values and converts between them. TValorTipado holds one
 * of an empty value, a string, 32- or 64-bit integers, a double, a date-time or a bool, and its
 * Como* methods convert whichever it holds into the kind asked for. LerValorTipado trims a node's
 * text and reads it by its TTipoValorXml. Text that its kind cannot hold raises EConvertError,
 * prefixed with the node's name. LerCurrency, LerCNPJCPFDoNo and LerAssinatura build on
 * LerValorTipado, and NormalizarBooleano and FiltrarTextoXml prepare text.
 */
#include "ValoresXml.h"

#include "DFeUtil.DateTime.h"
#include "DFeUtil.Strings.h"
#include "Signature.h"
#include "UtilGeral.h"
#include "UtilXmlTexto.h"

#include <cmath>
#include <utility>

namespace nfe::xml {

using namespace nfe::model;

// ---- typed value conversions ----

namespace {

// Merges the lambdas it is built from into one overload set, so std::visit picks the lambda for
// the alternative held; the deduction guide below lets the set be built from the lambdas alone.
template <class... F>
struct Visitante : F... {
    using F::operator()...;
};
template <class... F>
Visitante(F...) -> Visitante<F...>;

}  // namespace

// A held string is moved out rather than copied; any other kind goes to the const overload, called
// through std::as_const so that this overload does not call itself.
std::string TValorTipado::ComoTexto() && {
    if (auto* s = std::get_if<std::string>(&FConteudo))
        return std::move(*s);
    return std::as_const(*this).ComoTexto();
}

std::string TValorTipado::ComoTexto() const& {
    // An empty value reads as "0", a bool as "True" or "False", and a date-time as the text of its
    // floating-point value.
    return std::visit(Visitante{
                          [](TVazio) { return std::string("0"); },
                          [](const std::string& s) { return s; },
                          [](std::int32_t v) { return runtime::IntToStr(v); },
                          [](std::int64_t v) { return runtime::IntToStr(v); },
                          [](double v) { return runtime::FloatToStr(v); },
                          [](TDataHora v) { return runtime::FloatToStr(v.Valor); },
                          [](bool v) { return std::string(v ? "True" : "False"); },
                      },
                      FConteudo);
}

std::int64_t TValorTipado::ComoInteiro64() const {
    // Doubles and date-times round half away from zero by llround, so 2.5 gives 3 and -2.5 gives
    // -3; true reads as -1.
    return std::visit(Visitante{
                          [](TVazio) { return std::int64_t{0}; },
                          [](const std::string& s) { return runtime::StrToInt64(s); },
                          [](std::int32_t v) { return std::int64_t{v}; },
                          [](std::int64_t v) { return v; },
                          [](double v) { return static_cast<std::int64_t>(std::llround(v)); },
                          [](TDataHora v) { return static_cast<std::int64_t>(std::llround(v.Valor)); },
                          [](bool v) { return std::int64_t{v ? -1 : 0}; },
                      },
                      FConteudo);
}

// A string is parsed as a 32-bit integer directly and a bool as -1 or 0; every other kind goes
// through ComoInteiro64 and is narrowed.
std::int32_t TValorTipado::ComoInteiro() const {
    if (const auto* s = std::get_if<std::string>(&FConteudo))
        return runtime::StrToInt(*s);
    if (const auto* b = std::get_if<bool>(&FConteudo))
        return *b ? -1 : 0;
    return static_cast<std::int32_t>(ComoInteiro64());
}

double TValorTipado::ComoDecimal() const {
    return std::visit(Visitante{
                          [](TVazio) { return 0.0; },
                          [](const std::string& s) { return runtime::StrToFloat(s); },
                          [](std::int32_t v) { return static_cast<double>(v); },
                          [](std::int64_t v) { return static_cast<double>(v); },
                          [](double v) { return v; },
                          [](TDataHora v) { return v.Valor; },
                          [](bool v) { return v ? -1.0 : 0.0; },
                      },
                      FConteudo);
}

// A string is parsed as date-time text; any other kind is taken as the number ComoDecimal gives.
runtime::TDateTime TValorTipado::ComoDataHora() const {
    if (const auto* s = std::get_if<std::string>(&FConteudo))
        return runtime::StrToDateTime(*s);
    return ComoDecimal();
}

// A string is true only where NormalizarBooleano gives "True", that is "true" in any letter case;
// "1" reads as false.
bool TValorTipado::ComoBooleano() const {
    return std::visit(Visitante{
                          [](TVazio) { return false; },
                          [](const std::string& s) { return NormalizarBooleano(s) == "True"; },
                          [](std::int32_t v) { return v != 0; },
                          [](std::int64_t v) { return v != 0; },
                          [](double v) { return v != 0.0; },
                          [](TDataHora v) { return v.Valor != 0.0; },
                          [](bool v) { return v; },
                      },
                      FConteudo);
}

runtime::Currency TValorTipado::ComoCurrency(std::string_view origem) const {
    return runtime::Currency::FromDouble(ComoDecimal(), origem);
}

// ---- LerValorTipado ----

// A value its kind cannot hold is refused rather than read as another value: a
// byte a download damaged must not store 0 for an amount, or 4748 for 474x8.
void RecusarValorDoCampo(std::string_view campo, std::string_view formato, std::string_view texto) {
    // The message is the field name, ": ", and the format filled with the quoted text, so a
    // refused amount names the element it came from.
    throw runtime::EConvertError(std::string(campo) + ": " + runtime::FormatMsg(formato, runtime::MessageQuote(texto)));
}

namespace {

// The characters from position (1-based) for count, as Copy would give them.
std::string_view Copiar(std::string_view s, std::size_t pos, std::size_t n) {
    // Positions are 1-based, as in Copy: a position of 0 or past the end gives empty, and substr
    // cuts the count at the end, so Copiar("12:30", 4, 2) is "30" and Copiar("0930", 5, 2) is
    // empty.
    if (pos == 0 || pos > s.size())
        return {};
    return s.substr(pos - 1, n);
}

// The messages of a value that does not read; "%s" is the text as written.
constexpr std::string_view SDataInvalida = "\"%s\" is an invalid date";
constexpr std::string_view SHoraInvalida = "\"%s\" is an invalid time";

// The node's name stands as the field in the message.
[[noreturn]] void RecusarValor(const TDFeXmlNode* node, std::string_view formato, std::string_view t) {
    RecusarValorDoCampo(node->GetNodeName(), formato, t);
}

// Digits only, within the type's range: no sign, no blank inside (the text is
// not empty here).
TValorTipado LerInteiro(const TDFeXmlNode* node, std::string_view t) {
    // TextoNumerico keeps out signs and blanks, and TryStrToInt keeps out values beyond the type's
    // range; either way the value is refused rather than read.
    int v = 0;
    if (!TextoNumerico(t) || !runtime::TryStrToInt(t, v))
        RecusarValor(node, runtime::SInvalidInteger, t);
    return TValorTipado::Inteiro(v);
}

TValorTipado LerInteiro64(const TDFeXmlNode* node, std::string_view t) {
    std::int64_t v = 0;
    if (!TextoNumerico(t) || !runtime::TryStrToInt64(t, v))
        RecusarValor(node, runtime::SInvalidInteger, t);
    return TValorTipado::Inteiro64(v);
}

// The conversion's own message quotes the text as it normalised it ("4,0x" for
// "4.0x", "0X" for a day); the refusal quotes the text whole, as written.
template <class F>
TValorTipado LerOuRecusar(const TDFeXmlNode* node, std::string_view formato, std::string_view t, F ler) {
    // Only EConvertError is turned into the field's refusal; any other exception passes through.
    // RecusarValor never returns, so no value follows the catch.
    try {
        return ler();
    } catch (const runtime::EConvertError&) {
        RecusarValor(node, formato, t);
    }
}

// Any kind that is not tvDecimal1 through tvDecimal8, tvDecimal10 among them, gets 10 places.
int CasasImplicitas(TTipoValorXml tipo) {
    switch (tipo) {
    case TTipoValorXml::tvDecimal1: return 1;
    case TTipoValorXml::tvDecimal2: return 2;
    case TTipoValorXml::tvDecimal3: return 3;
    case TTipoValorXml::tvDecimal4: return 4;
    case TTipoValorXml::tvDecimal5: return 5;
    case TTipoValorXml::tvDecimal6: return 6;
    case TTipoValorXml::tvDecimal7: return 7;
    case TTipoValorXml::tvDecimal8: return 8;
    default: return 10;
    }
}

// Hour and minute must be integers, the second defaults to 0.
TValorTipado LerHora(std::string_view t, std::size_t pMin, std::size_t pSeg) {
    // A missing or non-numeric hour or minute raises EConvertError, which LerOuRecusar turns into
    // the field's refusal. For tvHoraCompacta, "0930" gives 9 hours, 30 minutes, and 0 seconds
    // from the empty copy at position 5.
    int h = runtime::StrToInt(Copiar(t, 1, 2));
    int m = runtime::StrToInt(Copiar(t, pMin, 2));
    int s = runtime::StrToIntDef(Copiar(t, pSeg, 2), 0);
    return TValorTipado::DataHora(runtime::EncodeTime(h, m, s, 0));
}

}  // namespace

// Where the node lends a view of its text, the trimmed view points into the node; otherwise the
// text is copied into `montado` and the view points there, so the caller must keep `montado` alive
// as long as it uses the result. A null node gives empty.
std::string_view TextoAparado(const TDFeXmlNode* node, std::string& montado) {
    if (!node)
        return {};
    std::string_view vista;
    if (node->GetTextView(vista))
        return TrimView(vista);
    montado = node->GetText();
    return TrimView(montado);
}

TValorTipado LerValorTipado(const TDFeXmlNode* node, TTipoValorXml tipo) {
    std::string montado;
    const std::string_view t = TextoAparado(node, montado);
    const bool implicitos = node && node->DecimaisImplicitos;

    using enum TTipoValorXml;
    switch (tipo) {
    case tvTexto:
    case tvTextoNumerico:
    case tvTexto2:
    case tvTexto3:
        // Equal sizes mean `montado` holds the text and trimming removed nothing, so it is moved
        // in whole; where the node lent a view, `montado` is empty and the view is copied.
        if (t.size() == montado.size())
            return TValorTipado::Texto(std::move(montado));
        return TValorTipado::Texto(std::string(t));

    case tvBooleano:
    case tvBooleano2:
        // Booleans are decided before the empty check: empty or missing text reads as false.
        return TValorTipado::Booleano(!t.empty() && NormalizarBooleano(t) == "True");

    default:
        break;
    }

    // For every kind below, empty or missing text gives Vazio, which reads as 0, false or "0", and
    // is not refused.
    if (t.empty())
        return TValorTipado::Vazio();

    const auto data = [&](std::string_view formato) {
        return LerOuRecusar(node, SDataInvalida, t,
                            [&] { return TValorTipado::DataHora(DataTextoParaDataHora(t, formato)); });
    };
    switch (tipo) {
    case tvInteiro: return LerInteiro(node, t);
    case tvInteiro64: return LerInteiro64(node, t);

    case tvData:
    case tvDataHora:
    case tvData2:
    // These four kinds share one year-first format.
    case tvData3: return data("YYYY/MM/DD");
    case tvDataDiaMesAno: return data("DD/MM/YYYY");
    case tvDataMesDiaAno: return data("MM/DD/YYYY");

    case tvDecimal1:
    case tvDecimal2:
    case tvDecimal3:
    case tvDecimal4:
    case tvDecimal5:
    case tvDecimal6:
    case tvDecimal7:
    case tvDecimal8:
    case tvDecimal10:
        // A node flagged with DecimaisImplicitos reads its digits with the count of places the
        // kind implies (tvDecimal2 gives 2); any other node reads the text as written.
        return LerOuRecusar(node, runtime::SInvalidFloat, t, [&] {
            return TValorTipado::Decimal(
                implicitos ? TextoParaDecimalImplicito(t, static_cast<std::uint16_t>(CasasImplicitas(tipo)))
                           : TextoParaDecimal(t));
        });

    case tvHora: return LerOuRecusar(node, SHoraInvalida, t, [&] { return LerHora(t, 4, 7); });
    case tvHoraCompacta: return LerOuRecusar(node, SHoraInvalida, t, [&] { return LerHora(t, 3, 5); });

    case tvDataCompacta:
        // Day, month and year are taken at positions 1-2, 3-4 and 5-8, with no separators.
        return LerOuRecusar(node, SDataInvalida, t, [&] {
            int d = runtime::StrToInt(Copiar(t, 1, 2));
            int m = runtime::StrToInt(Copiar(t, 3, 2));
            int a = runtime::StrToInt(Copiar(t, 5, 4));
            return TValorTipado::DataHora(runtime::EncodeDate(a, m, d));
        });

    // Any other kind gives an empty value, whatever the text.
    default: return TValorTipado::Vazio();
    }
}

runtime::Currency LerCurrency(const TDFeXmlNode* node, TTipoValorXml tipo) {
    // Empty text reads as 0 here, through Vazio.
    const double valor = LerValorTipado(node, tipo).ComoDecimal();
    try {
        return runtime::Currency::FromDouble(valor);
    } catch (const runtime::EConvertError&) {
        // Only a value read from a text can be out of range, so the node is there;
        // its text is fetched for the message alone, off the common path.
        std::string montado;
        RecusarValorDoCampo(node->GetNodeName(), runtime::SInvalidCurrency, TextoAparado(node, montado));
    }
}

// ---- node-value routines ----

std::string LerCNPJCPFDoNo(const TDFeXmlNode* node) {
    if (!node)
        return {};
    // The CNPJ is read first; the CPF is read only where the CNPJ is missing or blank, and where
    // both are missing the result is empty.
    std::string r = LerValorTipado(node->Childs().FindByName("CNPJ"), TTipoValorXml::tvTexto).ComoTexto();
    if (Trim(r).empty())
        r = LerValorTipado(node->Childs().FindByName("CPF"), TTipoValorXml::tvTexto).ComoTexto();
    return r;
}

std::string LerValorAtributo(const TDFeXmlAttribute* attribute) {
    return attribute ? Trim(attribute->GetValue()) : std::string();
}

void LerAssinatura(const TDFeXmlNode* node, TSignature& signature) {
    if (!node)
        return;
    // Children are matched by local name, so a prefixed signature element matches too; a null
    // parent yields null, so any missing part leaves the fields below it empty.
    auto filho = [](const TDFeXmlNode* n, std::string_view nome) -> const TDFeXmlNode* {
        return n ? n->Childs().FindByLocalName(nome) : nullptr;
    };
    auto texto = [](const TDFeXmlNode* n) { return LerValorTipado(n, TTipoValorXml::tvTexto).ComoTexto(); };

    const TDFeXmlNode* reference = filho(filho(node, "SignedInfo"), "Reference");
    const TDFeXmlNode* x509Data = filho(filho(node, "KeyInfo"), "X509Data");

    // The URI attribute's value is trimmed; with no Reference or no URI it is empty.
    signature.URI = LerValorAtributo(reference ? reference->Attributes().FindByName("URI") : nullptr);
    signature.DigestValue = texto(filho(reference, "DigestValue"));
    signature.SignatureValue = texto(filho(node, "SignatureValue"));
    signature.X509Certificate = texto(filho(x509Data, "X509Certificate"));
}

// Only ASCII letters are lowered, and the text is not trimmed, so only exactly "true" in some case
// gives "True"; " true", "1" and "yes" give "False".
std::string NormalizarBooleano(std::string_view texto) {
    std::string s(texto);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s == "true" ? "True" : "False";
}

// Steps run in order: accents removed, runs of spaces collapsed, line breaks replaced, then
// trimmed.
std::string FiltrarTextoXml(bool removerEspacos, std::string texto, bool removerAcentos,
                            bool substituirQuebrasLinha, std::string_view quebraDeLinha) {
    if (removerAcentos)
        texto = TiraAcentos(texto);
    if (removerEspacos)
        while (texto.find("  ") != std::string::npos)
            texto = FastStringReplace(texto, "  ", " ", rfReplaceAll);
    if (substituirQuebrasLinha)
        texto = ChangeLineBreak(texto, quebraDeLinha);
    return Trim(texto);
}

}  // namespace nfe::xml
