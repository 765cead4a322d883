// Checks shared by the code-conversion tests: the expected pairs are written out
// here from the layout, independently of the tables under test.
#pragma once

#include "DFeException.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace codes_test {

template <class E>
struct Par {
    E membro;
    std::string codigo;
};

// Members numbered from 0 with the given codes.
template <class E>
std::vector<Par<E>> Em(std::initializer_list<const char*> codigos) {
    std::vector<Par<E>> pares;
    int i = 0;
    for (const char* c : codigos) pares.push_back({static_cast<E>(i++), c});
    return pares;
}

// Appends the next members for the numbers de..ate, coded with `formato`.
template <class E>
void Faixa(std::vector<Par<E>>& pares, int de, int ate, const char* formato) {
    for (int n = de; n <= ate; ++n) {
        char codigo[8];
        std::snprintf(codigo, sizeof codigo, formato, n);
        pares.push_back({static_cast<E>(pares.size()), codigo});
    }
}

// Each code reads back as its member with ok set.
template <class E, class DeCodigo>
void LeCadaCodigo(const std::vector<Par<E>>& pares, DeCodigo deCodigo) {
    for (const auto& p : pares) {
        bool ok = false;
        EXPECT_EQ(int(deCodigo(ok, p.codigo)), int(p.membro)) << "code \"" << p.codigo << "\"";
        EXPECT_TRUE(ok) << "code \"" << p.codigo << "\"";
    }
}

// Each code reads back as its member through a conversion that raises on no match.
template <class E, class DeCodigo>
void LeCadaCodigoEstrito(const std::vector<Par<E>>& pares, DeCodigo deCodigo) {
    for (const auto& p : pares)
        EXPECT_EQ(int(deCodigo(p.codigo)), int(p.membro)) << "code \"" << p.codigo << "\"";
}

// Each member writes its code.
template <class E, class ParaCodigo>
void EscreveCadaMembro(const std::vector<Par<E>>& pares, ParaCodigo paraCodigo) {
    for (const auto& p : pares) EXPECT_EQ(paraCodigo(p.membro), p.codigo) << "member " << int(p.membro);
}

template <class E, class DeCodigo, class ParaCodigo>
void IdaEVolta(const std::vector<Par<E>>& pares, DeCodigo deCodigo, ParaCodigo paraCodigo) {
    LeCadaCodigo(pares, deCodigo);
    EscreveCadaMembro(pares, paraCodigo);
}

// For lenient defaults: pass `ok` to the conversion inside the call, e.g.
// padrao.Esperar("CRT 5", CodigoParaCRT(padrao.ok, "5"), crt3).
struct Padrao {
    bool ok = true;
    void Esperar(const char* caso, int obtido, int esperado) {
        EXPECT_EQ(obtido, esperado) << caso;
        EXPECT_FALSE(ok) << caso;
        ok = true;
    }
};

// The message of the EDFeException the call raises.
template <class F>
std::string MensagemDe(F&& conversao) {
    try {
        conversao();
    } catch (const nfe::model::EDFeException& e) {
        return e.Message();
    }
    return "(no exception)";
}

}  // namespace codes_test
