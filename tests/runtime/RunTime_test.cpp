/*
 * Checks how runtime::Currency keeps an amount as an integer count of ten-thousandths. Doubles are
 * rounded at the fourth decimal and read back as doubles. FromDouble throws EConvertError when the
 * scaled amount leaves the int64_t range or the input is NaN or infinite. The error message quotes
 * the caller's text, or the printed value when that text is empty.
 */
#include "RunTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using runtime::Currency;

// 1.23456 scales to 12345.6 and rounds to 12346. -1.23455 scales to -12345.5 and ends at -12346.
// Going back, 15000 divided by 10000 gives 1.5.
TEST(Currency, RoundsToFourDecimals) {
    EXPECT_EQ(runtime::Currency::FromDouble(1.23456).Scaled, 12346);
    EXPECT_EQ(runtime::Currency::FromDouble(-1.23455).Scaled, -12346);
    EXPECT_DOUBLE_EQ(runtime::Currency::FromScaled(15000).ToDouble(), 1.5);
}

// Up to the ends of the range every amount keeps its last digit; past them,
// and for NaN and the infinities, the conversion fails instead of wrapping.
TEST(Currency, AmountsBeyondTheRangeRaiseWithTheirText) {
    struct Dentro {
        double Valor;
        std::int64_t Escalado;
    };
    // Each pair is an input and the Scaled value it must yield. Half of the smallest step becomes
    // one unit on either side of zero.
    const Dentro dentro[] = {
        {0.00005, 1},
        {-0.00005, -1},
        {123456789.1234, 1234567891234},
        // The doubles next to the ends: 2^63 - 1024 and -2^63 once scaled.
        {922337203685477.5, 9223372036854774784},
        {-922337203685477.5, -9223372036854774784},
        {-922337203685477.625, std::numeric_limits<std::int64_t>::min()},
    };
    for (const Dentro& d : dentro) EXPECT_EQ(Currency::FromDouble(d.Valor, "x").Scaled, d.Escalado) << d.Valor;

    struct Fora {
        double Valor;
        const char* Texto;
        const char* Mensagem;
    };
    constexpr double infinito = std::numeric_limits<double>::infinity();
    // Each row gives the input, the text passed with it, and the expected message. Where the text
    // is empty, the message shows the value printed instead, such as "-922337203685478", "nan" or
    // "inf".
    const Fora fora[] = {
        {1e15, "1e15", "Invalid currency: \"1e15\""},
        {1e20, "99999999999999999999", "Invalid currency: \"99999999999999999999\""},
        {-1e20, "-1e20", "Invalid currency: \"-1e20\""},
        {922337203685477.625, "922337203685477.625", "Invalid currency: \"922337203685477.625\""},
        {-922337203685477.75, "", "Invalid currency: \"-922337203685478\""},
        {std::numeric_limits<double>::quiet_NaN(), "", "Invalid currency: \"nan\""},
        {infinito, "", "Invalid currency: \"inf\""},
        {-infinito, "", "Invalid currency: \"-inf\""},
    };
    for (const Fora& f : fora) {
        try {
            Currency::FromDouble(f.Valor, f.Texto);
            // Reached only when FromDouble returned instead of throwing.
            ADD_FAILURE() << f.Mensagem << " was stored";
        } catch (const runtime::EConvertError& e) {
            EXPECT_EQ(e.Message(), f.Mensagem);
        }
    }
}
