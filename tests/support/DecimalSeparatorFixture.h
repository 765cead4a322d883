// Runs a test under "." and under "," as the user's decimal separator and
// restores the process-wide settings afterwards.
#pragma once

#include "RunTime.h"

#include <gtest/gtest.h>

class DecimalSeparatorTest : public ::testing::TestWithParam<char> {
protected:
    void SetUp() override {
        saved = runtime::FormatSettings();
        runtime::FormatSettings().DecimalSeparator = GetParam();
        runtime::FormatSettings().ThousandSeparator = GetParam() == ',' ? '.' : ',';
    }
    void TearDown() override { runtime::FormatSettings() = saved; }

private:
    runtime::TFormatSettings saved;
};

#define NFE_BOTH_DECIMAL_SEPARATORS(Suite)                                        \
    INSTANTIATE_TEST_SUITE_P(BothMarks, Suite, ::testing::Values('.', ','),       \
                             [](const auto& info) { return info.param == '.' ? std::string("Point") : std::string("Comma"); })
