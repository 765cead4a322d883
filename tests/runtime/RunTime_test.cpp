#include "RunTime.h"

#include <gtest/gtest.h>

using runtime::Currency;

TEST(Currency, RoundsToFourDecimals) {
    EXPECT_EQ(runtime::Currency::FromDouble(1.23456).Scaled, 12346);
    EXPECT_EQ(runtime::Currency::FromDouble(-1.23455).Scaled, -12346);
    EXPECT_DOUBLE_EQ(runtime::Currency::FromScaled(15000).ToDouble(), 1.5);
}
