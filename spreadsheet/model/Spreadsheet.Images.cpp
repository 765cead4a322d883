// Pictures placed on a sheet and where they end; conditional formats assigned
// to ranges of a sheet.
#include "SpreadUtils.h"
#include "Spreadsheet.Internal.h"

#include <algorithm>
#include <cmath>

namespace spreadsheet::model {

namespace {

// The columns (rows) whose length may differ from the sheet's default: those
// with a record and, for rows, those holding cells (their fonts set the
// height). Every other one has the default length, so a run of them is
// measured by one multiplication. Asked in rising order only, which passes the
// records once.
template <typename TRecords>
class TNonDefaultIndexes {
public:
    TNonDefaultIndexes(const TRecords& records, const TsCells* cells)
        : FNext(records.begin()), FEnd(records.end()), FCells(cells) {}

    // The first such index at or after `index`; RowColNone when there is none.
    std::uint32_t From(std::uint32_t index) {
        while (FNext != FEnd && IndexOf(**FNext) < index) ++FNext;
        std::uint32_t next = FNext == FEnd ? RowColNone : IndexOf(**FNext);
        if (FCells)
            if (const TCell* cell = FCells->NodeRecord(FCells->NodeNotBefore({index, 0})))
                next = std::min(next, cell->Row);
        return next;
    }

private:
    static std::uint32_t IndexOf(const TsRowRecord& record) { return record.Row; }
    static std::uint32_t IndexOf(const TsColRecord& record) { return record.Col; }

    typename TRecords::iterator FNext, FEnd;
    const TsCells* FCells;
};

// The column (row) in which a length measured from `start`, the left (top)
// edge of column `first`, ends, and the rest of the length inside it. With
// passEdge a length ending exactly on a right edge belongs to the next cell,
// else to the cell it closes. `size` gives a cell's length; a zero-length cell
// without a record (an all-zero default) stops the walk, and so does `stop`,
// the first index past the sheet: a length reaching beyond the sheet ends
// there, its rest being the part beyond the sheet's edge. Of a run of default
// cells all but the last few that fit are crossed at once, the rest added one
// by one like every other cell, so the time a picture of any size takes grows
// with the records, not the distance.
template <typename SizeOf, typename HasRecord, typename NonDefault>
void WalkTo(double length, std::uint32_t first, double start, bool passEdge, std::uint32_t stop,
            SizeOf size, HasRecord hasRecord, NonDefault& nonDefault, std::uint32_t& endIndex,
            double& endOffset) {
    std::uint32_t index = first;
    double edge = start;
    std::uint32_t next = nonDefault.From(index);
    // A length that is no number ends nowhere: it stays in the first cell.
    while (!std::isnan(length) && index < stop) {
        if (index > next) next = nonDefault.From(index);
        double cell = size(index);
        if (index < next && cell > 0) {
            // Two cells short of what fits, so rounding cannot carry the edge past the end.
            const double fits = std::floor((length - edge) / cell) - 2;
            const double room = static_cast<double>(std::min(next, stop) - index);
            if (fits >= 1) {
                const auto jump = static_cast<std::uint32_t>(std::min(fits, room));
                edge += jump * cell;
                index += jump;
                if (index == stop) break;
                if (index == next) cell = size(index);
            }
        }
        const bool inside = passEdge ? edge + cell > length : edge + cell >= length;
        if (inside || (cell <= 0 && !hasRecord(index))) break;
        edge += cell;
        ++index;
    }
    endIndex = index;
    endOffset = length - edge;
}

// The length of the cells before `end`, a run of default cells at a time;
// cells past the sheet (from `stop` on) do not count.
template <typename SizeOf, typename NonDefault>
double LengthBefore(std::uint32_t end, std::uint32_t stop, SizeOf size, NonDefault& nonDefault) {
    end = std::min(end, stop);
    double total = 0;
    for (std::uint32_t index = 0; index < end;) {
        const std::uint32_t next = std::min(nonDefault.From(index), end);
        if (next > index) {
            total += static_cast<double>(next - index) * size(index);
            index = next;
        } else {
            total += size(index);
            ++index;
        }
    }
    return total;
}

}  // namespace

// ---------------------------------------------------------------------------
// Images on the sheet

int TsWorksheet::PlaceImage(std::uint32_t row, std::uint32_t col, double offsetX, double offsetY,
                            double scaleX, double scaleY, int embeddedObjIndex) {
    // Offsets and sizes are lengths a drawing can hold: not negative and not
    // beyond its largest coordinate (NaN is neither). Without its embedded
    // object the picture has no size; its scales need only be such factors.
    const TsEmbeddedObj* obj = Workbook->EmbeddedObjAt(embeddedObjIndex);
    const auto holds = [&](double length) {
        return length >= 0 && Workbook->ConvertLength(length, Workbook->Units, TsSizeUnits::suMillimeters) <=
                                  ImageLargestLength;
    };
    const auto factor = [](double scale) { return scale >= 0 && std::isfinite(scale); };
    if (!holds(offsetX) || !holds(offsetY) ||
        !(obj ? holds(scaleX * obj->ImageWidth) && holds(scaleY * obj->ImageHeight)
              : factor(scaleX) && factor(scaleY))) {
        Workbook->AddLogMessage("Image size not supported.");
        return -1;
    }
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
    TNonDefaultIndexes colsAhead(Cols, nullptr);
    TNonDefaultIndexes rowsAhead(Rows, &Cells);
    WalkTo(x, 0, 0, false, PackageSheetCols, [&](std::uint32_t c) { return ColWidthIn(c, units); },
           [&](std::uint32_t c) { return LookupColRecord(c) != nullptr; }, colsAhead, col,
           colOffset);
    WalkTo(y, 0, 0, false, PackageSheetRows, [&](std::uint32_t r) { return RowHeightOrAuto(r); },
           [&](std::uint32_t r) { return LookupRowRecord(r) != nullptr; }, rowsAhead, row,
           rowOffset);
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

    const auto colWidth = [&](std::uint32_t c) { return ColWidthIn(c, units); };
    const auto rowHeight = [&](std::uint32_t r) { return RowHeightOrAuto(r); };
    const auto colRecord = [&](std::uint32_t c) { return LookupColRecord(c) != nullptr; };
    const auto rowRecord = [&](std::uint32_t r) { return LookupRowRecord(r) != nullptr; };
    // The columns and rows are asked in rising order: those before the
    // anchor, then those the picture covers.
    TNonDefaultIndexes cols(Cols, nullptr);
    TNonDefaultIndexes rows(Rows, &Cells);
    extent.Left = image->OffsetX + LengthBefore(image->Col, PackageSheetCols, colWidth, cols);
    extent.Top = image->OffsetY + LengthBefore(image->Row, PackageSheetRows, rowHeight, rows);

    if (pixelRounding) {
        const auto px = [&](double length) {
            return static_cast<double>(
                PtsToPx(Workbook->ConvertLength(length, units, TsSizeUnits::suPoints), ScreenPixelsPerInch));
        };
        const auto back = [&](double pixels) {
            return Workbook->ConvertLength(PxToPts(pixels, ScreenPixelsPerInch), TsSizeUnits::suPoints,
                                           units);
        };
        WalkTo(px(extent.Width), image->Col, -px(image->OffsetX), true, PackageSheetCols,
               [&](std::uint32_t c) { return px(colWidth(c)); }, colRecord, cols, extent.EndCol,
               extent.EndOffsetX);
        WalkTo(px(extent.Height), image->Row, -px(image->OffsetY), true, PackageSheetRows,
               [&](std::uint32_t r) { return px(rowHeight(r)); }, rowRecord, rows, extent.EndRow,
               extent.EndOffsetY);
        extent.EndOffsetX = back(extent.EndOffsetX);
        extent.EndOffsetY = back(extent.EndOffsetY);
    } else {
        WalkTo(extent.Width, image->Col, -image->OffsetX, true, PackageSheetCols, colWidth, colRecord, cols,
               extent.EndCol, extent.EndOffsetX);
        WalkTo(extent.Height, image->Row, -image->OffsetY, true, PackageSheetRows, rowHeight, rowRecord, rows,
               extent.EndRow, extent.EndOffsetY);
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
