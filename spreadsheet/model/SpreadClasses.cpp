/*
 * Implements the (row, column) record trees, their rectangle enumerators, the typed trees built on
 * them and the workbook's cell-format list. Each tree is a std::map keyed by TRowColKey. Every
 * change that adds, removes or moves a node reports the column it touched to ColumnEntered or
 * ColumnLeft, so the cached column span stays right or is marked for a fresh walk. Row and column
 * deletion, Exchange and MoveAlongRow move nodes by extracting them, so records keep their
 * addresses. An enumerator holds one node of a tree and steps it with Settle, which jumps over
 * gaps by searching the map.
 */
#include "SpreadClasses.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "RunTime.h"
#include "SpreadFormat.h"

namespace spreadsheet::model {

namespace {

// The key of a merged range is its anchor (Row1, Col1), the top-left cell; the other record types
// are keyed by their Row and Col fields.
TRowColKey KeyOf(const TsCellRange& r) { return {r.Row1, r.Col1}; }
template <typename R>
TRowColKey KeyOf(const R& r) { return {r.Row, r.Col}; }

// A merged range keeps its extent when its anchor moves.
void MoveRecordTo(TsCellRange& r, uint32_t row, uint32_t col) {
    // The extent is added before Row1 is overwritten: rows 3..5 moved to row 2 gives Row2 = 2 + (5
    // - 3) = 4.
    r.Row2 = row + (r.Row2 - r.Row1);
    r.Col2 = col + (r.Col2 - r.Col1);
    r.Row1 = row;
    r.Col1 = col;
}
template <typename R>
void MoveRecordTo(R& r, uint32_t row, uint32_t col) {
    r.Row = row;
    r.Col = col;
}

// Both bounds are inclusive.
bool InSpan(uint32_t v, uint32_t first, uint32_t last) { return first <= v && v <= last; }

}  // namespace

// Row decides first and column only breaks a tie, so (1, 9) against (2, 0) gives -1.
int CompareRowCol(uint32_t row1, uint32_t col1, uint32_t row2, uint32_t col2) {
    auto order = TRowColKey{row1, col1} <=> TRowColKey{row2, col2};
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// ---------------------------------------------------------------- base tree

template <typename TRecord>
TRecord* TsRowColAVLTree<TRecord>::AddRecord(uint32_t row, uint32_t col) {
    const TRowColKey key{row, col};
    typename TMap::iterator it;
    bool replaced = false;
    // Sheets are mostly filled in reading order: a key after the last one
    // goes in at the end without a search.
    if (FTree.empty() || std::prev(FTree.end())->first < key) {
        // A key past the last one always inserts at the end hint, so replaced stays false.
        it = FTree.try_emplace(FTree.end(), key);
    } else {
        bool inserted;
        // Otherwise a full search; an existing key leaves inserted false and it pointing at the
        // old node.
        std::tie(it, inserted) = FTree.try_emplace(key);
        replaced = !inserted;
    }
    if constexpr (InNode) {
        // A cell lives in its node, so a replaced cell is reset in place: a pointer held to the
        // old cell now sees the fresh one.
        if (replaced) it->second = TRecord{};
    } else {
        // The old record is freed, or released in a tree without ownership, before the slot gets a
        // new allocation.
        if (replaced) DisposeRecord(it->second);
        it->second = std::make_unique<TRecord>();
    }
    // The position is set before InitRecord, so the type's own setup already sees Row and Col.
    TRecord* record = RecordOf(it->second);
    MoveRecordTo(*record, row, col);
    InitRecord(*record);
    ColumnEntered(col);
    return record;
}

template <typename TRecord>
void TsRowColAVLTree<TRecord>::DisposeRecord(TSlot& slot) {
    // A cell needs nothing here: it is destroyed with its node by erase or clear.
    if constexpr (!InNode) {
        if (OwnsData) slot.reset();
        else (void)slot.release();
    }
}

template <typename TRecord>
void TsRowColAVLTree<TRecord>::ColumnLeft(uint32_t col) {
    // This runs after the node is gone, so an empty tree means the last record left and the span
    // resets to none.
    if (FTree.empty()) {
        FSpanKnown = true;
        FFirstCol = RowColNone;
        FLastCol = 0;
    } else if (FSpanKnown && !(FFirstCol < col && col < FLastCol)) {
        FSpanKnown = false;
    }
}

template <typename TRecord>
void TsRowColAVLTree<TRecord>::ColumnEntered(uint32_t col) {
    // While the span is unknown there is nothing to widen; the next ColumnSpan walk counts this
    // column anyway.
    if (FSpanKnown) {
        FFirstCol = std::min(FFirstCol, col);
        FLastCol = std::max(FLastCol, col);
    }
}

template <typename TRecord>
void TsRowColAVLTree<TRecord>::ColumnSpan(uint32_t& first, uint32_t& last) const {
    // The cache fields are mutable, so this const query can refill them with one walk.
    if (!FSpanKnown) {
        FFirstCol = RowColNone;
        FLastCol = 0;
        for (const auto& [key, slot] : FTree) {
            FFirstCol = std::min(FFirstCol, key.Col);
            FLastCol = std::max(FLastCol, key.Col);
        }
        FSpanKnown = true;
    }
    first = FFirstCol;
    last = FLastCol;
}

template <typename TRecord>
void TsRowColAVLTree<TRecord>::Clear() {
    // Records are disposed first so a tree without ownership releases them instead of letting
    // clear free them.
    for (auto& [key, record] : FTree) DisposeRecord(record);
    FTree.clear();
    ColumnLeft(0);  // an empty tree: the span of none
}

template <typename TRecord>
void TsRowColAVLTree<TRecord>::DeleteNode(TNode node) {
    if (node == FTree.end()) return;
    const uint32_t col = node->first.Col;
    // Erasing an empty range removes nothing and turns the const iterator into a mutable one,
    // which DisposeRecord needs.
    auto it = FTree.erase(node, node);  // a mutable iterator to the same node
    DisposeRecord(it->second);
    FTree.erase(it);
    // ColumnLeft runs after the erase so it sees whether the tree is now empty.
    ColumnLeft(col);
}

template <typename TRecord>
void TsRowColAVLTree<TRecord>::DeleteAt(uint32_t row, uint32_t col) {
    if (!FTree.empty()) DeleteNode(FTree.find({row, col}));
}

template <typename TRecord>
TRecord* TsRowColAVLTree<TRecord>::LookupNode(uint32_t row, uint32_t col) const {
    if (FTree.empty()) return nullptr;
    return NodeRecord(FTree.find({row, col}));
}

template <typename TRecord>
typename TsRowColAVLTree<TRecord>::TNode TsRowColAVLTree<TRecord>::NodeNotAfter(
    TRowColKey key) const {
    // upper_bound finds the first key greater than key, and its predecessor is the last one not
    // after it. With keys (1,1), (1,5), (2,0) and key (1,4) the result is (1,1); a key before
    // (1,1) finds begin and yields none.
    auto it = FTree.upper_bound(key);
    return it == FTree.begin() ? FTree.end() : std::prev(it);
}

template <typename TRecord>
void TsRowColAVLTree<TRecord>::Rekey(TNode node, TNode hint, uint32_t row, uint32_t col) {
    const uint32_t oldCol = node->first.Col;
    // Extracting the node and changing its key keeps the node, and so the record, at its address.
    auto handle = FTree.extract(node);
    handle.key() = {row, col};
    MoveRecordTo(*RecordOf(handle.mapped()), row, col);
    // Inserting a node handle empties it only when the insert succeeds; a handle that still holds
    // the node means the key was taken.
    auto it = FTree.insert(hint, std::move(handle));
    if (handle) {
        // Only overlapping merged ranges can meet here: the moved one wins,
        // and keeps its own node.
        DisposeRecord(it->second);
        // erase returns the node after the old one, the right hint for reinserting at the same
        // key.
        FTree.insert(FTree.erase(it), std::move(handle));
        ColumnLeft(col);
    }
    // A row-only move leaves the span alone; otherwise the widening only takes effect if the span
    // is still known after ColumnLeft.
    if (FSpanKnown && oldCol != col) {
        ColumnLeft(oldCol);
        ColumnEntered(col);
    }
}

template <typename TRecord>
void TsRowColAVLTree<TRecord>::DeleteRowOrCol(uint32_t index, bool isRow) {
    for (auto it = FTree.cbegin(); it != FTree.cend();) {
        // next is taken first because the current node may be erased or extracted below.
        auto next = std::next(it);
        const TRowColKey key = it->first;
        uint32_t value = isRow ? key.Row : key.Col;
        // In key order a record at (index, c) or (r, index) is met before the one that moves onto
        // it, so it is gone before the move. Deleting row 2: (2, 4) goes, (3, 4) becomes (2, 4),
        // (1, 7) stays.
        if (value == index)
            DeleteNode(it);
        else if (value > index)
            Rekey(it, next, isRow ? key.Row - 1 : key.Row, isRow ? key.Col : key.Col - 1);
        // The moved node was reinserted just before next, so stepping to next never meets it
        // again.
        it = next;
    }
}

template <typename TRecord>
void TsRowColAVLTree<TRecord>::Exchange(uint32_t row1, uint32_t col1, uint32_t row2,
                                        uint32_t col2) {
    if (row1 == row2 && col1 == col2) return;
    auto a = FTree.find({row1, col1});
    auto b = FTree.find({row2, col2});
    if (a != FTree.end() && b != FTree.end()) {
        // Each record keeps its address and moves to the other's position;
        // the columns held stay the same.
        if constexpr (InNode) {
            // Swapping the keys of the two extracted nodes moves each cell with its node, so cell
            // pointers stay valid at their new positions.
            auto first = FTree.extract(a);
            auto second = FTree.extract(b);
            std::swap(first.key(), second.key());
            MoveRecordTo(first.mapped(), row2, col2);
            MoveRecordTo(second.mapped(), row1, col1);
            FTree.insert(std::move(first));
            FTree.insert(std::move(second));
        } else {
            // Swapping the owning pointers moves each record into the other node; the keys stay,
            // so only the records' own positions change.
            std::swap(a->second, b->second);
            MoveRecordTo(*a->second, row1, col1);
            MoveRecordTo(*b->second, row2, col2);
        }
    } else if (a != FTree.end()) {
        // Only one record exists, so it moves to the free position; no key is there to collide
        // with.
        Rekey(a, FTree.end(), row2, col2);
    } else if (b != FTree.end()) {
        Rekey(b, FTree.end(), row1, col1);
    }
}

template <typename TRecord>
void TsRowColAVLTree<TRecord>::MoveAlongRow(uint32_t row, uint32_t fromCol, uint32_t toCol) {
    if (fromCol == toCol) return;
    // A row with no record at all needs no exchanges.
    auto first = FTree.lower_bound({row, 0});
    if (first == FTree.end() || first->first.Row != row) return;
    if (fromCol < toCol) {
        // Adjacent swaps carry the record step by step: from 2 to 5 swaps 2-3, 3-4, 4-5, and the
        // records at 3..5 end at 2..4. Each swap costs two searches.
        for (uint32_t c = fromCol; c < toCol; ++c) Exchange(row, c, row, c + 1);
    } else {
        for (uint32_t c = fromCol; c > toCol; --c) Exchange(row, c, row, c - 1);
    }
}

// ---------------------------------------------------------------- enumerator

template <typename TRecord>
TsRowColEnumerator<TRecord>::TsRowColEnumerator(const TTree& tree, uint32_t startRow,
                                                uint32_t startCol, uint32_t endRow,
                                                uint32_t endCol, bool reverse)
    : StartRow(std::min(startRow, endRow)),
      EndRow(std::max(startRow, endRow)),
      StartCol(std::min(startCol, endCol)),
      EndCol(std::max(startCol, endCol)),
      Reverse(reverse),
      FTree(&tree),
      FNode(tree.NoNode()) {
    // The bounds are sorted, so (5, 2)-(1, 7) becomes rows 1..5, columns 2..7. An open row end
    // narrows to the row of the highest key, the anchor row for ranges; an empty tree keeps
    // MaxEnumIndex and finds no node anyway.
    if (EndRow == MaxEnumIndex && !tree.Empty()) EndRow = KeyOf(*tree.LastRecord()).Row;
}

template <typename TRecord>
bool TsRowColEnumerator<TRecord>::Advance() {
    // The first call searches for the corner the walk starts from; later calls step one node from
    // the last match.
    if (!FStarted) {
        FStarted = true;
        FNode = Reverse ? FTree->NodeNotAfter({EndRow, EndCol})
                        : FTree->NodeNotBefore({StartRow, StartCol});
    } else {
        // Once the walk has ended it stays ended.
        if (FNode == FTree->NoNode()) return false;
        if (Reverse)
            FNode = FNode == FTree->LowestNode() ? FTree->NoNode() : std::prev(FNode);
        else
            ++FNode;
    }
    return Settle();
}

// From the current node to the first one inside the rectangle, one search
// per row; the walk ends once it has left the row span.
template <typename TRecord>
bool TsRowColEnumerator<TRecord>::Settle() {
    const auto none = FTree->NoNode();
    while (FNode != none) {
        // Counts every node looked at, including those left behind by a jump.
        ++FVisited;
        const TRowColKey key = FNode->first;
        if (!Reverse) {
            // Rows 1..2, columns 3..4, keys (0,9), (1,1), (1,3), (1,8), (2,4): the start search
            // lands on (1,3), a match; the next step reaches (1,8), right of the span, so it jumps
            // to (2,3) and finds (2,4); the step after that hits the end.
            if (key.Row > EndRow) break;
            if (key.Row < StartRow) {
                FNode = FTree->NodeNotBefore({StartRow, StartCol});
            } else if (InSpan(key.Col, StartCol, EndCol)) {
                return true;
            } else if (key.Col < StartCol) {
                FNode = FTree->NodeNotBefore({key.Row, StartCol});
            } else {
                // Stopping on EndRow means key.Row + 1 is only formed below EndRow, so it cannot
                // wrap.
                if (key.Row == EndRow) break;
                FNode = FTree->NodeNotBefore({key.Row + 1, StartCol});
            }
        } else {
            if (key.Row < StartRow) break;
            if (key.Row > EndRow) {
                FNode = FTree->NodeNotAfter({EndRow, EndCol});
            } else if (InSpan(key.Col, StartCol, EndCol)) {
                return true;
            } else if (key.Col > EndCol) {
                FNode = FTree->NodeNotAfter({key.Row, EndCol});
            } else {
                // Likewise key.Row - 1 is only formed above StartRow, so it cannot wrap below 0.
                if (key.Row == StartRow) break;
                FNode = FTree->NodeNotAfter({key.Row - 1, EndCol});
            }
        }
    }
    // A finished walk parks on none, so Current returns nullptr.
    FNode = none;
    return false;
}

// The member definitions live in this file; these instantiations back the header's extern template
// declarations for the five record types.
template class TsRowColAVLTree<TCell>;
template class TsRowColAVLTree<TsComment>;
template class TsRowColAVLTree<TsHyperlink>;
template class TsRowColAVLTree<TsCellRange>;
template class TsRowColAVLTree<TsFormula>;
template class TsRowColEnumerator<TCell>;
template class TsRowColEnumerator<TsComment>;
template class TsRowColEnumerator<TsHyperlink>;
template class TsRowColEnumerator<TsCellRange>;
template class TsRowColEnumerator<TsFormula>;

// ---------------------------------------------------------------- typed trees

TCell* TsCells::FirstCellOfRow(uint32_t row) const {
    // One search at (row, 0) finds the row's leftmost cell; nullptr when the row is empty.
    auto e = EnumerateRow(row, 0, MaxEnumIndex);
    return e.Advance() ? e.CurrentCell() : nullptr;
}

TCell* TsCells::LastCellOfRow(uint32_t row) const {
    // The reverse walk starts from the right end of the row and steps left.
    auto e = EnumerateRowReverse(row, 0, MaxEnumIndex);
    return e.Advance() ? e.CurrentCell() : nullptr;
}

TsCellEnumerator TsCells::EnumerateAll() const {
    return TsCellEnumerator(*this, 0, 0, MaxEnumIndex, MaxEnumIndex, false);
}

TsCellEnumerator TsCells::EnumerateColumn(uint32_t col, uint32_t startRow, uint32_t endRow) const {
    return TsCellEnumerator(*this, startRow, col, endRow, col, false);
}

TsCellEnumerator TsCells::EnumerateRow(uint32_t row, uint32_t startCol, uint32_t endCol) const {
    return TsCellEnumerator(*this, row, startCol, row, endCol, false);
}

TsCellEnumerator TsCells::EnumerateRowReverse(uint32_t row, uint32_t startCol,
                                              uint32_t endCol) const {
    return TsCellEnumerator(*this, row, startCol, row, endCol, true);
}

TsCellEnumerator TsCells::EnumerateRange(uint32_t row1, uint32_t col1, uint32_t row2,
                                         uint32_t col2) const {
    return TsCellEnumerator(*this, row1, col1, row2, col2, false);
}

TsComment* TsComments::AddComment(uint32_t row, uint32_t col, std::string_view text) {
    // An existing comment is reused in place, so pointers to it stay valid; only its text changes.
    TsComment* comment = FindOrAdd(row, col);
    comment->Text = text;
    return comment;
}

TsCommentEnumerator TsComments::EnumerateAll() const {
    return TsCommentEnumerator(*this, 0, 0, MaxEnumIndex, MaxEnumIndex, false);
}

TsHyperlink* TsHyperlinks::AddHyperlink(uint32_t row, uint32_t col, std::string_view target,
                                        std::string_view tooltip) {
    TsHyperlink* link = FindOrAdd(row, col);
    link->Target = target;
    link->Tooltip = tooltip;
    return link;
}

TsHyperlinkEnumerator TsHyperlinks::EnumerateAll() const {
    return TsHyperlinkEnumerator(*this, 0, 0, MaxEnumIndex, MaxEnumIndex, false);
}

TsHyperlinkEnumerator TsHyperlinks::EnumerateRange(uint32_t row1, uint32_t col1, uint32_t row2,
                                                   uint32_t col2) const {
    return TsHyperlinkEnumerator(*this, row1, col1, row2, col2, false);
}

TsCellRange* TsMergedCells::AddRange(uint32_t row1, uint32_t col1, uint32_t row2,
                                     uint32_t col2) {
    // An existing range at the anchor keeps its node and takes the new end.
    TsCellRange* range = FindOrAdd(row1, col1);
    range->Row2 = row2;
    range->Col2 = col2;
    return range;
}

TsCellRange* TsMergedCells::FindRangeWithCell(uint32_t row, uint32_t col) const {
    // Anchors come in key order, so once one lies below the cell no later range can cover it.
    for (const auto& [key, range] : FTree) {
        if (key.Row > row) break;  // anchors further on lie below the cell
        if (InSpan(row, range->Row1, range->Row2) && InSpan(col, range->Col1, range->Col2))
            return range.get();
    }
    return nullptr;
}

TsCellRangeEnumerator TsMergedCells::EnumerateAll() const {
    return TsCellRangeEnumerator(*this, 0, 0, MaxEnumIndex, MaxEnumIndex, false);
}

void TsMergedCells::DeleteRowOrCol(uint32_t index, bool isRow) {
    for (auto it = FTree.cbegin(); it != FTree.cend();) {
        auto next = std::next(it);
        TsCellRange& r = *it->second;
        uint32_t& first = isRow ? r.Row1 : r.Col1;
        uint32_t& last = isRow ? r.Row2 : r.Col2;
        // For a range on rows 3..5: deleting row 2 moves the anchor to 2 and, through
        // MoveRecordTo, the end to 4; deleting row 4 leaves 3..4; deleting row 3 of a range 3..3
        // removes it. first and last refer into the record, so the decrement shrinks it in place.
        if (first > index)
            Rekey(it, next, isRow ? r.Row1 - 1 : r.Row1, isRow ? r.Col1 : r.Col1 - 1);
        else if (first == index && first == last)
            DeleteNode(it);
        else if (first <= index && index <= last)
            --last;
        // As in the base version, Rekey reinserts before next, so no range is met twice.
        it = next;
    }
}

TsFormula* TsFormulas::AddFormula(uint32_t row, uint32_t col, std::string_view text,
                                  std::unique_ptr<TsFormulaParser> parsed) {
    TsFormula* formula = FindOrAdd(row, col);
    formula->Text = text;
    formula->Parser = std::move(parsed);
    // A new or replaced formula starts uncalculated.
    formula->CalcState = csNotCalculated;
    return formula;
}

void TsFormulas::DeleteFormula(const TCell* cell) {
    // Removal goes by the cell's position; a null cell does nothing.
    if (cell) DeleteAt(cell->Row, cell->Col);
}

TsFormula* TsFormulas::FindFormula(const TCell* cell) const {
    return cell ? LookupNode(cell->Row, cell->Col) : nullptr;
}

TsFormulaEnumerator TsFormulas::EnumerateAll() const {
    return TsFormulaEnumerator(*this, 0, 0, MaxEnumIndex, MaxEnumIndex, false);
}

// ---------------------------------------------------------------- cell formats

namespace {

bool SameFormat(const TsCellFormat& a, const TsCellFormat& b) {
    // Formats differ as soon as their used-field sets differ; after that a field is compared only
    // if the set marks it.
    const TsUsedFormattingFields used = a.UsedFormattingFields;
    if (used != b.UsedFormattingFields) return false;
    if (used.Contains(uffFont) && a.FontIndex != b.FontIndex) return false;
    if (used.Contains(uffTextRotation) && a.TextRotation != b.TextRotation) return false;
    if (used.Contains(uffHorAlign) && a.HorAlignment != b.HorAlignment) return false;
    if (used.Contains(uffVertAlign) && a.VertAlignment != b.VertAlignment) return false;
    if (used.Contains(uffBorder) && a.Border != b.Border) return false;
    // Border styles are compared even when no border is used.
    if (a.BorderStyles != b.BorderStyles) return false;
    if (used.Contains(uffBackground) &&
        (a.Background.Style != b.Background.Style || a.Background.BgColor != b.Background.BgColor ||
         a.Background.FgColor != b.Background.FgColor))
        return false;
    if (used.Contains(uffNumberFormat) &&
        (a.NumberFormatIndex != b.NumberFormatIndex || a.NumberFormat != b.NumberFormat ||
         a.NumberFormatText != b.NumberFormatText))
        return false;
    if (used.Contains(uffBiDi) && a.BiDiMode != b.BiDiMode) return false;
    // Protection is compared whatever the used set holds; name and ID never are.
    return a.Protection == b.Protection;
}

}  // namespace

int TsCellFormatList::AddOrFind(const TsCellFormat& format) {
    // Without duplicates, every add first runs a linear search over the list.
    if (!AllowDuplicates) {
        int index = PositionOf(format);
        if (index != -1) return index;
    }
    FItems.push_back(std::make_unique<TsCellFormat>(format));
    // The new entry is last, so its index is Count() - 1.
    return Count() - 1;
}

int TsCellFormatList::PositionOf(const TsCellFormat& format) const {
    for (int i = 0; i < Count(); ++i)
        if (SameFormat(*FItems[static_cast<size_t>(i)], format)) return i;
    return -1;
}

TsCellFormat* TsCellFormatList::Items(int index) const {
    if (index < 0 || index >= Count())
        throw runtime::Exception(Format("List index (%d) out of bounds", index));
    return FItems[static_cast<size_t>(index)].get();
}

int TsCellFormatList::FindIndexOfID(int id) const {
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<size_t>(i)]->ID == id) return i;
    return -1;
}

int TsCellFormatList::FindIndexOfName(std::string_view name) const {
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<size_t>(i)]->Name == name) return i;
    return -1;
}

void TsCellFormatList::Delete(int index) {
    // Items raises for a bad index before anything is erased; after the erase every later entry's
    // index drops by one.
    Items(index);  // range check
    FItems.erase(FItems.begin() + index);
}

int32_t TsIntegerStack::Pop() {
    // An empty stack answers -1 instead of raising.
    if (FItems.empty()) return -1;
    int32_t value = FItems.back();
    FItems.pop_back();
    return value;
}

}  // namespace spreadsheet::model
