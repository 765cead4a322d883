// Runs a test under "." and under "," as the user's decimal separator and
// restores the process-wide settings afterwards.
#pragma once

#include "RunTime.h"

#include <gtest/gtest.h>

class DecimalSeparatorTest : public ::testing::TestWithParam<char> {
protected:
    void SetUp() override {
        saved = nfe::model::FormatSettings();
        nfe::model::FormatSettings().DecimalSeparator = GetParam();
        nfe::model::FormatSettings().ThousandSeparator = GetParam() == ',' ? '.' : ',';
    }
    void TearDown() override { nfe::model::FormatSettings() = saved; }

private:
    nfe::model::TFormatSettings saved;
};

#define NFE_BOTH_DECIMAL_SEPARATORS(Suite)                                        \
    INSTANTIATE_TEST_SUITE_P(BothMarks, Suite, ::testing::Values('.', ','),       \
                             [](const auto& info) { return info.param == '.' ? std::string("Point") : std::string("Comma"); })
