// Generated NF-e files for the import's larger tests and its benchmark: note
// number n of an issuer gets its own 44-digit access key, a layout 4.00 bare NFe
// with the given number of items, and is written as its own file.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace nfe::test {

// Access key of note n: state, year and month, issuer, model 55, series 1, the
// number, emission type, a code and a check digit of our own.
inline std::string ChaveGerada(int n, int emitente = 1) {
    char chave[64];
    std::snprintf(chave, sizeof chave, "3526021234567800%04d55001%09d1%08d%d", emitente % 10000, n, n, n % 10);
    return chave;
}

// Note n of an issuer as a bare NFe, issued on the day ("yyyy-mm-dd"), around
// the given det elements.
inline std::string NFeGeradaComItens(int n, const std::string& dia, const std::string& itens, int emitente = 1) {
    const std::string chave = ChaveGerada(n, emitente);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
           "<infNFe Id=\"NFe" + chave + "\" versao=\"4.00\"><ide><cUF>35</cUF><natOp>Venda</natOp>"
           "<mod>55</mod><serie>1</serie><nNF>" + std::to_string(n) + "</nNF>"
           "<dhEmi>" + dia + "T10:00:00-03:00</dhEmi><tpNF>1</tpNF><tpAmb>1</tpAmb><tpEmis>1</tpEmis></ide>"
           "<emit><CNPJ>12345678000195</CNPJ><xNome>Emitente de Teste</xNome><enderEmit><xLgr>Rua A</xLgr>"
           "<nro>1</nro><cMun>3550308</cMun><UF>SP</UF></enderEmit><IE>111111111111</IE><CRT>3</CRT></emit>" +
           itens + "<total><ICMSTot><vNF>0.00</vNF></ICMSTot></total></infNFe></NFe>\n";
}

inline std::string NFeGerada(int n, int itens, int emitente = 1) {
    std::string dets;
    for (int i = 1; i <= itens; ++i) {
        const std::string valor = std::to_string(i) + ".25";
        dets += "<det nItem=\"" + std::to_string(i) + "\"><prod><cProd>P" + std::to_string(i) +
                "</cProd><xProd>Produto " + std::to_string(i) + "</xProd><NCM>87083010</NCM><CFOP>5102</CFOP>"
                "<qCom>1.0000</qCom><vProd>" + valor + "</vProd></prod></det>";
    }
    return NFeGeradaComItens(n, "2026-02-07", dets, emitente);
}

inline void GravarArquivo(const std::filesystem::path& caminho, const std::string& conteudo) {
    std::ofstream arquivo(caminho, std::ios::binary);
    arquivo << conteudo;
    if (!arquivo) throw std::runtime_error("cannot write " + caminho.string());
}

// Files nfe00001.xml ... of notes primeira, primeira+1, ... with itens items each.
inline void GerarPasta(const std::filesystem::path& pasta, int arquivos, int itens, int primeira = 1,
                       int emitente = 1) {
    std::filesystem::create_directories(pasta);
    for (int i = 0; i < arquivos; ++i) {
        char nome[32];
        std::snprintf(nome, sizeof nome, "nfe%05d.xml", primeira + i);
        GravarArquivo(pasta / nome, NFeGerada(primeira + i, itens, emitente));
    }
}

}  // namespace nfe::test
