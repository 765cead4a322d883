/*
 * Checks that Currency keeps amounts as integers scaled by 10,000, rounding away from zero.
 */
#include "RunTime.h"

#include <gtest/gtest.h>

using nfe::model::Currency;

TEST(Currency, RoundsToFourDecimals) {
    EXPECT_EQ(Currency::FromDouble(1.23456).Scaled, 12346);
    EXPECT_EQ(Currency::FromDouble(-1.23455).Scaled, -12346);
    EXPECT_DOUBLE_EQ(Currency::FromScaled(15000).ToDouble(), 1.5);
}
