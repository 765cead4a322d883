// How a worksheet is printed: paper, margins, scaling, page numbering, the
// header and footer texts with their images, repeated rows and columns and
// the print ranges. All lengths are millimetres.
//
// Contract:
// - A new layout is A4 portrait (210 x 297), margins left and right 0.7 in,
//   top and bottom 0.787401575 in, header and footer 0.3 in, start page 1,
//   scaling 100 %, one copy, no options, texts or images, nothing repeated
//   and no print range.
// - Header and footer texts are indexed 0 (first page), 1 (odd pages, the one
//   for all pages) and 2 (even pages); they use the section codes "&L", "&C"
//   and "&R", "&G" for an image and "&&" for an ampersand.
// - GetHeaders, GetFooters and GetPrintRange raise ESpreadsheet
//   "[TsPageLayout.GetHeaders] Illegal index." (GetFooters, GetPrintRange
//   alike) for an index outside the list; SetHeaders and SetFooters raise
//   the same text with their own name rather than write outside it.
// - Repeated rows and columns hold RowColNone (-1) for none; a last index of
//   none counts as equal to the first.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "SpreadTypes.h"

namespace spreadsheet::model {

// A span of rows or columns; RowColNone marks none.
struct TsRowColRange {
    uint32_t FirstIndex = RowColNone;
    uint32_t LastIndex = RowColNone;
    friend bool operator==(const TsRowColRange&, const TsRowColRange&) = default;
};

class TsPageLayout {
public:
    static constexpr int HeaderFooterCount = 3;
    using TImageIndexes = std::array<int32_t, 3>;  // by TsHeaderFooterSectionIndex

    TsWorksheet* Worksheet;
    TsPageOrientation Orientation = spoPortrait;
    double PageWidth = 210.0;
    double PageHeight = 297.0;
    double LeftMargin, RightMargin, TopMargin, BottomMargin, HeaderMargin, FooterMargin;
    int32_t StartPageNumber = 1;
    int32_t ScalingFactor = 100;
    int32_t FitWidthToPages = 0;
    int32_t FitHeightToPages = 0;
    int32_t Copies = 1;
    TsPrintOptions Options;
    std::array<std::string, HeaderFooterCount> Headers;
    std::array<std::string, HeaderFooterCount> Footers;
    TImageIndexes HeaderImages{-1, -1, -1};
    TImageIndexes FooterImages{-1, -1, -1};
    TsRowColRange RepeatedCols;
    TsRowColRange RepeatedRows;
    TsCellRangeArray PrintRanges;

    explicit TsPageLayout(TsWorksheet* worksheet);

    // Every field of source except the worksheet; texts and ranges copied.
    void Assign(const TsPageLayout& source);

    const std::string& GetHeaders(int index) const;
    const std::string& GetFooters(int index) const;
    void SetHeaders(int index, std::string_view text);
    void SetFooters(int index, std::string_view text);
    bool HasHeader() const;
    bool HasFooter() const;

    int32_t HeaderImageIndex(TsHeaderFooterSectionIndex section) const;
    int32_t FooterImageIndex(TsHeaderFooterSectionIndex section) const;
    bool HasHeaderFooterImages() const;
    // Sets the section's image and adds "&G" to its part of the text unless
    // it is there already.
    void AddHeaderImage(int headerIndex, TsHeaderFooterSectionIndex section, int32_t imageIndex);
    void AddFooterImage(int footerIndex, TsHeaderFooterSectionIndex section, int32_t imageIndex);
    // Three characters each (left, center, right): blank for no image, "L",
    // "C" or "R" for an image in one text, "x" for images in several.
    void ImagePlacementCodes(std::string& headerCodes, std::string& footerCodes) const;

    static void SplitSections(std::string_view text, std::string& left, std::string& center,
                              std::string& right);
    static std::string JoinSections(std::string_view left, std::string_view center,
                                    std::string_view right);

    // Normalised (first <= last); returns its index.
    int AddPrintRange(uint32_t row1, uint32_t col1, uint32_t row2, uint32_t col2);
    const TsCellRange& GetPrintRange(int index) const;
    int PrintRangeCount() const { return static_cast<int>(PrintRanges.size()); }

    void SetRepeatedCols(uint32_t first, uint32_t last);
    void SetRepeatedRows(uint32_t first, uint32_t last);
    bool HasRepeatedCols() const { return RepeatedCols.FirstIndex != RowColNone; }
    bool HasRepeatedRows() const { return RepeatedRows.FirstIndex != RowColNone; }

    void SetScalingFactor(int32_t percent);
    void SetFitWidthToPages(int32_t pages);
    void SetFitHeightToPages(int32_t pages);
    void SetStartPageNumber(int32_t number);
};

}  // namespace spreadsheet::model
