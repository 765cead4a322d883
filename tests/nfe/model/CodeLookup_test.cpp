/*
 * Exercises the three lookups over an ordinal code table: strict reading that raises on no match,
 * tolerant reading that reports the match through ok, and lenient writing of a member's code.
 */
#include "CodeLookup.h"

#include <gtest/gtest.h>

#include <array>

using namespace nfe::model;
using namespace std::string_view_literals;

namespace {
enum TCor : std::uint8_t { corNenhuma, corAzul, corVerde };
// "A" appears twice, so the first-match rule of reading shows: corVerde is never read back.
constexpr std::array CodigosCor{""sv, "A"sv, "A"sv};
constexpr auto TabCor = TabelaOrdinal<TCor>(CodigosCor);
}  // namespace

TEST(StrictCodeToMember, ExactMatchFirstWinsOtherwiseRaisesNamingTheType) {
    EXPECT_EQ(StrictCodeToMember(TabCor, "A", "TCor"), corAzul);
    EXPECT_EQ(StrictCodeToMember(TabCor, "", "TCor"), corNenhuma);
    // Matching is exact: letter case, a leading blank or an unknown code each raise, with the type
    // name the caller passed.
    for (const char* rejeitado : {"a", " A", "B"}) {
        try {
            StrictCodeToMember(TabCor, rejeitado, "TCor");
            FAIL() << rejeitado;
        } catch (const EDFeException& e) {
            EXPECT_EQ(e.Message(), std::string("Valor string inválido para TCor: ") + rejeitado);
        }
    }
}

TEST(TryCodeToMember, ReportsMatchWithoutRaising) {
    bool ok = false;
    EXPECT_EQ(TryCodeToMember(TabCor, "A", ok), corAzul);
    EXPECT_TRUE(ok);
    TryCodeToMember(TabCor, "a", ok);
    EXPECT_FALSE(ok);
}

TEST(LenientMemberToCode, LaterPositionWins) {
    // corAzul sits at two positions, so writing picks the later code "9"; a member at no position
    // writes empty text.
    constexpr std::array codigos{"1"sv, "2"sv, "9"sv};
    constexpr std::array valores{corAzul, corVerde, corAzul};
    EXPECT_EQ(LenientMemberToCode(Tabela(codigos, valores), corAzul), "9");
    EXPECT_EQ(LenientMemberToCode(Tabela(codigos, valores), corNenhuma), "");
}
