#include <cstdint>
#include <string>
#include <string_view>

#include <QString>
#include <gtest/gtest.h>

#include "TabelaMonofasica.h"

namespace {

// FNV-1a over every entry written as "from|to|flag|cst_e|cst_s|law\n", fixed once
// from the agreed table: stored rows and reports depend on these exact bytes, so
// any change to a bound, a flag or a single character of a law shows up here.
std::uint64_t Impressao() {
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto mistura = [&](std::string_view s) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 0x100000001b3ull;
        }
    };
    for (const auto& r : app::TabelaMonofasica) {
        for (const char* campo : {r.NcmInicial, r.NcmFinal, r.Mono, r.CstE, r.CstS}) {
            mistura(campo);
            mistura("|");
        }
        mistura(r.Lei);
        mistura("\n");
    }
    return h;
}

TEST(TabelaMonofasica, HoldsTheAgreedEntriesByteForByte) {
    EXPECT_EQ(Impressao(), 0xc1ca2fb77be6d679ull);
}

TEST(TabelaMonofasica, KeepsTheTextsQuirks) {
    const auto& t = app::TabelaMonofasica;
    EXPECT_EQ(std::string(t[68].Lei).substr(0, 6), " Arts.");  // entry 69, L22: leading blank
    EXPECT_EQ(std::string(t[74].Lei).substr(0, 8), " Inciso ");  // entry 75, L28
    EXPECT_EQ(std::string(t[93].Lei).substr(0, 7), ">Inciso");   // entry 94, L31
    EXPECT_EQ(QString::fromUtf8(t[51].Lei).size(), 272);        // entry 52, L7: the longest
    for (const auto& r : t) {
        EXPECT_STREQ(r.CstE, "70");
        EXPECT_STREQ(r.CstS, "04");
        EXPECT_LE(std::string_view(r.NcmInicial), std::string_view(r.NcmFinal));
    }
}

}  // namespace
