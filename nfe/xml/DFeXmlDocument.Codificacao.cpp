// The reading of a text in the encoding its opening declaration names, by one
// rule on every road to the parser: the names accepted and their standard
// names, the table of what each byte of an encoding reads as, and the text
// read through it into UTF-8 and headed by the UTF-8 declaration.
#include "DFeXmlDocument.Erros.h"

#include "UtilXmlTexto.h"

#include <libxml/encoding.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace nfe::xml {

using namespace erros;

namespace {

// A converter libxml2 hands out; the ones it opens through iconv are the
// caller's to close.
struct ConversorDeleter {
    void operator()(xmlCharEncodingHandlerPtr conversor) const { xmlCharEncCloseFunc(conversor); }
};

const std::string MensagemCodificacao = "Codificação de XML não aceita: ";
const char* const MensagemBytes = " (o texto tem bytes que ela não codifica)";

// The encoding libxml2 picks from a text's first bytes before any
// declaration, where its markup is not written in ASCII bytes; nullptr
// elsewhere.
const char* AssinaturaDeCodificacao(std::string_view texto) {
    const auto inicio = [&texto](std::initializer_list<unsigned char> bytes) {
        return texto.size() >= bytes.size() &&
               std::equal(bytes.begin(), bytes.end(), texto.begin(),
                          [](unsigned char b, char c) { return b == static_cast<unsigned char>(c); });
    };
    if (inicio({0, 0, 0, 0x3C}) || inicio({0x3C, 0, 0, 0}) || inicio({0, 0, 0x3C, 0}) || inicio({0, 0x3C, 0, 0}) ||
        inicio({0, 0, 0xFE, 0xFF}) || inicio({0xFF, 0xFE, 0, 0}))
        return "UCS-4";
    if (inicio({0xFE, 0xFF}) || inicio({0xFF, 0xFE}) || inicio({0x3C, 0, 0x3F, 0}) || inicio({0, 0x3C, 0, 0x3F}))
        return "UTF-16";
    if (inicio({0x4C, 0x6F, 0xA7, 0x94}))
        return "EBCDIC";
    return nullptr;
}

// The standard name of an encoding a declaration names (lower-cased) whose
// markup is written in ASCII bytes, so that every spelling of one encoding
// reads through one converter: libxml2 itself would hand some spellings to
// ICU, whose converter takes a byte it cannot read and reports it only in a
// call's result. Empty for any other name.
std::string NomePadraoDaCodificacao(std::string_view nome) {
    if (nome == "utf-8" || nome == "utf8")
        return "UTF-8";
    if (nome == "us-ascii" || nome == "ascii")
        return "US-ASCII";
    if (nome == "latin1")
        return "ISO-8859-1";
    for (std::string_view prefixo : {"iso-8859-", "iso8859-", "iso_8859-"}) {
        if (!nome.starts_with(prefixo))
            continue;
        const std::string_view numero = nome.substr(prefixo.size());
        int n = 0;
        const auto [fim, erro] = std::from_chars(numero.data(), numero.data() + numero.size(), n);
        if (numero.empty() || numero.size() > 2 || erro != std::errc() ||
            fim != numero.data() + numero.size() || n < 1 || n > 16)
            return {};
        return "ISO-8859-" + std::to_string(n);
    }
    for (std::string_view prefixo : {"windows-125", "cp125"})
        if (nome.starts_with(prefixo) && nome.size() == prefixo.size() + 1 && nome.back() >= '0' && nome.back() <= '8')
            return "WINDOWS-125" + std::string(1, nome.back());
    return {};
}

// What each byte of a single-byte encoding reads as, in UTF-8; a count of 0
// for a byte that is no character of it.
struct TLeituraDeByte {
    std::array<char, 7> Bytes{};
    std::uint8_t Tamanho = 0;
};
using TTabelaCodificacao = std::array<TLeituraDeByte, 256>;

// The table of an encoding by libxml2's converter for its standard name, or
// nothing when libxml2 has none or it does not read each ASCII byte as itself
// (the markup would not be what the bound and the cutting read). Each byte is
// converted on its own and followed by a blank, which makes a converter that
// holds a letter back, to compose it with a mark that may follow, give it
// out; a byte is a character only when the call took every byte, gave the
// blank last and something before it, and reported no error. So a byte of
// windows-1255 or windows-1258 reads as its own character, a combining mark
// after a letter too.
std::optional<TTabelaCodificacao> LerTabela(const std::string& nomePadrao) {
    ColetorErros coletor;  // libxml2 reports each byte it cannot convert on stderr
    DesvioErros desvio(coletor);
    const std::unique_ptr<xmlCharEncodingHandler, ConversorDeleter> conversor(
        xmlFindCharEncodingHandler(nomePadrao.c_str()));
    if (!conversor)
        return std::nullopt;
    XmlBufferPtr entrada(xmlBufferCreateSize(256));
    XmlBufferPtr saida(xmlBufferCreateSize(1024));
    if (!entrada || !saida)
        throw std::bad_alloc();
    const auto converter = [&](std::string_view bytes) -> std::optional<std::string_view> {
        xmlBufferEmpty(entrada.get());
        xmlBufferEmpty(saida.get());
        if (xmlBufferAdd(entrada.get(), reinterpret_cast<const xmlChar*>(bytes.data()), static_cast<int>(bytes.size())) ||
            xmlBufferAdd(entrada.get(), reinterpret_cast<const xmlChar*>(" "), 1))
            throw std::bad_alloc();
        const int resultado = xmlCharEncInFunc(conversor.get(), saida.get(), entrada.get());
        const std::string_view lido(reinterpret_cast<const char*>(xmlBufferContent(saida.get())),
                                    static_cast<std::size_t>(xmlBufferLength(saida.get())));
        if (resultado < 0 || xmlBufferLength(entrada.get()) != 0 || lido.size() < 2 || lido.back() != ' ')
            return std::nullopt;
        return lido.substr(0, lido.size() - 1);
    };
    std::string ascii(128, '\0');
    for (std::size_t b = 0; b < ascii.size(); ++b)
        ascii[b] = static_cast<char>(b);
    if (converter(ascii) != std::optional<std::string_view>(ascii))
        return std::nullopt;
    TTabelaCodificacao tabela;
    for (std::size_t b = 0; b < 128; ++b)
        tabela[b] = {{static_cast<char>(b)}, 1};
    for (std::size_t b = 128; b < tabela.size(); ++b) {
        const char byte = static_cast<char>(b);
        const std::optional<std::string_view> lido = converter(std::string_view(&byte, 1));
        // A converter's replacement character stands for a byte it could not read.
        if (!lido || lido->size() > tabela[b].Bytes.size() || *lido == "\xEF\xBF\xBD")
            continue;
        std::copy(lido->begin(), lido->end(), tabela[b].Bytes.begin());
        tabela[b].Tamanho = static_cast<std::uint8_t>(lido->size());
    }
    return tabela;
}

// The table of the encoding of that standard name, read once per process; null
// when there is none (LerTabela).
const TTabelaCodificacao* TabelaDe(const std::string& nomePadrao) {
    static std::mutex guarda;
    static std::map<std::string, std::optional<TTabelaCodificacao>, std::less<>> tabelas;
    const std::lock_guard<std::mutex> trava(guarda);
    auto achada = tabelas.find(nomePadrao);
    if (achada == tabelas.end())
        achada = tabelas.emplace(nomePadrao, LerTabela(nomePadrao)).first;
    return achada->second ? &*achada->second : nullptr;
}

// Appends the bytes read through the table to `destino`, sized once: the bytes
// are first read for their lengths, so a byte that is no character of the
// encoding is found before anything is written. False for such a byte, with
// `destino` unchanged.
bool LerPelaTabela(const TTabelaCodificacao& tabela, std::string_view bytes, std::string& destino) {
    std::size_t tamanho = 0;
    for (const char c : bytes) {
        const std::uint8_t t = tabela[static_cast<unsigned char>(c)].Tamanho;
        if (t == 0)
            return false;
        tamanho += t;
    }
    if (tamanho > static_cast<std::size_t>(std::numeric_limits<int>::max()) - destino.size())
        LancarErro("Documento XML grande demais.");
    const std::size_t inicio = destino.size();
    destino.resize(inicio + tamanho);
    char* p = destino.data() + inicio;
    for (const char c : bytes) {
        const TLeituraDeByte& leitura = tabela[static_cast<unsigned char>(c)];
        if (leitura.Tamanho == 1) {
            *p++ = leitura.Bytes[0];
        } else {
            std::memcpy(p, leitura.Bytes.data(), leitura.Tamanho);
            p += leitura.Tamanho;
        }
    }
    return true;
}

// The refusal of an encoding a declaration names (lower-cased).
std::string MensagemRecusa(const std::string& nome) {
    return MensagemCodificacao + (nome.empty() ? std::string("\"\"") : runtime::MessageQuote(nome));
}

// The standard name of the encoding a declaration puts in force, read by the
// roads' one rule: UTF-8 where it names none, or where a UTF-8 byte-order mark
// stands before it and it names one accepted; a name not accepted, or one
// libxml2 has no converter for, refuses the text. The encoding's table when
// its text is to be converted, null for UTF-8.
std::string CodificacaoEmVigor(const std::optional<std::string>& nome, bool comMarca,
                               const TTabelaCodificacao*& tabela) {
    tabela = nullptr;
    if (!nome)
        return "UTF-8";
    std::string padrao = NomePadraoDaCodificacao(*nome);
    if (padrao.empty())
        throw EDFeXmlException(MensagemRecusa(*nome));
    if (padrao == "UTF-8")
        return padrao;
    tabela = TabelaDe(padrao);
    if (!tabela)
        throw EDFeXmlException(MensagemRecusa(*nome));
    // A byte-order mark makes the text UTF-8 whatever it declares.
    if (comMarca) {
        tabela = nullptr;
        return "UTF-8";
    }
    return padrao;
}

// A text as TextoXmlEmUtf8 reads it. Inteiro is the whole text as the parser
// takes it, where that costs no copy: the text past a byte-order mark when it
// opens with CUTF8DeclaracaoXML, or `convertido` when its encoding was
// converted; empty elsewhere.
struct TLeitura : TTextoXmlLido {
    std::string_view Inteiro;
};

TLeitura Ler(std::string_view texto, std::string& convertido) {
    using nfe::model::CUTF8DeclaracaoXML;
    TLeitura lido;
    lido.Codificacao = "UTF-8";
    const bool comMarca = nfe::model::IniciaComBOMUTF8(texto);
    const std::string_view semMarca = comMarca ? texto.substr(nfe::model::CUTF8BOM.size()) : texto;
    // The declaration every road heads its texts with: nothing of it to read.
    if (semMarca.starts_with(CUTF8DeclaracaoXML)) {
        lido.Corpo = semMarca.substr(CUTF8DeclaracaoXML.size());
        lido.Inteiro = semMarca;
        return lido;
    }
    const std::string_view declaracao = nfe::model::DeclaracaoXMLInicial(semMarca);
    if (declaracao.empty()) {
        if (const char* assinatura = AssinaturaDeCodificacao(texto))
            throw EDFeXmlException(MensagemCodificacao + assinatura);
        lido.Corpo = semMarca;
        return lido;
    }
    if (nfe::model::DeclaracaoXMLMalformada(declaracao))
        throw EDFeXmlException(MensagemDeclaracaoMalformada());
    const std::size_t inicio = static_cast<std::size_t>(declaracao.data() - semMarca.data());
    lido.Antes = semMarca.substr(0, inicio);
    lido.Corpo = semMarca.substr(inicio + declaracao.size());
    const std::optional<std::string> nome = nfe::model::CodificacaoDaDeclaracaoXML(declaracao);
    const TTabelaCodificacao* tabela = nullptr;
    lido.Codificacao = CodificacaoEmVigor(nome, comMarca, tabela);
    if (!tabela)
        return lido;
    std::string lidoEmUtf8;
    lidoEmUtf8.reserve(CUTF8DeclaracaoXML.size() + lido.Antes.size());
    lidoEmUtf8.append(CUTF8DeclaracaoXML).append(lido.Antes);
    if (!LerPelaTabela(*tabela, lido.Corpo, lidoEmUtf8))
        throw EDFeXmlException(MensagemRecusa(*nome) + MensagemBytes);
    convertido = std::move(lidoEmUtf8);
    lido.Inteiro = convertido;
    lido.Corpo = lido.Inteiro.substr(CUTF8DeclaracaoXML.size() + lido.Antes.size());
    return lido;
}

}  // namespace

std::string MensagemDeclaracaoMalformada() {
    return "Declaração XML malformada: falta o \"?>\" que a encerra antes de qualquer \"<\" ou \">\"";
}

TTextoXmlLido LerTextoXml(std::string_view texto, std::string& convertido) { return Ler(texto, convertido); }

std::string_view TextoXmlEmUtf8(std::string_view texto, std::string& convertido) {
    return Ler(texto, convertido).Corpo;
}

std::string CodificacaoEmVigorDaDeclaracao(std::string_view declaracao, bool comMarca) {
    const TTabelaCodificacao* tabela = nullptr;
    return CodificacaoEmVigor(nfe::model::CodificacaoDaDeclaracaoXML(declaracao), comMarca, tabela);
}

std::string MarcaUtf8LidaEm(const std::string& codificacao) {
    const std::string marca(nfe::model::CUTF8BOM);
    if (codificacao == "UTF-8")
        return marca;
    std::string lida;
    const TTabelaCodificacao* tabela = TabelaDe(codificacao);
    if (!tabela || !LerPelaTabela(*tabela, marca, lida))
        return {};
    return lida;
}

std::string MensagemCodificacaoNaoAceita(std::string_view descricao) {
    return MensagemCodificacao + std::string(descricao);
}

std::string_view TextoXmlUtf8Declarado(std::string_view texto, std::string& convertido) {
    const TLeitura lido = Ler(texto, convertido);
    if (!lido.Inteiro.empty())
        return lido.Inteiro;
    std::string inteiro;
    inteiro.reserve(nfe::model::CUTF8DeclaracaoXML.size() + lido.Antes.size() + lido.Corpo.size());
    inteiro.append(nfe::model::CUTF8DeclaracaoXML).append(lido.Antes).append(lido.Corpo);
    convertido = std::move(inteiro);
    return convertido;
}

}  // namespace nfe::xml
