// A byte a download damaged inside a value leaves the markup whole, so libxml2
// accepts the file; the typed reading must then refuse the value rather than
// store another one.
#include "NFeNotasFiscais.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

using namespace nfe::xml;

namespace {

std::string LerFixture(const std::string& caminho) {
    std::ifstream arquivo(std::string(NFE_FIXTURE_DIR) + "/" + caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>()};
}

// What the layout says of each element of the fixture that holds a digit:
// the numbers and dates its reading must refuse when a digit became a letter.
// Every other such element is a text or a code, which the reading keeps or
// converts as today.
const std::set<std::string> Inteiros = {"cUF", "cNF", "mod", "serie", "nNF", "cMunFG", "cDV",
                                        "cMun", "CEP", "cPais", "qVol", "cStat"};
const std::set<std::string> Decimais = {
    "qCom",   "vUnCom",  "vProd",   "qTrib",   "vUnTrib",    "qLote",     "vTotTrib", "vFrete", "vDesc",
    "vBC",    "pICMS",   "vICMS",   "pMVAST",  "vBCST",      "pICMSST",   "vICMSST",  "vBCFCPST", "pFCPST",
    "vFCPST", "pIPI",    "vIPI",    "pPIS",    "vPIS",       "pCOFINS",   "vCOFINS",  "vICMSDeson", "vFCP",
    "vST",    "vFCPSTRet", "vSeg",  "vII",     "vIPIDevol",  "vOutro",    "vNF",      "pesoL",  "pesoB",
    "vOrig",  "vLiq",    "vDup",    "vPag",    "vTroco"};
const std::set<std::string> Datas = {"dhEmi", "dhSaiEnt", "dFab", "dVal", "dVenc", "dhRecbto"};
// A code the layout's strict table refuses with its own message.
const std::set<std::string> CodigosEstritos = {"indPag"};

}  // namespace

TEST(ValorDanificado, ANumberOrDateThatLostADigitToALetterIsRefusedQuotedAsWrittenAndTheRestLoads) {
    const std::string real = LerFixture("reader/nfeproc_400.xml");
    TNFeComponente componente;
    TNotasFiscais& notas = componente.NotasFiscais();
    ASSERT_TRUE(notas.CarregarTexto(real));
    ASSERT_EQ(notas.Count(), 1);

    const std::regex folha(R"(<(\w+)(\s[^>]*)?>([^<]*[0-9][^<]*)</\1>)");
    int refusadas = 0, lidas = 0;
    std::set<std::string> vistas;
    for (auto it = std::sregex_iterator(real.begin(), real.end(), folha); it != std::sregex_iterator(); ++it) {
        const std::string tag = (*it)[1];
        const std::string texto = (*it)[3];
        const std::size_t digito = texto.find_first_of("0123456789");
        std::string danificado = texto;
        danificado[digito] = 'x';
        std::string damaged = real;
        damaged.replace(static_cast<std::size_t>(it->position(3)), texto.size(), danificado);
        vistas.insert(tag);

        std::string esperado;
        if (Inteiros.contains(tag)) esperado = tag + ": \"" + danificado + "\" is an invalid integer";
        if (Decimais.contains(tag)) esperado = tag + ": \"" + danificado + "\" is an invalid float";
        if (Datas.contains(tag)) esperado = tag + ": \"" + danificado + "\" is an invalid date";
        const std::string caso = tag + " " + texto + " -> " + danificado;
        notas.Limpar();
        try {
            notas.CarregarTexto(damaged);
            EXPECT_TRUE(esperado.empty() && !CodigosEstritos.contains(tag)) << caso << ": loaded";
            EXPECT_EQ(notas.Count(), 1) << caso;
            ++lidas;
        } catch (const runtime::Exception& e) {
            if (CodigosEstritos.contains(tag))
                EXPECT_TRUE(e.Message().starts_with("Valor string inválido para ")) << caso << ": " << e.Message();
            else
                EXPECT_EQ(e.Message(), esperado.empty() ? "(loads)" : esperado) << caso;
            ++refusadas;
        }
    }
    // Every kind listed is met in the fixture, so none of the sets is stale.
    for (const auto* conjunto : {&Inteiros, &Decimais, &Datas, &CodigosEstritos})
        for (const std::string& tag : *conjunto) EXPECT_TRUE(vistas.contains(tag)) << tag;
    EXPECT_GT(refusadas, 100);
    EXPECT_GT(lidas, 50);
}

// A text that still reads as its kind loads as before: blanks around it, either
// decimal mark, leading zeros, and the empty field that reads 0.
TEST(ValorDanificado, WhatStillReadsAsItsKindLoadsAsBefore) {
    const std::string real = LerFixture("import/formas/nfe.xml");
    auto com = [&](const std::string& de, const std::string& para) {
        std::string t = real;
        const std::size_t p = t.find(de);
        EXPECT_NE(p, std::string::npos) << de;
        return p == std::string::npos ? t : t.replace(p, de.size(), para);
    };
    struct Caso {
        std::string texto;
        std::int64_t vProdEscalado;
        int nNF;
    };
    const Caso casos[] = {
        {real, 12345600, 1001},
        {com("<vProd>1234.56</vProd>", "<vProd> 1.234,56 </vProd>"), 12345600, 1001},
        {com("<vProd>1234.56</vProd>", "<vProd>12,5</vProd>"), 125000, 1001},
        {com("<vProd>1234.56</vProd>", "<vProd></vProd>"), 0, 1001},
        {com("<nNF>1001</nNF>", "<nNF>\n 0001001 </nNF>"), 12345600, 1001},
        {com("<nNF>1001</nNF>", "<nNF/>"), 12345600, 0},
    };
    TNFeComponente componente;
    TNotasFiscais& notas = componente.NotasFiscais();
    for (const Caso& c : casos) {
        notas.Limpar();
        ASSERT_TRUE(notas.CarregarTexto(c.texto));
        const nfe::model::TNFe& nfe = notas.ObterItem(0).NFe;
        EXPECT_EQ(nfe.det.ObterItem(0).prod.vProd.Scaled, c.vProdEscalado);
        EXPECT_EQ(nfe.ide.nNF, c.nNF);
    }
}
