/*
 * Tests the number parsing and formatting helpers, state codes, version comparison and StrCrypt.
 * The parameterised tests run once under each decimal separator of the shared format settings.
 * They show that parsing depends on the last mark in the text, whatever the settings, while the
 * error message uses the settings' separator. Two tests force the parser down its fast path and
 * its general path and compare the results bit for bit.
 */
#include "DecimalSeparatorFixture.h"
#include "RunTime.h"
#include "UtilGeral.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>

using namespace nfe::model;

class UtilGeralNumbers : public DecimalSeparatorTest {};
// Instantiates each TEST_P below under both separators. GetParam gives the one in force.
NFE_BOTH_DECIMAL_SEPARATORS(UtilGeralNumbers);

// The last '.' or ',' is the decimal mark and earlier marks are dropped, so "1.234.567" reads as
// 1234.567. Surrounding blanks, tabs and newlines are trimmed, and a trailing mark is allowed.
TEST_P(UtilGeralNumbers, TextoParaDecimalTakesTheLastMarkAsDecimal) {
    struct { const char* text; double value; } cases[] = {
        {" 1.234,56 ", 1234.56}, {"1,234.56", 1234.56}, {"1234.56", 1234.56}, {"1234,56", 1234.56},
        {"1.234.567", 1234.567}, {"-0,5", -0.5},       {"10", 10.0},          {"\t7.\n", 7.0},
    };
    for (auto c : cases) EXPECT_DOUBLE_EQ(TextoParaDecimal(c.text), c.value) << c.text;
    // The message shows the normalised text, its one mark the settings' separator.
    for (auto [text, normalised] : {std::pair{"abc", "abc"}, {"", ""}, {" 1.2x ", "1.2x"}, {"1.a,3", "1a,3"}}) {
        std::string expected = normalised;
        // Builds the expected text: "1.a,3" is trimmed and loses its earlier marks, giving "1a,3".
        // Under '.' its remaining mark is then shown as "1a.3".
        for (char& ch : expected)
            if (ch == ',' || ch == '.') ch = GetParam();
        try {
            TextoParaDecimal(text);
            ADD_FAILURE() << text;
        } catch (const runtime::EConvertError& e) {
            EXPECT_EQ(e.Message(), "\"" + expected + "\" is an invalid float") << text;
        }
    }
}

// Plain values of up to 15 digits are converted directly; the value must be the
// very double the general road gives (a leading "+" sends a text there) for
// every length, both marks and both signs.
TEST_P(UtilGeralNumbers, PlainValuesReadToTheLastBitAsTheGeneralRoadDoes) {
    // A fixed seed makes any failing value reproducible.
    std::mt19937_64 rng(20261215);
    // Lengths 1 to 17 cover both sides of the 15-digit limit of the direct path.
    for (int digitos = 1; digitos <= 17; ++digitos)
        for (int n = 0; n < 300; ++n) {
            std::string valor;
            for (int d = 0; d < digitos; ++d) valor += static_cast<char>('0' + rng() % 10);
            // The mark may land anywhere, including before the first digit or after the last.
            valor.insert(rng() % (valor.size() + 1), 1, n % 2 ? ',' : '.');
            const bool negativo = n % 5 == 0;
            const double direto = TextoParaDecimal((negativo ? "-" : "") + valor);
            double geral = TextoParaDecimal("+" + valor);
            if (negativo) geral = -geral;
            // The bit patterns are compared, so even a difference of one unit in the last place
            // fails, which EXPECT_DOUBLE_EQ would let pass.
            EXPECT_EQ(std::memcmp(&direto, &geral, sizeof direto), 0) << valor << " " << direto << " " << geral;
        }
}

TEST_P(UtilGeralNumbers, DefaultAndImpliedDecimals) {
    // The default is returned for an empty or unreadable text.
    EXPECT_EQ(TextoParaDecimalDef("", 0), 0);
    EXPECT_EQ(TextoParaDecimalDef("x", 0), 0);
    EXPECT_EQ(TextoParaDecimalDef("x", 2.5), 2.5);
    EXPECT_DOUBLE_EQ(TextoParaDecimalDef("3,25", 0), 3.25);
    // The digits are divided by 10 to the given power: "12345" with 2 gives 123.45, and "5" with 2
    // gives 0.05.
    EXPECT_DOUBLE_EQ(TextoParaDecimalImplicito("12345", 2), 123.45);
    EXPECT_DOUBLE_EQ(TextoParaDecimalImplicito("5", 2), 0.05);
    EXPECT_DOUBLE_EQ(TextoParaDecimalImplicito("5", 0), 5.0);
    // Unlike the Def variant, unreadable text throws instead of falling back.
    EXPECT_THROW(TextoParaDecimalImplicito("1a", 1), runtime::EConvertError);
}

TEST_P(UtilGeralNumbers, FormattingIsBrazilianOrAsAsked) {
    // The leading ',' asks for thousands grouping, and false drops it.
    EXPECT_EQ(FloatMask(), ",0.00");
    EXPECT_EQ(FloatMask(3, false), "0.000");
    EXPECT_EQ(FloatMask(0), "0");
    // FormatFloatBr writes '.' for thousands and ',' for decimals under both settings.
    EXPECT_EQ(FormatFloatBr(1234567.891), "1.234.567,89");
    EXPECT_EQ(FormatFloatBr(-0.5, "0.000"), "-0,500");
    // Only the decimals needed are written, and the second argument picks the mark.
    EXPECT_EQ(FloatToString(1234.5), "1234.5");
    EXPECT_EQ(FloatToString(1234.5, ','), "1234,5");
    // The grouping of the mask does not reach the output.
    EXPECT_EQ(FloatToString(1234567.5, '.', ",0.00"), "1234567.50");
    EXPECT_EQ(IntToStrZero(7, 3), "007");
    // A number longer than the width is cut to its first digits, not widened.
    EXPECT_EQ(IntToStrZero(12345, 3), "123");
}

TEST(UtilGeral, EmptinessTests) {
    EXPECT_TRUE(TextoVazio(""));
    // Only the zero-length text is empty: a blank counts as filled.
    EXPECT_FALSE(TextoVazio(" "));
    EXPECT_TRUE(TextoPreenchido(" "));
    EXPECT_TRUE(ValorZerado(0));
    EXPECT_TRUE(ValorNaoZerado(-1));
}

TEST(UtilGeral, StateCodes) {
    EXPECT_EQ(CodigoUFparaUF(35), "SP");
    EXPECT_EQ(CodigoUFparaUF(12), "AC");
    EXPECT_EQ(CodigoUFparaUF(17), "TO");
    EXPECT_EQ(CodigoUFparaUF(53), "DF");
    // Codes 90 and 91 also map to "DF". Unknown codes give "".
    EXPECT_EQ(CodigoUFparaUF(90), "DF");
    EXPECT_EQ(CodigoUFparaUF(91), "DF");
    EXPECT_EQ(CodigoUFparaUF(99), "");
    EXPECT_EQ(CodigoUFparaUF(1), "");
    EXPECT_EQ(UFparaCodigoUF("SP"), 35);
    EXPECT_EQ(UFparaCodigoUF("DF"), 53);
    // The lookup is case-sensitive and needs exactly two letters. Anything else gives 0.
    EXPECT_EQ(UFparaCodigoUF("sp"), 0);
    EXPECT_EQ(UFparaCodigoUF("S"), 0);
    EXPECT_EQ(UFparaCodigoUF(""), 0);
}

TEST(UtilGeral, CompararVersoes) {
    // Parts are compared as numbers, so 10 beats 9. Blanks are trimmed, and an extra part makes a
    // version greater.
    EXPECT_GT(CompararVersoes("1.10", "1.9", '.'), 0);
    EXPECT_LT(CompararVersoes("3.10", "4.00", '.'), 0);
    EXPECT_EQ(CompararVersoes(" 4.00 ", "4.00", '.'), 0);
    EXPECT_GT(CompararVersoes("4.00.1", "4.00", '.'), 0);
    EXPECT_LT(CompararVersoes("1.2", "1.2.1", '.'), 0);
    // The result is a magnitude, not just a sign: for "2.1" against "1.2" it is 9.
    EXPECT_DOUBLE_EQ(CompararVersoes("2.1", "1.2", '.'), 10 - 1);
    EXPECT_GT(CompararVersoes("1-b", "1-a", '-'), 0);
}

TEST(UtilGeral, StrCryptIsItsOwnInverseAndAvoidsZeroBytes) {
    std::string scrambled = StrCrypt("segredo", "k3y");
    EXPECT_NE(scrambled, "segredo");
    EXPECT_EQ(scrambled.find('\0'), std::string::npos);
    // Applying StrCrypt again with the same key restores the text.
    EXPECT_EQ(StrCrypt(scrambled, "k3y"), "segredo");
    // A byte equal to its key byte is left as it is. An empty key or an empty text changes
    // nothing.
    EXPECT_EQ(StrCrypt("aaa", "a"), "aaa");
    EXPECT_EQ(StrCrypt("abc", ""), "abc");
    EXPECT_EQ(StrCrypt("", "k"), "");
}

// Values longer than the conversion's stack buffer take the heap and must read the same.
TEST_P(UtilGeralNumbers, LongTextsConvertLikeShortOnes) {
    // 80 zeros push the text past the stack buffer.
    const std::string zeros(80, '0');
    EXPECT_DOUBLE_EQ(TextoParaDecimal(zeros + "1.234.567,5"), 1234567.5);
    EXPECT_DOUBLE_EQ(TextoParaDecimal("  12.5" + zeros + "  "), 12.5);
    double v = 0;
    EXPECT_TRUE(runtime::TryStrToFloat(zeros + "42", v));
    EXPECT_DOUBLE_EQ(v, 42);
    EXPECT_FALSE(runtime::TryStrToFloat(zeros + "4x2", v));
}
