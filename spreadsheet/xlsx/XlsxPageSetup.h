// What the worksheet and workbook parts read of a sheet's page layout.
//
// The model holds no page layout yet, so every sheet prints with the layout a
// new sheet has (A4 portrait, the usual margins, no header, footer, print
// ranges or repeated rows and columns). The parts read it through this view
// only, so the layout's own fields take its place in one spot.
#pragma once

#include "SpreadTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace spreadsheet::model {
class TsWorksheet;
}

namespace spreadsheet::xlsx {

struct TsRepeatedRange {
    std::uint32_t FirstIndex = model::RowColNone;
    std::uint32_t LastIndex = model::RowColNone;
};

// Lengths in millimetres.
struct TsPageLayoutView {
    model::TsPageOrientation Orientation = model::spoPortrait;
    double PageWidth = 210.0;
    double PageHeight = 297.0;
    double LeftMargin = 0.7 * 25.4;
    double RightMargin = 0.7 * 25.4;
    double TopMargin = 0.787401575 * 25.4;
    double BottomMargin = 0.787401575 * 25.4;
    double HeaderMargin = 0.3 * 25.4;
    double FooterMargin = 0.3 * 25.4;
    std::int32_t StartPageNumber = 1;
    std::int32_t ScalingFactor = 100;
    std::int32_t FitWidthToPages = 0;
    std::int32_t FitHeightToPages = 0;
    model::TsPrintOptions Options;
    std::array<std::string, 3> Headers;  // 0 first page, 1 odd pages, 2 even pages
    std::array<std::string, 3> Footers;
    bool HasHeaderFooterImages = false;
    TsRepeatedRange RepeatedCols;
    TsRepeatedRange RepeatedRows;
    std::vector<model::TsCellRange> PrintRanges;

    bool HasHeader() const { return !Headers[0].empty() || !Headers[1].empty() || !Headers[2].empty(); }
    bool HasFooter() const { return !Footers[0].empty() || !Footers[1].empty() || !Footers[2].empty(); }
};

TsPageLayoutView PageLayoutOf(const model::TsWorksheet& sheet);

}  // namespace spreadsheet::xlsx
