// What a cell carries besides its value: comments, hyperlinks and membership in
// a merged range, each in its own tree and marked by a flag of the cell.
#include <algorithm>

#include "SpreadFormat.h"
#include "SpreadUtils.h"
#include "Spreadsheet.Internal.h"

namespace spreadsheet::model {


// ---------------------------------------------------------------------------
// Comments

bool TsWorksheet::CellHasComment(const TCell* cell) {
    // Reads only the flag, never the comment tree, so every step that adds or removes a comment
    // record must set or clear cfHasComment with it.
    return cell && cell->Flags.Contains(TsCellFlag::cfHasComment);
}

TsComment* TsWorksheet::LookupComment(const TCell* cell) const {
    // The flag is tested first, so a null cell or one without the flag returns nullptr without
    // searching Comments.
    return CellHasComment(cell) ? Comments.LookupNode(cell->Row, cell->Col) : nullptr;
}

std::string TsWorksheet::CommentTextOf(const TCell* cell) const {
    const TsComment* comment = LookupComment(cell);
    // A cell without a comment yields an empty string, the same as a comment with no text.
    return comment ? comment->Text : std::string();
}

TCell* TsWorksheet::SetCommentAt(std::uint32_t row, std::uint32_t col, std::string_view text) {
    return internal::SetAt(*this, row, col, [&](TCell* cell) { SetCommentInCell(cell, text); });
}

void TsWorksheet::SetCommentInCell(TCell* cell, std::string_view text) {
    if (!cell) return;
    // Empty text means removal: the record and the flag go through DropCommentOf, and this path
    // returns before NotifyCellChanged.
    if (text.empty()) {
        DropCommentOf(cell);
        return;
    }
    Comments.AddComment(cell->Row, cell->Col, text);
    // The flag is set only after the record is stored, so it never marks a cell whose comment is
    // absent.
    cell->Flags.Include(TsCellFlag::cfHasComment);
    NotifyCellChanged(cell->Row, cell->Col);
}

void TsWorksheet::DropCommentOf(TCell* cell) {
    // Guarded by the flag, so a null cell or one without a comment leaves the tree untouched.
    if (!CellHasComment(cell)) return;
    Comments.DeleteComment(cell->Row, cell->Col);
    cell->Flags.Exclude(TsCellFlag::cfHasComment);
}

// ---------------------------------------------------------------------------
// Hyperlinks

TsHyperlink* TsWorksheet::LookupHyperlink(const TCell* cell) const {
    // Same flag-first lookup as for comments: no flag or a null cell gives nullptr.
    return CellHasHyperlink(cell) ? Hyperlinks.LookupNode(cell->Row, cell->Col) : nullptr;
}

// Returns a copy; with no link, a default-built TsHyperlink placed at the cell, or at RowColNone
// for a null cell.
TsHyperlink TsWorksheet::HyperlinkOf(const TCell* cell) const {
    if (const TsHyperlink* link = LookupHyperlink(cell)) return *link;
    TsHyperlink none;
    none.Row = cell ? cell->Row : RowColNone;
    none.Col = cell ? cell->Col : RowColNone;
    return none;
}

TCell* TsWorksheet::SetHyperlinkAt(std::uint32_t row, std::uint32_t col, std::string_view target,
                                   std::string_view tooltip) {
    return internal::SetAt(*this, row, col,
                           [&](TCell* cell) { SetHyperlinkInCell(cell, target, tooltip); });
}

void TsWorksheet::SetHyperlinkInCell(TCell* cell, std::string_view target,
                                     std::string_view tooltip) {
    if (!cell) return;
    // The format is copied before anything changes, because both branches decide from its
    // FontIndex whether to switch the cell's font.
    TsCellFormat format = CopyCellFormatOf(cell);
    if (target.empty()) {
        DropHyperlinkOf(cell);
        // Removing a link reverts font index 1, which the add path below gives to link cells, to
        // font 0, but only while the workbook has a default font.
        if (format.FontIndex == 1 && Workbook->DefaultFont()) SetFontIndexOfCell(cell, 0);
        return;
    }
    // A cell that only showed its old link shows the new one.
    bool keepText = false;
    // Computed before AddHyperlink, since `old` points into the hyperlink tree; text equal to the
    // old target's display text is treated as generated and is replaced, while text the user typed
    // stays.
    if (const TsHyperlink* old = LookupHyperlink(cell);
        old && cell->ContentType == TCellContentType::cctUTF8String)
        keepText = CellText(cell) == HyperlinkDisplayText(old->Target);
    Hyperlinks.AddHyperlink(cell->Row, cell->Col, target, tooltip);
    cell->Flags.Include(TsCellFlag::cfHyperlink);
    // An empty cell gets the link's display text, so a new link is never invisible.
    if (cell->ContentType == TCellContentType::cctEmpty || keepText) {
        cell->ContentType = TCellContentType::cctUTF8String;
        cell->TextValue = HyperlinkDisplayText(target);
    }
    // Only a cell on font 0 moves to the link font, and only if the workbook has one; a new format
    // is registered and the cell's FormatIndex is pointed at it.
    if (format.FontIndex == 0 && Workbook->LinkFont()) {
        format.FontIndex = 1;
        format.UsedFormattingFields.Include(TsUsedFormattingField::uffFont);
        cell->FormatIndex = Workbook->AddCellFormat(format);
    }
    NotifyCellChanged(cell->Row, cell->Col);
}

void TsWorksheet::DropHyperlinkOf(TCell* cell) {
    if (!CellHasHyperlink(cell)) return;
    Hyperlinks.DeleteHyperlink(cell->Row, cell->Col);
    cell->Flags.Exclude(TsCellFlag::cfHyperlink);
}

// Returns a "file:" target as a local path, with "#bookmark" appended when there is one; any other
// target with a location is shown whole; a target with no location shows only its bookmark.
std::string TsWorksheet::HyperlinkDisplayText(std::string_view target) {
    std::string location;
    std::string bookmark;
    SplitHyperlinkTarget(target, location, bookmark);
    // The size test keeps substr within the target; the prefix compare ignores ASCII case.
    if (target.size() >= 5 && internal::SameTextAscii(target.substr(0, 5), "file:")) {
        std::string text = internal::FileURIToLocalPath(location);
        if (!bookmark.empty()) text.append("#").append(bookmark);
        return text;
    }
    if (!location.empty()) return std::string(target);
    return bookmark;
}

// ---------------------------------------------------------------------------
// Merged ranges

namespace {

// Used only to build the overlap error message, with relative references.
std::string RangeText(const TsCellRange& range) {
    return CellRangeText(range.Row1, range.Col1, range.Row2, range.Col2,
                         rfAllRel, false);
}

// Closed intervals on both axes: rows 0–1/cols 0–1 against rows 1–2/cols 1–2 overlap at (1,1),
// while cols 0–1 against cols 2–3 fail because 2 <= 1 is false, so ranges that only touch are
// allowed.
bool Overlap(const TsCellRange& a, const TsCellRange& b) {
    return a.Row1 <= b.Row2 && b.Row1 <= a.Row2 && a.Col1 <= b.Col2 && b.Col1 <= a.Col2;
}

}  // namespace

void TsWorksheet::MergeRange(std::uint32_t row1, std::uint32_t col1, std::uint32_t row2,
                             std::uint32_t col2) {
    const TsCellRange range = NormalisedCellRange(row1, col1, row2, col2);
    // A range of a single cell is not merged at all.
    if (range.Row1 == range.Row2 && range.Col1 == range.Col2) return;

    // A file whose merged ranges overlap is damaged for Excel: refuse before
    // anything changes. A range with the same anchor is re-sized below.
    TsCellRange* same = nullptr;
    auto walk = MergedCells.EnumerateAll();
    while (walk.Advance()) {
        TsCellRange* other = walk.CurrentRange();
        // The range with the same top-left anchor is excluded from the overlap test so that it can
        // be resized; every other range is still checked against the new extent.
        if (other->Row1 == range.Row1 && other->Col1 == range.Col1) {
            same = other;
            continue;
        }
        if (Overlap(range, *other))
            throw ESpreadsheet(Format("Merged range %s overlaps the merged range %s.",
                                      RangeText(range), RangeText(*other)));
    }
    // An identical range already exists: nothing changes and no notification is sent.
    if (same && same->Row2 == range.Row2 && same->Col2 == range.Col2) return;

    if (same) {
        // Flags are cleared over the old extent before resizing, because a smaller new extent
        // would otherwise leave cells outside it still marked as merged.
        auto cells = Cells.EnumerateRange(same->Row1, same->Col1, same->Row2, same->Col2);
        while (cells.Advance()) cells.CurrentCell()->Flags.Exclude(TsCellFlag::cfMerged);
        same->Row2 = range.Row2;
        same->Col2 = range.Col2;
    } else {
        MergedCells.AddRange(range.Row1, range.Col1, range.Row2, range.Col2);
    }
    // The loops break on reaching the last index rather than testing `<=`, so a range ending at
    // the largest uint32_t does not wrap round; ObtainCell creates each missing cell so the whole
    // block carries cfMerged.
    for (std::uint32_t row = range.Row1;; ++row) {
        for (std::uint32_t col = range.Col1;; ++col) {
            ObtainCell(row, col)->Flags.Include(TsCellFlag::cfMerged);
            if (col == range.Col2) break;
        }
        if (row == range.Row2) break;
    }
    NotifyCellChanged(range.Row1, range.Col1);
}

void TsWorksheet::MergeRangeText(std::string_view rangeText) {
    TsCellRange range;
    // Text that does not parse as a range is ignored without error.
    if (ParseCellRangeRecord(rangeText, range))
        MergeRange(range.Row1, range.Col1, range.Row2, range.Col2);
}

void TsWorksheet::UnmergeRangeAt(std::uint32_t row, std::uint32_t col) {
    // Only the range holding (row, col) is undone; flags are cleared before DeleteRange, since
    // `range` points into the tree being edited.
    if (const TsCellRange* range = MergedCells.FindRangeWithCell(row, col)) {
        auto cells = Cells.EnumerateRange(range->Row1, range->Col1, range->Row2, range->Col2);
        while (cells.Advance()) cells.CurrentCell()->Flags.Exclude(TsCellFlag::cfMerged);
        MergedCells.DeleteRange(range->Row1, range->Col1);
    }
    // The notification is sent even when no merged range contained the position.
    NotifyCellChanged(row, col);
}

bool TsWorksheet::CellIsMerged(const TCell* cell) {
    return cell && cell->Flags.Contains(TsCellFlag::cfMerged);
}

bool TsWorksheet::MergedRangeOf(const TCell* cell, std::uint32_t& row1, std::uint32_t& col1,
                                std::uint32_t& row2, std::uint32_t& col2) const {
    if (!CellIsMerged(cell)) return false;
    const TsCellRange* range = MergedCells.FindRangeWithCell(cell->Row, cell->Col);
    // A cell flagged as merged but with no range in the tree reports false, and the output
    // arguments are left untouched.
    if (!range) return false;
    row1 = range->Row1;
    col1 = range->Col1;
    row2 = range->Row2;
    col2 = range->Col2;
    return true;
}

TCell* TsWorksheet::MergeBaseOf(const TCell* cell) const {
    std::uint32_t row1, col1, row2, col2;
    if (!MergedRangeOf(cell, row1, col1, row2, col2)) return nullptr;
    // The base is whichever cell exists at the top-left corner; MergeRange creates every cell of
    // its block, so normally one does.
    return LookupCell(row1, col1);
}

bool TsWorksheet::CellIsMergeBase(const TCell* cell) const {
    // The identity test makes only the top-left cell of a merged block count as its base.
    return cell && MergeBaseOf(cell) == cell;
}

bool TsWorksheet::ShareMergedRange(const TCell* cell1, const TCell* cell2) const {
    // Two cells share a range when both are flagged and resolve to the same base cell pointer.
    return CellIsMerged(cell1) && CellIsMerged(cell2) && MergeBaseOf(cell1) == MergeBaseOf(cell2);
}

}  // namespace spreadsheet::model
