// Containers of the spreadsheet model: the trees of positioned records
// (cells, comments, hyperlinks, merged ranges, formulas), their rectangle
// enumerators, the row and column record trees, the workbook's list of
// distinct cell formats, the font search and a small integer stack.
//
// Contract:
// - A tree keys its records by (row, column), compared exactly for every
//   unsigned index (row first, then column). A record pointer stays valid
//   across inserts, deletions of other records and re-keying (DeleteRowOrCol,
//   Exchange, MoveAlongRow): the cell tree keeps each cell inside its tree node,
//   which never moves (one allocation per cell, not two); the other trees keep
//   each record as a separate heap allocation.
// - A tree created with ownsData true (the worksheet's) frees its records when
//   they are deleted or the tree is cleared; with false it releases them to the
//   caller, who must free them. The cell tree always owns its cells.
// - The tree knows the smallest and largest column of its records without a
//   walk while records are only added; a deletion or a move forgets them, and
//   the next ColumnSpan walks the tree once.
// - AddRecord does not look for an existing record (callers look up first);
//   a record already at that position is replaced by the new one.
// - An enumerator walks a rectangle forwards (row by row, left to right) or in
//   reverse; it jumps with one search to the next (previous) row when it steps
//   out of the column span, and stops as soon as it has left the row span. The
//   tree must not change while an enumerator walks it. Call Advance before each
//   read of Current and stop at the first false; a range-for does the same.
// - TsCellFormatList hands out indexes that stay valid until an entry is
//   deleted; Items raises runtime::Exception "List index (%d) out of bounds"
//   for an index outside the list. No other operation raises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "SpreadTypes.h"
#include "SpreadUtils.h"

namespace spreadsheet::model {

struct TRowColKey {
    uint32_t Row = 0;
    uint32_t Col = 0;
    friend constexpr auto operator<=>(const TRowColKey&, const TRowColKey&) = default;
};

// The order of every tree: -1, 0 or 1 by row, then by column.
int CompareRowCol(uint32_t row1, uint32_t col1, uint32_t row2, uint32_t col2);

template <typename TRecord>
class TsRowColEnumerator;

// What a tree node holds: the record itself for cells, of which a sheet has
// millions; an owning pointer for the other kinds, which a tree without
// ownership hands back to its caller.
template <typename TRecord>
struct TsRecordSlot {
    using Type = std::unique_ptr<TRecord>;
    static TRecord* Record(const Type& slot) { return slot.get(); }
};
template <>
struct TsRecordSlot<TCell> {
    using Type = TCell;
    // The node's value is not a const object; only the map's iterator is const.
    static TCell* Record(const Type& slot) { return const_cast<TCell*>(&slot); }
};

template <typename TRecord>
class TsRowColAVLTree {
public:
    using TSlot = typename TsRecordSlot<TRecord>::Type;
    using TMap = std::map<TRowColKey, TSlot>;
    using TNode = typename TMap::const_iterator;
    static constexpr bool InNode = std::is_same_v<TSlot, TRecord>;

    bool OwnsData;

    explicit TsRowColAVLTree(bool ownsData = true) : OwnsData(ownsData) {}
    TsRowColAVLTree(const TsRowColAVLTree&) = delete;
    TsRowColAVLTree& operator=(const TsRowColAVLTree&) = delete;
    virtual ~TsRowColAVLTree() { Clear(); }

    TRecord* AddRecord(uint32_t row, uint32_t col);
    void Clear();
    void DeleteNode(TNode node);
    void DeleteAt(uint32_t row, uint32_t col);
    TRecord* LookupNode(uint32_t row, uint32_t col) const;
    TRecord* NodeRecord(TNode node) const { return node == FTree.end() ? nullptr : RecordOf(node->second); }
    TRecord* FirstRecord() const { return FTree.empty() ? nullptr : RecordOf(FTree.begin()->second); }
    TRecord* LastRecord() const { return FTree.empty() ? nullptr : RecordOf(FTree.rbegin()->second); }
    std::size_t Count() const { return FTree.size(); }
    bool Empty() const { return FTree.empty(); }
    // The smallest and the largest column of the records; none and 0 when empty.
    void ColumnSpan(uint32_t& first, uint32_t& last) const;

    // Removes row (or column) index and moves the records behind it one back.
    virtual void DeleteRowOrCol(uint32_t index, bool isRow);
    // Swaps the records at two positions (either may be absent).
    virtual void Exchange(uint32_t row1, uint32_t col1, uint32_t row2, uint32_t col2);
    // Moves the record at (row, fromCol) to toCol; the records between shift
    // one column towards fromCol.
    void MoveAlongRow(uint32_t row, uint32_t fromCol, uint32_t toCol);

    // Node navigation; the end node stands for none.
    TNode NoNode() const { return FTree.end(); }
    TNode FindNode(uint32_t row, uint32_t col) const { return FTree.find({row, col}); }
    TNode NodeNotBefore(TRowColKey key) const { return FTree.lower_bound(key); }
    TNode NodeNotAfter(TRowColKey key) const;
    TNode LowestNode() const { return FTree.begin(); }
    TNode HighestNode() const { return FTree.empty() ? FTree.end() : std::prev(FTree.end()); }

protected:
    static TRecord* RecordOf(const TSlot& slot) { return TsRecordSlot<TRecord>::Record(slot); }
    // Fills a fresh record beyond its position (the cell tree sets the worksheet).
    virtual void InitRecord(TRecord& /*record*/) {}
    // Gives a held record back: freed when the tree owns its data, else
    // released. A record inside its node goes with the node.
    void DisposeRecord(TSlot& slot);
    // Moves the node to another position, keeping its record; a record
    // already there is replaced.
    void Rekey(TNode node, TNode hint, uint32_t row, uint32_t col);
    // A record at this column left the tree (or moved off it): the span holds
    // while the column lies strictly inside it, else it is walked again when
    // next asked.
    void ColumnLeft(uint32_t col);
    // A record arrived at this column: a known span widens to take it in.
    void ColumnEntered(uint32_t col);
    // The record at the position, added fresh when there is none.
    TRecord* FindOrAdd(uint32_t row, uint32_t col) {
        TRecord* record = LookupNode(row, col);
        return record ? record : AddRecord(row, col);
    }

    TMap FTree;

private:
    mutable bool FSpanKnown = true;
    mutable uint32_t FFirstCol = RowColNone;
    mutable uint32_t FLastCol = 0;
};

template <typename TRecord>
class TsRowColEnumerator {
public:
    using TTree = TsRowColAVLTree<TRecord>;

    uint32_t StartRow, EndRow, StartCol, EndCol;
    bool Reverse;

    TsRowColEnumerator(const TTree& tree, uint32_t startRow, uint32_t startCol, uint32_t endRow,
                       uint32_t endCol, bool reverse);

    bool Advance();
    TRecord* Current() const { return FTree->NodeRecord(FNode); }
    // How many nodes the walk has looked at so far.
    std::size_t VisitCount() const { return FVisited; }

    class iterator {
    public:
        using value_type = TRecord*;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        explicit iterator(TsRowColEnumerator* e) : FEnum(e) { Step(); }
        TRecord* operator*() const { return FEnum->Current(); }
        iterator& operator++() { Step(); return *this; }
        void operator++(int) { Step(); }
        friend bool operator==(const iterator& a, const iterator& b) { return a.FEnum == b.FEnum; }

    private:
        void Step() {
            if (!FEnum->Advance()) FEnum = nullptr;
        }
        TsRowColEnumerator* FEnum = nullptr;
    };
    iterator begin() { return iterator(this); }
    iterator end() { return iterator(); }

private:
    bool Settle();

    const TTree* FTree;
    typename TTree::TNode FNode;
    bool FStarted = false;
    std::size_t FVisited = 0;
};

class TsCellEnumerator : public TsRowColEnumerator<TCell> {
public:
    using TsRowColEnumerator::TsRowColEnumerator;
    TCell* CurrentCell() const { return Current(); }
};

class TsCommentEnumerator : public TsRowColEnumerator<TsComment> {
public:
    using TsRowColEnumerator::TsRowColEnumerator;
    TsComment* CurrentComment() const { return Current(); }
};

class TsHyperlinkEnumerator : public TsRowColEnumerator<TsHyperlink> {
public:
    using TsRowColEnumerator::TsRowColEnumerator;
    TsHyperlink* CurrentHyperlink() const { return Current(); }
};

class TsCellRangeEnumerator : public TsRowColEnumerator<TsCellRange> {
public:
    using TsRowColEnumerator::TsRowColEnumerator;
    TsCellRange* CurrentRange() const { return Current(); }
};

class TsFormulaEnumerator : public TsRowColEnumerator<TsFormula> {
public:
    using TsRowColEnumerator::TsRowColEnumerator;
    TsFormula* CurrentFormula() const { return Current(); }
};

// The enumerators' open end: EnumerateAll and the whole-row forms walk
// rows and columns 0..MaxEnumIndex, the row end narrowed to the last record.
inline constexpr uint32_t MaxEnumIndex = 0x7FFFFFFF;

class TsCells : public TsRowColAVLTree<TCell> {
public:
    TsWorksheet* Worksheet;

    explicit TsCells(TsWorksheet* worksheet) : TsRowColAVLTree(true), Worksheet(worksheet) {}

    TCell* AddCell(uint32_t row, uint32_t col) { return AddRecord(row, col); }
    void DeleteCell(uint32_t row, uint32_t col) { DeleteAt(row, col); }
    TCell* FindCell(uint32_t row, uint32_t col) const { return LookupNode(row, col); }
    TCell* FirstCell() const { return FirstRecord(); }
    TCell* LastCell() const { return LastRecord(); }
    TCell* FirstCellOfRow(uint32_t row) const;
    TCell* LastCellOfRow(uint32_t row) const;

    TsCellEnumerator EnumerateAll() const;
    TsCellEnumerator EnumerateColumn(uint32_t col, uint32_t startRow, uint32_t endRow) const;
    TsCellEnumerator EnumerateRow(uint32_t row, uint32_t startCol, uint32_t endCol) const;
    TsCellEnumerator EnumerateRowReverse(uint32_t row, uint32_t startCol, uint32_t endCol) const;
    TsCellEnumerator EnumerateRange(uint32_t row1, uint32_t col1, uint32_t row2,
                                    uint32_t col2) const;

protected:
    void InitRecord(TCell& cell) override { cell.Worksheet = Worksheet; }
};

class TsComments : public TsRowColAVLTree<TsComment> {
public:
    using TsRowColAVLTree::TsRowColAVLTree;
    TsComment* AddComment(uint32_t row, uint32_t col, std::string_view text);
    void DeleteComment(uint32_t row, uint32_t col) { DeleteAt(row, col); }
    TsCommentEnumerator EnumerateAll() const;
};

class TsHyperlinks : public TsRowColAVLTree<TsHyperlink> {
public:
    using TsRowColAVLTree::TsRowColAVLTree;
    TsHyperlink* AddHyperlink(uint32_t row, uint32_t col, std::string_view target,
                              std::string_view tooltip);
    void DeleteHyperlink(uint32_t row, uint32_t col) { DeleteAt(row, col); }
    TsHyperlinkEnumerator EnumerateAll() const;
    TsHyperlinkEnumerator EnumerateRange(uint32_t row1, uint32_t col1, uint32_t row2,
                                         uint32_t col2) const;
};

// Merged ranges keyed by their top-left cell, the merge base.
class TsMergedCells : public TsRowColAVLTree<TsCellRange> {
public:
    using TsRowColAVLTree::TsRowColAVLTree;
    // The caller passes row1 <= row2 and col1 <= col2.
    TsCellRange* AddRange(uint32_t row1, uint32_t col1, uint32_t row2, uint32_t col2);
    void DeleteRange(uint32_t row, uint32_t col) { DeleteAt(row, col); }
    TsCellRange* FindRangeWithCell(uint32_t row, uint32_t col) const;
    TsCellRangeEnumerator EnumerateAll() const;
    // A range behind the index moves; one that spans it shrinks; a one-row
    // (one-column) range at the index goes.
    void DeleteRowOrCol(uint32_t index, bool isRow) override;
};

class TsFormulas : public TsRowColAVLTree<TsFormula> {
public:
    using TsRowColAVLTree::TsRowColAVLTree;
    TsFormula* AddFormula(uint32_t row, uint32_t col, std::string_view text,
                          std::unique_ptr<TsFormulaParser> parsed);
    void DeleteFormula(const TCell* cell);
    TsFormula* FindFormula(const TCell* cell) const;
    TsFormula* LookupFormula(uint32_t row, uint32_t col) const { return LookupNode(row, col); }
    TsFormulaEnumerator EnumerateAll() const;
};

// Row or column records ordered by their index (Row of a TsRowRecord, Col of
// a TsColRecord). Records are owned and stay at their address.
template <typename TRecord>
class TsIndexTree {
public:
    using TMap = std::map<uint32_t, std::unique_ptr<TRecord>>;

    TRecord* Lookup(uint32_t index) const {
        auto it = FTree.find(index);
        return it == FTree.end() ? nullptr : it->second.get();
    }
    // A new record, all zero apart from its index; one already there is replaced.
    TRecord* Add(uint32_t index) {
        auto record = std::make_unique<TRecord>();
        IndexOf(*record) = index;
        auto& slot = FTree[index];
        slot = std::move(record);
        return slot.get();
    }
    bool Delete(uint32_t index) { return FTree.erase(index) != 0; }
    void Clear() { FTree.clear(); }
    std::size_t Count() const { return FTree.size(); }
    bool Empty() const { return FTree.empty(); }
    TRecord* First() const { return FTree.empty() ? nullptr : FTree.begin()->second.get(); }
    TRecord* Last() const { return FTree.empty() ? nullptr : FTree.rbegin()->second.get(); }

    class iterator {
    public:
        using value_type = TRecord*;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        explicit iterator(typename TMap::const_iterator it) : FIt(it) {}
        TRecord* operator*() const { return FIt->second.get(); }
        iterator& operator++() { ++FIt; return *this; }
        iterator operator++(int) { auto old = *this; ++FIt; return old; }
        friend bool operator==(const iterator&, const iterator&) = default;

    private:
        typename TMap::const_iterator FIt;
    };
    // Records in ascending index order.
    iterator begin() const { return iterator(FTree.begin()); }
    iterator end() const { return iterator(FTree.end()); }

private:
    static uint32_t& IndexOf(TsRowRecord& r) { return r.Row; }
    static uint32_t& IndexOf(TsColRecord& r) { return r.Col; }
    TMap FTree;
};
using TsRowRecords = TsIndexTree<TsRowRecord>;
using TsColRecords = TsIndexTree<TsColRecord>;

// The workbook's distinct cell formats; the position of an entry is the
// format index cells store.
class TsCellFormatList {
public:
    bool AllowDuplicates;

    explicit TsCellFormatList(bool allowDuplicates) : AllowDuplicates(allowDuplicates) {}

    // The index of an equal entry (unless duplicates are allowed), else of an
    // appended copy of format.
    int AddOrFind(const TsCellFormat& format);
    // The first entry equal to format: the same used-field set and equal
    // values of the fields it marks; border styles and protection always
    // compared; name and ID never. -1 when none.
    int PositionOf(const TsCellFormat& format) const;
    TsCellFormat* Items(int index) const;
    int FindIndexOfID(int id) const;
    int FindIndexOfName(std::string_view name) const;
    void Delete(int index);
    void Clear() { FItems.clear(); }
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    std::vector<std::unique_ptr<TsCellFormat>> FItems;
};

// Index of the first font of list (a sequence of TsFont pointers, raw or
// owning) that SameFont accepts; -1 when none.
template <typename TList>
int FindFontInList(const TList& list, std::string_view name, double size, TsFontStyleBits style,
                   TsColor color, TsFontVertPosition position) {
    int index = 0;
    for (const auto& font : list) {
        if (SameFont(&*font, name, size, style, color, position)) return index;
        ++index;
    }
    return -1;
}

class TsIntegerStack {
public:
    void Push(int32_t value) { FItems.push_back(value); }
    // The last value pushed, removed; -1 when the stack is empty.
    int32_t Pop();
    std::size_t Count() const { return FItems.size(); }

private:
    std::vector<int32_t> FItems;
};

extern template class TsRowColAVLTree<TCell>;
extern template class TsRowColAVLTree<TsComment>;
extern template class TsRowColAVLTree<TsHyperlink>;
extern template class TsRowColAVLTree<TsCellRange>;
extern template class TsRowColAVLTree<TsFormula>;
extern template class TsRowColEnumerator<TCell>;
extern template class TsRowColEnumerator<TsComment>;
extern template class TsRowColEnumerator<TsHyperlink>;
extern template class TsRowColEnumerator<TsCellRange>;
extern template class TsRowColEnumerator<TsFormula>;

}  // namespace spreadsheet::model
