// Pictures placed on a sheet and where they end; conditional formats assigned
// to ranges of a sheet.
#include "SpreadUtils.h"
#include "Spreadsheet.Internal.h"

namespace spreadsheet::model {

namespace {

// The column (row) in which a length measured from `start`, the left (top)
// edge of column `first`, ends, and the rest of the length inside it. With
// passEdge a length ending exactly on a right edge belongs to the next cell,
// else to the cell it closes. `size` gives a cell's length; a zero-length cell
// without a record (an all-zero default) stops the walk.
template <typename SizeOf, typename HasRecord>
void WalkTo(double length, std::uint32_t first, double start, bool passEdge, SizeOf size,
            HasRecord hasRecord, std::uint32_t& endIndex, double& endOffset) {
    std::uint32_t index = first;
    double edge = start;
    for (;;) {
        const double cell = size(index);
        const bool inside = passEdge ? edge + cell > length : edge + cell >= length;
        if (inside || (cell <= 0 && !hasRecord(index)) || index == RowColNone - 1) break;
        edge += cell;
        ++index;
    }
    endIndex = index;
    endOffset = length - edge;
}

}  // namespace

// ---------------------------------------------------------------------------
// Images on the sheet

int TsWorksheet::PlaceImage(std::uint32_t row, std::uint32_t col, double offsetX, double offsetY,
                            double scaleX, double scaleY, int embeddedObjIndex) {
    auto image = std::make_unique<TsImage>();
    InitImageRecord(*image, row, col, offsetY, offsetX, scaleX, scaleY);
    image->Index = embeddedObjIndex;
    Images.push_back(std::move(image));
    return ImageCount() - 1;
}

TsImage* TsWorksheet::ImageRecordAt(int position) const {
    if (position < 0 || position >= ImageCount()) return nullptr;
    return Images[static_cast<std::size_t>(position)].get();
}

TsImage TsWorksheet::CopyImageAt(int position) const {
    const TsImage* image = ImageRecordAt(position);
    return image ? *image : TsImage{};
}

void TsWorksheet::DropImageAt(int position) {
    TsImage* image = ImageRecordAt(position);
    if (!image) return;
    image->OwnedObject.reset();
    image->HyperlinkTarget.clear();
    image->Tooltip.clear();
    Images.erase(Images.begin() + position);
}

void TsWorksheet::DropAllImages() {
    for (int i = ImageCount() - 1; i >= 0; --i) DropImageAt(i);
}

void TsWorksheet::ImageAnchorFor(int embeddedObjIndex, double x, double y, double width,
                                 double height, std::uint32_t& row, std::uint32_t& col,
                                 double& rowOffset, double& colOffset, double& scaleX,
                                 double& scaleY) const {
    const TsSizeUnits units = Workbook->Units;
    WalkTo(x, 0, 0, false, [&](std::uint32_t c) { return ColWidthIn(c, units); },
           [&](std::uint32_t c) { return LookupColRecord(c) != nullptr; }, col, colOffset);
    WalkTo(y, 0, 0, false, [&](std::uint32_t r) { return RowHeightOrAuto(r); },
           [&](std::uint32_t r) { return LookupRowRecord(r) != nullptr; }, row, rowOffset);
    // A picture without a size (or none at all) keeps its scale at 1 rather
    // than dividing by zero.
    const TsEmbeddedObj* obj = Workbook->EmbeddedObjAt(embeddedObjIndex);
    scaleX = obj && obj->ImageWidth > 0 ? width / obj->ImageWidth : 1;
    scaleY = obj && obj->ImageHeight > 0 ? height / obj->ImageHeight : 1;
}

TsImageExtent TsWorksheet::ComputeImageExtent(int position, bool pixelRounding) const {
    TsImageExtent extent;
    const TsImage* image = ImageRecordAt(position);
    if (!image) return extent;
    const TsEmbeddedObj* obj = Workbook->EmbeddedObjAt(image->Index);
    const TsSizeUnits units = Workbook->Units;
    extent.Row = image->Row;
    extent.Col = image->Col;
    extent.OffsetX = image->OffsetX;
    extent.OffsetY = image->OffsetY;
    extent.Width = obj ? image->ScaleX * obj->ImageWidth : 0;
    extent.Height = obj ? image->ScaleY * obj->ImageHeight : 0;
    extent.Left = image->OffsetX;
    for (std::uint32_t c = 0; c < image->Col; ++c) extent.Left += ColWidthIn(c, units);
    extent.Top = image->OffsetY;
    for (std::uint32_t r = 0; r < image->Row; ++r) extent.Top += RowHeightOrAuto(r);

    const auto colRecord = [&](std::uint32_t c) { return LookupColRecord(c) != nullptr; };
    const auto rowRecord = [&](std::uint32_t r) { return LookupRowRecord(r) != nullptr; };
    if (pixelRounding) {
        const auto px = [&](double length) {
            return static_cast<double>(
                PtsToPx(Workbook->ConvertLength(length, units, TsSizeUnits::suPoints), ScreenPixelsPerInch));
        };
        const auto back = [&](double pixels) {
            return Workbook->ConvertLength(PxToPts(pixels, ScreenPixelsPerInch), TsSizeUnits::suPoints,
                                           units);
        };
        WalkTo(px(extent.Width), image->Col, -px(image->OffsetX), true,
               [&](std::uint32_t c) { return px(ColWidthIn(c, units)); }, colRecord, extent.EndCol,
               extent.EndOffsetX);
        WalkTo(px(extent.Height), image->Row, -px(image->OffsetY), true,
               [&](std::uint32_t r) { return px(RowHeightOrAuto(r)); }, rowRecord, extent.EndRow,
               extent.EndOffsetY);
        extent.EndOffsetX = back(extent.EndOffsetX);
        extent.EndOffsetY = back(extent.EndOffsetY);
    } else {
        WalkTo(extent.Width, image->Col, -image->OffsetX, true,
               [&](std::uint32_t c) { return ColWidthIn(c, units); }, colRecord, extent.EndCol,
               extent.EndOffsetX);
        WalkTo(extent.Height, image->Row, -image->OffsetY, true,
               [&](std::uint32_t r) { return RowHeightOrAuto(r); }, rowRecord, extent.EndRow,
               extent.EndOffsetY);
    }
    return extent;
}

// ---------------------------------------------------------------------------
// Conditional formats

void TsWorksheet::MarkConditionalFormat(int formatIndex, const TsCellRange& range) {
    // 64-bit counters: a range may end on the last row or column.
    for (std::uint64_t r = range.Row1; r <= range.Row2; ++r)
        for (std::uint64_t c = range.Col1; c <= range.Col2; ++c)
            ObtainCell(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(c))
                ->CondFormatIndexes.push_back(formatIndex);
}

namespace {

int Marked(TsWorksheet& sheet, const TsCellRange& range, int index) {
    if (index >= 0) sheet.MarkConditionalFormat(index, range);
    return index;
}

}  // namespace

int TsWorksheet::AddCellRuleFormat(const TsCellRange& range, TsCFCondition condition,
                                   int cellFormatIndex) {
    return Marked(*this, range,
                  Workbook->ConditionalFormats->AddCellRule(this, range, condition, cellFormatIndex));
}

int TsWorksheet::AddCellRuleFormat1(const TsCellRange& range, TsCFCondition condition,
                                    const TsCFOperand& operand, int cellFormatIndex) {
    return Marked(*this, range,
                  Workbook->ConditionalFormats->AddCellRule(this, range, condition, operand,
                                                           cellFormatIndex));
}

int TsWorksheet::AddCellRuleFormat2(const TsCellRange& range, TsCFCondition condition,
                                    const TsCFOperand& operand1, const TsCFOperand& operand2,
                                    int cellFormatIndex) {
    return Marked(*this, range,
                  Workbook->ConditionalFormats->AddCellRule(this, range, condition, operand1,
                                                           operand2, cellFormatIndex));
}

int TsWorksheet::AddColorScale2Format(const TsCellRange& range, TsColor startColor,
                                      TsCFValueKind startKind, double startValue,
                                      TsColor endColor, TsCFValueKind endKind, double endValue) {
    return Marked(*this, range,
                  Workbook->ConditionalFormats->AddColorRangeRule(
                      this, range, startColor, startKind, startValue, endColor, endKind, endValue));
}

int TsWorksheet::AddColorScale3Format(const TsCellRange& range, TsColor startColor,
                                      TsCFValueKind startKind, double startValue,
                                      TsColor centerColor, TsCFValueKind centerKind,
                                      double centerValue, TsColor endColor,
                                      TsCFValueKind endKind, double endValue) {
    return Marked(*this, range,
                  Workbook->ConditionalFormats->AddColorRangeRule(
                      this, range, startColor, startKind, startValue, centerColor, centerKind,
                      centerValue, endColor, endKind, endValue));
}

int TsWorksheet::AddDataBarFormat(const TsCellRange& range, TsColor barColor,
                                  TsCFValueKind startKind, double startValue,
                                  TsCFValueKind endKind, double endValue) {
    return Marked(*this, range,
                  Workbook->ConditionalFormats->AddDataBarRule(this, range, barColor, startKind,
                                                              startValue, endKind, endValue));
}

int TsWorksheet::AddIconSet3Format(const TsCellRange& range, TsCFIconSet iconSet,
                                   TsCFValueKind kind1, double value1, TsCFValueKind kind2,
                                   double value2, bool hideValue, bool reverse) {
    return Marked(*this, range,
                  Workbook->ConditionalFormats->AddIconSetRule(this, range, iconSet, kind1, value1,
                                                              kind2, value2, hideValue, reverse));
}

int TsWorksheet::AddIconSet4Format(const TsCellRange& range, TsCFIconSet iconSet,
                                   TsCFValueKind kind1, double value1, TsCFValueKind kind2,
                                   double value2, TsCFValueKind kind3, double value3,
                                   bool hideValue, bool reverse) {
    return Marked(*this, range,
                  Workbook->ConditionalFormats->AddIconSetRule(this, range, iconSet, kind1, value1,
                                                              kind2, value2, kind3, value3,
                                                              hideValue, reverse));
}

int TsWorksheet::AddIconSet5Format(const TsCellRange& range, TsCFIconSet iconSet,
                                   TsCFValueKind kind1, double value1, TsCFValueKind kind2,
                                   double value2, TsCFValueKind kind3, double value3,
                                   TsCFValueKind kind4, double value4, bool hideValue,
                                   bool reverse) {
    return Marked(*this, range,
                  Workbook->ConditionalFormats->AddIconSetRule(this, range, iconSet, kind1, value1,
                                                              kind2, value2, kind3, value3, kind4,
                                                              value4, hideValue, reverse));
}

}  // namespace spreadsheet::model
