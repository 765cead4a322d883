// Typed reading of element text, and the small node-value routines every
// XML reader of the NF-e modules shares.
#pragma once

#include "DFeXmlDocument.h"
#include "RunTime.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace nfe::model {
class TSignature;
}

namespace nfe::xml {

// The kinds in which an element's text is read; every reader table names one per tag.
enum class TTipoValorXml : std::uint8_t {
    tvTexto,
    tvInteiro,
    tvInteiro64,
    tvData,
    tvDataHora,
    tvTextoNumerico,
    tvDecimal1,
    tvDecimal2,
    tvDecimal3,
    tvDecimal4,
    tvDecimal5,
    tvDecimal6,
    tvDecimal7,
    tvDecimal8,
    tvDecimal10,
    tvHora,
    tvData2,
    tvHoraCompacta,
    tvDataDiaMesAno,
    tvData3,
    tvBooleano,
    tvTexto2,
    tvTexto3,
    tvDataMesDiaAno,
    tvBooleano2,
    tvDataCompacta,
};

// The value LerValorTipado gives: a text, a 32- or 64-bit integer, a double, a
// date-time, a Boolean, or the "empty" that numeric and date kinds give for an
// empty text. Empty converts like 0 (0, the date 0, or the text "0").
class TValorTipado {
public:
    struct TVazio {
        friend bool operator==(TVazio, TVazio) = default;
    };
    struct TDataHora {
        runtime::TDateTime Valor = 0;
        friend bool operator==(TDataHora, TDataHora) = default;
    };
    using TConteudo =
        std::variant<TVazio, std::string, std::int32_t, std::int64_t, double, TDataHora, bool>;

    TValorTipado() = default;
    static TValorTipado Vazio() { return TValorTipado(TVazio{}); }
    static TValorTipado Texto(std::string v) { return TValorTipado(std::move(v)); }
    static TValorTipado Inteiro(std::int32_t v) { return TValorTipado(v); }
    static TValorTipado Inteiro64(std::int64_t v) { return TValorTipado(v); }
    static TValorTipado Decimal(double v) { return TValorTipado(v); }
    static TValorTipado DataHora(runtime::TDateTime v) { return TValorTipado(TDataHora{v}); }
    static TValorTipado Booleano(bool v) { return TValorTipado(v); }

    const TConteudo& Conteudo() const { return FConteudo; }
    bool EhVazio() const { return std::holds_alternative<TVazio>(FConteudo); }
    bool EhTexto() const { return std::holds_alternative<std::string>(FConteudo); }

    // Conversions to the caller's field type. A text converted to a number must
    // be a plain number, else EConvertError; numbers to text give their decimal
    // text ("0" for empty), Booleans "True"/"False".
    std::string ComoTexto() const&;
    // The same, moving a held text out instead of copying it.
    std::string ComoTexto() &&;
    std::int32_t ComoInteiro() const;
    std::int64_t ComoInteiro64() const;
    double ComoDecimal() const;
    runtime::TDateTime ComoDataHora() const;
    bool ComoBooleano() const;
    // A decimal rounded to four places (a reader's currency field takes its
    // value through LerCurrency, which names the element instead). A number
    // beyond the currency's range raises EConvertError "Invalid currency:" with
    // `origem`, the element text it was read from.
    runtime::Currency ComoCurrency(std::string_view origem = {}) const;

    friend bool operator==(const TValorTipado&, const TValorTipado&) = default;

private:
    explicit TValorTipado(TConteudo c) : FConteudo(std::move(c)) {}
    TConteudo FConteudo;
};

// The node's text trimmed as every kind reads it: in place when the tree holds
// it in one piece (then `montado` stays empty), else assembled into `montado`;
// empty for no node. The view lives as long as the tree or `montado`.
std::string_view TextoAparado(const TDFeXmlNode* node, std::string& montado);

// Raises EConvertError `campo: ` + `formato` with its "%s" the text quoted as
// runtime::MessageQuote quotes it: the refusal of a value that does not read as
// its kind, naming the field and quoting the text as the file writes it, so the
// user finds it in the file.
[[noreturn]] void RecusarValorDoCampo(std::string_view campo, std::string_view formato, std::string_view texto);

// The node's text read as the kind says; a missing node reads as an empty text,
// which gives the empty value (0 for the numeric and date kinds). A text the
// kind cannot hold raises EConvertError naming the element and quoting the
// trimmed text (cut as runtime::MessageQuote cuts it):
//   - integer kinds: digits only, within the type's range, else
//     `nNF: "474x8" is an invalid integer`;
//   - decimal kinds: a number with "." or "," as the decimal mark, earlier marks
//     read as thousands separators (" 12,50 ", "1.234,56"), else
//     `vProd: "19x99" is an invalid float`;
//   - date kinds `dhEmi: "2018-08-0xT10:00:00" is an invalid date`, time kinds
//     `hSaiEnt: "1x:20:30" is an invalid time`.
// Text and Boolean kinds never raise.
TValorTipado LerValorTipado(const TDFeXmlNode* node, TTipoValorXml tipo);

// The node read in a decimal kind, rounded to four places as a currency field
// takes it. An amount beyond the currency's range raises EConvertError naming
// the element and quoting its text: `vProd: Invalid currency: "1e20"`.
runtime::Currency LerCurrency(const TDFeXmlNode* node, TTipoValorXml tipo);

// The "CNPJ" child as text, or the "CPF" child when that is empty; empty for no node.
std::string LerCNPJCPFDoNo(const TDFeXmlNode* node);

// The attribute's value trimmed of characters up to 32; empty for no attribute.
std::string LerValorAtributo(const TDFeXmlAttribute* attribute);

// Fills the signature record from a Signature element; nothing happens for no node.
void LerAssinatura(const TDFeXmlNode* node, nfe::model::TSignature& signature);

// "True" when the text lower-cased is "true", else "False".
std::string NormalizarBooleano(std::string_view texto);

// Prepares a text for writing into XML.
std::string FiltrarTextoXml(bool removerEspacos, std::string texto, bool removerAcentos = true,
                            bool substituirQuebrasLinha = true,
                            std::string_view quebraDeLinha = ";");

}  // namespace nfe::xml
