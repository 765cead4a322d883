// Shared record types and enumerations of the spreadsheet model.
//
// Contract:
// - Row and column indexes are unsigned 32-bit and zero-based; RowColNone
//   (FFFFFFFF) means "no such row or column" or, in a cache, "not computed".
// - Lengths of the document model are millimetres unless a field says otherwise.
// - Colours are 32-bit 0x00BBGGRR (red in the lowest byte); scTransparent and
//   scNotDefined are marks, and a high byte of 0x80 marks a palette index in
//   the low 24 bits.
// - Every enumeration is an `enum class : uint32_t` whose members keep their
//   ordinals; the members are also brought into this namespace (`using enum`)
//   so code reads `cctNumber`, not `TCellContentType::cctNumber`.
// - Sets are TSet<E>: a 32-bit mask with bit n for the member of ordinal n;
//   Raw() is the value files and tests see.
// - Records are plain values; default construction gives the initial state
//   the model documents for each (an all-zero cell, the initial cell format,
//   an empty crypto record, the base format limits).
// - Number-format kinds come from SpreadNumTypes.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SpreadNumTypes.h"

namespace spreadsheet::model {

class TsWorksheet;

inline constexpr uint32_t RowColNone = 0xFFFFFFFFu;

// The largest sheet a spreadsheet package (.xlsx) holds: columns A to XFD,
// rows 1 to 1,048,576. What the model checks or places for a package stops
// there.
inline constexpr uint32_t PackageSheetCols = 16384;
inline constexpr uint32_t PackageSheetRows = 1048576;

// A set of members of E held in 32 bits (bit n = member of ordinal n).
template <typename E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> members) {
        for (E m : members) FBits |= Bit(m);
    }
    static constexpr TSet FromRaw(uint32_t bits) {
        TSet s;
        s.FBits = bits;
        return s;
    }
    constexpr uint32_t Raw() const { return FBits; }
    constexpr bool Contains(E m) const { return (FBits & Bit(m)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TSet& Include(E m) { FBits |= Bit(m); return *this; }
    constexpr TSet& Exclude(E m) { FBits &= ~Bit(m); return *this; }
    constexpr TSet& Include(TSet other) { FBits |= other.FBits; return *this; }
    constexpr TSet& Exclude(TSet other) { FBits &= ~other.FBits; return *this; }
    friend constexpr TSet operator+(TSet a, TSet b) { return FromRaw(a.FBits | b.FBits); }
    friend constexpr TSet operator-(TSet a, TSet b) { return FromRaw(a.FBits & ~b.FBits); }
    friend constexpr TSet operator*(TSet a, TSet b) { return FromRaw(a.FBits & b.FBits); }
    friend constexpr bool operator==(TSet a, TSet b) = default;

private:
    static constexpr uint32_t Bit(E m) { return uint32_t{1} << static_cast<uint32_t>(m); }
    uint32_t FBits = 0;
};

// ---------------------------------------------------------------- colours

using TsColor = uint32_t;

inline constexpr TsColor scBlack = 0x000000;
inline constexpr TsColor scWhite = 0xFFFFFF;
inline constexpr TsColor scRed = 0x0000FF;
inline constexpr TsColor scGreen = 0x00FF00;
inline constexpr TsColor scBlue = 0xFF0000;
inline constexpr TsColor scYellow = 0x00FFFF;
inline constexpr TsColor scMagenta = 0xFF00FF;
inline constexpr TsColor scCyan = 0xFFFF00;
inline constexpr TsColor scDarkRed = 0x000080;
inline constexpr TsColor scDarkGreen = 0x008000;
inline constexpr TsColor scDarkBlue = 0x800000;
inline constexpr TsColor scOlive = 0x008080;
inline constexpr TsColor scPurple = 0x800080;
inline constexpr TsColor scTeal = 0x808000;
inline constexpr TsColor scGray = 0x808080;
inline constexpr TsColor scSilver = 0xC0C0C0;
inline constexpr TsColor scTransparent = 0x20000000;
inline constexpr TsColor scNotDefined = 0x40000000;
inline constexpr TsColor scPaletteIndexMask = 0x80000000;

// ---------------------------------------------------------------- workbook

enum class TsWorkbookOption : uint32_t {
    boVirtualMode, boBufStream, boFileStream, boAutoCalc, boCalcBeforeSaving, boReadFormulas,
    boWriteZoomFactor, boAbortReadOnFormulaError, boIgnoreFormulas
};
using enum TsWorkbookOption;
using TsWorkbookOptions = TSet<TsWorkbookOption>;

enum class TsWorkbookProtection : uint32_t { bpLockRevision, bpLockStructure, bpLockWindows };
using enum TsWorkbookProtection;
using TsWorkbookProtections = TSet<TsWorkbookProtection>;

enum class TsSizeUnits : uint32_t {
    suChars, suLines, suMillimeters, suCentimeters, suPoints, suInches
};
using enum TsSizeUnits;

enum class TsWorkbookIOState : uint32_t { iosIdle, iosReading, iosWriting };
using enum TsWorkbookIOState;

// File-format ids 0..10 are these ordinals.
enum class TsSpreadsheetFormat : uint32_t {
    sfExcel2, sfExcel5, sfExcel8, sfExcelXML, sfOOXML, sfOpenDocument, sfCSV, sfHTML,
    sfWikiTable_Pipes, sfWikiTable_WikiMedia, sfUser
};
using enum TsSpreadsheetFormat;
static_assert(static_cast<uint32_t>(sfOOXML) == 4 && static_cast<uint32_t>(sfUser) == 10);

// The size limits of a file format; the defaults are the base values.
struct TsFormatLimits {
    int32_t MaxRows = 65536;
    int32_t MaxCols = 256;
    int32_t MaxPaletteColors = 2147483647;
    int32_t MaxSheetNameChars = 2147483647;
    int32_t MaxTextCellChars = 0;
};

// Password-hash algorithm of a protection record.
enum class TsCryptoAlgorithm : uint32_t {
    caUnknown, caExcel, caMD2, caMD4, caMD5, caRIPEMD128, caRIPEMD160, caSHA1, caSHA256,
    caSHA384, caSHA512, caWHIRLPOOL
};
using enum TsCryptoAlgorithm;

struct TsCryptoInfo {
    std::string PasswordHash;
    TsCryptoAlgorithm Algorithm = caUnknown;
    std::string SaltValue;
    uint32_t SpinCount = 0;
};

// ---------------------------------------------------------------- worksheet

enum class TsSheetOption : uint32_t {
    soShowGridLines, soShowHeaders, soHasFrozenPanes, soHidden, soProtected, soPanesProtection,
    soAutoDetectCellType
};
using enum TsSheetOption;
using TsSheetOptions = TSet<TsSheetOption>;

enum class TsWorksheetProtection : uint32_t {
    spFormatCells, spFormatColumns, spFormatRows, spDeleteColumns, spDeleteRows,
    spInsertColumns, spInsertRows, spInsertHyperlinks, spCells, spSort, spObjects,
    spSelectLockedCells, spSelectUnlockedCells
};
using enum TsWorksheetProtection;
using TsWorksheetProtections = TSet<TsWorksheetProtection>;

enum class TsBiDiMode : uint32_t { bdDefault, bdLTR, bdRTL };
using enum TsBiDiMode;

enum class TsRowHeightType : uint32_t { rhtDefault, rhtCustom, rhtAuto };
using enum TsRowHeightType;

enum class TsColWidthtype : uint32_t { cwtDefault, cwtCustom };
using enum TsColWidthtype;
using TsColWidthType = TsColWidthtype;

enum class TsRowColOption : uint32_t { rcoHidden, rcoPageBreak };
using enum TsRowColOption;
using TsRowColOptions = TSet<TsRowColOption>;

// Height and width are in the workbook's units. A new record is all zero
// apart from its index.
struct TsRowRecord {
    uint32_t Row = 0;
    float Height = 0;
    TsRowHeightType HeightType = rhtDefault;
    int32_t FormatIndex = 0;
    TsRowColOptions Options;
};

struct TsColRecord {
    uint32_t Col = 0;
    float Width = 0;
    TsColWidthtype WidthType = cwtDefault;
    int32_t FormatIndex = 0;
    TsRowColOptions Options;
};

// ---------------------------------------------------------------- cells

enum class TsCellFlag : uint32_t { cfHasComment, cfHyperlink, cfMerged, cfHasFormula, cf3dFormula };
using enum TsCellFlag;
using TsCellFlags = TSet<TsCellFlag>;

enum class TCellContentType : uint32_t {
    cctEmpty, cctFormula, cctNumber, cctUTF8String, cctDateTime, cctBool, cctError
};
using enum TCellContentType;
using TsCellContentType = TCellContentType;

enum class TsErrorValue : uint32_t {
    errOK, errEmptyIntersection, errDivideByZero, errWrongType, errIllegalRef, errWrongName,
    errOverflow, errArgError, errFormulaNotSupported
};
using enum TsErrorValue;

// One rich-text run: from character FirstIndex of the text on, font FontIndex.
struct TsRichTextParam {
    int32_t FirstIndex = 0;
    int32_t FontIndex = 0;
    int32_t Extra = 0;
    friend bool operator==(const TsRichTextParam&, const TsRichTextParam&) = default;
};
using TsRichTextParams = std::vector<TsRichTextParam>;

// A dynamic array kept in a cell. Almost every cell has none, so an empty
// array costs one pointer instead of a vector's three; over a sheet's millions
// of cells that is a sixth of the model's memory. It reads as the vector it
// holds (an empty one when it holds none), is assigned from a vector or a
// braced list, and copies deeply.
template <typename T>
class TsCellArray {
public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;

    TsCellArray() = default;
    TsCellArray(std::vector<T> items) { Assign(std::move(items)); }
    TsCellArray(std::initializer_list<T> items) { Assign(std::vector<T>(items)); }
    TsCellArray(const TsCellArray& other) { Assign(other.Items()); }
    TsCellArray(TsCellArray&&) noexcept = default;
    TsCellArray& operator=(const TsCellArray& other) {
        if (this != &other) Assign(other.Items());
        return *this;
    }
    TsCellArray& operator=(TsCellArray&&) noexcept = default;

    const std::vector<T>& Items() const { return FItems ? *FItems : None(); }
    operator const std::vector<T>&() const { return Items(); }

    bool empty() const { return size() == 0; }
    size_type size() const { return FItems ? FItems->size() : 0; }
    iterator begin() { return FItems ? FItems->data() : nullptr; }
    iterator end() { return begin() + size(); }
    const_iterator begin() const { return Items().data(); }
    const_iterator end() const { return begin() + size(); }
    T& operator[](size_type i) { return (*FItems)[i]; }
    const T& operator[](size_type i) const { return Items()[i]; }
    T& front() { return FItems->front(); }
    T& back() { return FItems->back(); }
    const T& front() const { return Items().front(); }
    const T& back() const { return Items().back(); }
    void push_back(const T& item) { Own().push_back(item); }
    void clear() { FItems.reset(); }

    friend bool operator==(const TsCellArray& a, const TsCellArray& b) { return a.Items() == b.Items(); }
    friend bool operator==(const TsCellArray& a, const std::vector<T>& b) { return a.Items() == b; }

private:
    static const std::vector<T>& None() {
        static const std::vector<T> none;
        return none;
    }
    void Assign(std::vector<T> items) {
        if (items.empty())
            FItems.reset();
        else if (FItems)
            *FItems = std::move(items);
        else
            FItems = std::make_unique<std::vector<T>>(std::move(items));
    }
    std::vector<T>& Own() {
        if (!FItems) FItems = std::make_unique<std::vector<T>>();
        return *FItems;
    }

    std::unique_ptr<std::vector<T>> FItems;
};

// A cell record. The value slot is shared by the kinds; ContentType says
// which member is meaningful.
struct TCell {
    uint32_t Row = 0;
    uint32_t Col = 0;
    TsWorksheet* Worksheet = nullptr;
    TsCellFlags Flags;
    int32_t FormatIndex = 0;
    TsCellArray<int32_t> CondFormatIndexes;
    std::string TextValue;
    TsCellArray<TsRichTextParam> RichText;
    TCellContentType ContentType = cctEmpty;
    union {
        double NumberValue = 0.0;
        double DateTimeValue;
        bool BoolValue;
        TsErrorValue ErrorValue;
    };
};
// A sheet holds millions of cells: the record stays within 88 bytes (with
// 32-byte strings), so that a cell with its tree node takes one 144-byte block.
static_assert(sizeof(TCell) <= 56 + sizeof(std::string));

// ---------------------------------------------------------------- fonts

enum class TsFontStyle : uint32_t { fsbBold, fsbItalic, fsbStrikeout, fsbUnderline };
using enum TsFontStyle;
using TsFontStyleBits = TSet<TsFontStyle>;
using TsFontStyles = TsFontStyleBits;

enum class TsFontVertPosition : uint32_t { fvpNormal, fvpSuperscript, fvpSubscript };
using enum TsFontVertPosition;

// A font of the workbook's font list (size in points).
class TsFont {
public:
    std::string FontName;
    float Size = 0;
    TsFontStyleBits Style;
    TsColor Color = scBlack;
    TsFontVertPosition Position = fvpNormal;

    TsFont() = default;
    TsFont(std::string name, float size, TsFontStyleBits style, TsColor color,
           TsFontVertPosition position)
        : FontName(std::move(name)), Size(size), Style(style), Color(color), Position(position) {}

    static std::unique_ptr<TsFont> CreateWith(std::string name, float size, TsFontStyleBits style,
                                              TsColor color, TsFontVertPosition position) {
        return std::make_unique<TsFont>(std::move(name), size, style, color, position);
    }
    void CopyFrom(const TsFont& other) { *this = other; }
};

// ---------------------------------------------------------------- cell formats

enum class TsUsedFormattingField : uint32_t {
    uffTextRotation, uffFont, uffBorder, uffBackground, uffNumberFormat, uffWordWrap,
    uffHorAlign, uffVertAlign, uffBiDi, uffProtection
};
using enum TsUsedFormattingField;
using TsUsedFormattingFields = TSet<TsUsedFormattingField>;

enum class TsTextRotation : uint32_t {
    trHorizontal, rt90DegreeClockwiseRotation, rt90DegreeCounterClockwiseRotation, rtStacked
};
using enum TsTextRotation;

enum class TsHorAlignment : uint32_t { haDefault, haLeft, haCenter, haRight };
using enum TsHorAlignment;

enum class TsVertAlignment : uint32_t { vaDefault, vaTop, vaCenter, vaBottom };
using enum TsVertAlignment;

enum class TsCellBorder : uint32_t { cbNorth, cbWest, cbEast, cbSouth, cbDiagUp, cbDiagDown };
using enum TsCellBorder;
using TsCellBorders = TSet<TsCellBorder>;
inline constexpr std::size_t CellBorderCount = 6;

enum class TsLineStyle : uint32_t {
    lsThin, lsMedium, lsDashed, lsDotted, lsThick, lsDouble, lsHair, lsMediumDash, lsDashDot,
    lsMediumDashDot, lsDashDotDot, lsMediumDashDotDot, lsSlantDashDot
};
using enum TsLineStyle;

struct TsCellBorderStyle {
    TsLineStyle LineStyle = lsThin;
    TsColor Color = scBlack;
    friend bool operator==(const TsCellBorderStyle&, const TsCellBorderStyle&) = default;
};
// One style per edge, indexed by the ordinal of TsCellBorder.
using TsCellBorderStyles = std::array<TsCellBorderStyle, CellBorderCount>;

enum class TsFillStyle : uint32_t {
    fsNoFill, fsSolidFill, fsGray75, fsGray50, fsGray25, fsGray12, fsGray6, fsStripeHor,
    fsStripeVert, fsStripeDiagUp, fsStripeDiagDown, fsThinStripeHor, fsThinStripeVert,
    fsThinStripeDiagUp, fsThinStripeDiagDown, fsHatchDiag, fsThinHatchDiag, fsThickHatchDiag,
    fsThinHatchHor
};
using enum TsFillStyle;

struct TsFillPattern {
    TsFillStyle Style = fsNoFill;
    TsColor FgColor = scTransparent;
    TsColor BgColor = scTransparent;
};

enum class TsCellProtection : uint32_t { cpLockCell, cpHideFormulas };
using enum TsCellProtection;
using TsCellProtections = TSet<TsCellProtection>;

// A cell format. Default construction gives the initial record: no used
// field, font 0, thin black borders (not in force), no fill with transparent
// colours, no number format (-1), the cell locked.
struct TsCellFormat {
    std::string Name;
    int32_t ID = 0;
    TsUsedFormattingFields UsedFormattingFields;
    int32_t FontIndex = 0;
    TsTextRotation TextRotation = trHorizontal;
    TsHorAlignment HorAlignment = haDefault;
    TsVertAlignment VertAlignment = vaDefault;
    TsCellBorders Border;
    TsCellBorderStyles BorderStyles{};
    TsFillPattern Background;
    int32_t NumberFormatIndex = -1;
    TsBiDiMode BiDiMode = bdDefault;
    TsCellProtections Protection{cpLockCell};
    TsNumberFormat NumberFormat = TsNumberFormat::nfGeneral;
    std::string NumberFormatText;
};

// ---------------------------------------------------------------- positioned records

struct TsComment {
    uint32_t Row = 0;
    uint32_t Col = 0;
    std::string Text;
};

struct TsHyperlink {
    uint32_t Row = 0;
    uint32_t Col = 0;
    std::string Target;
    std::string Tooltip;
};

// First row, first column, last row, last column.
struct TsCellRange {
    uint32_t Row1 = 0;
    uint32_t Col1 = 0;
    uint32_t Row2 = 0;
    uint32_t Col2 = 0;
    friend bool operator==(const TsCellRange&, const TsCellRange&) = default;
};
using TsCellRangeArray = std::vector<TsCellRange>;

// The parsed form of a formula, made by the formula engine; the model only
// owns and frees it.
class TsFormulaParser {
public:
    virtual ~TsFormulaParser() = default;
};

enum class TsCalcState : uint32_t { csNotCalculated, csCalculating, csCalculated };
using enum TsCalcState;

struct TsFormula {
    uint32_t Row = 0;
    uint32_t Col = 0;
    std::string Text;
    std::unique_ptr<TsFormulaParser> Parser;
    TsCalcState CalcState = csNotCalculated;
};

// A picture placed on a sheet; offsets in the workbook's units.
struct TsImage {
    uint32_t Row = 0;
    uint32_t Col = 0;
    int32_t Index = -1;
    double OffsetY = 0;
    double OffsetX = 0;
    double ScaleX = 1;
    double ScaleY = 1;
    std::shared_ptr<void> OwnedObject;
    std::string HyperlinkTarget;
    std::string Tooltip;
};

// ---------------------------------------------------------------- sorting

enum class TsSortOption : uint32_t { skDescending, skIgnoreCase, skTextFirst };
using enum TsSortOption;
using TsSortOptions = TSet<TsSortOption>;

struct TsSortKey {
    int32_t Index = 0;
    TsSortOptions Options;
};

struct TsSortParams {
    bool KeysAreColumns = true;
    int32_t Priority = 0;
    std::vector<TsSortKey> Keys;
};

// ---------------------------------------------------------------- addresses

// Which parts of an address are relative (written without "$").
enum class TsAddressFlag : uint32_t { rfRelRow, rfRelCol, rfRelRow2, rfRelCol2 };
using enum TsAddressFlag;
using TsAddressFlags = TSet<TsAddressFlag>;
inline constexpr TsAddressFlags rfAllRel{rfRelRow, rfRelCol, rfRelRow2, rfRelCol2};

// ---------------------------------------------------------------- page layout

enum class TsPageOrientation : uint32_t { spoPortrait, spoLandscape };
using enum TsPageOrientation;

enum class TsPrintOption : uint32_t {
    poPrintGridLines, poPrintHeaders, poPrintPagesByRows, poMonochrome, poDraftQuality,
    poPrintCellComments, poDefaultOrientation, poUseStartPageNumber, poCommentsAtEnd,
    poHorCentered, poVertCentered, poDifferentOddEven, poDifferentFirst, poFitPages
};
using enum TsPrintOption;
using TsPrintOptions = TSet<TsPrintOption>;

enum class TsHeaderFooterSectionIndex : uint32_t { hfsLeft, hfsCenter, hfsRight };
using enum TsHeaderFooterSectionIndex;

// ---------------------------------------------------------------- enumeration names

namespace detail {
template <typename E, std::size_t N>
constexpr std::string_view NameFrom(const std::array<std::string_view, N>& names, E value) {
    auto i = static_cast<std::size_t>(value);
    return i < N ? names[i] : std::string_view{};
}
}  // namespace detail

inline constexpr std::array<std::string_view, 19> FillStyleNames{
    "fsNoFill", "fsSolidFill", "fsGray75", "fsGray50", "fsGray25", "fsGray12", "fsGray6",
    "fsStripeHor", "fsStripeVert", "fsStripeDiagUp", "fsStripeDiagDown", "fsThinStripeHor",
    "fsThinStripeVert", "fsThinStripeDiagUp", "fsThinStripeDiagDown", "fsHatchDiag",
    "fsThinHatchDiag", "fsThickHatchDiag", "fsThinHatchHor"};
static_assert(FillStyleNames.size() == static_cast<std::size_t>(fsThinHatchHor) + 1);

inline constexpr std::array<std::string_view, 4> HorAlignmentNames{"haDefault", "haLeft",
                                                                   "haCenter", "haRight"};
static_assert(HorAlignmentNames.size() == static_cast<std::size_t>(haRight) + 1);

inline constexpr std::array<std::string_view, 4> VertAlignmentNames{"vaDefault", "vaTop",
                                                                    "vaCenter", "vaBottom"};
static_assert(VertAlignmentNames.size() == static_cast<std::size_t>(vaBottom) + 1);

inline constexpr std::array<std::string_view, CellBorderCount> CellBorderNames{
    "cbNorth", "cbWest", "cbEast", "cbSouth", "cbDiagUp", "cbDiagDown"};
static_assert(CellBorderNames.size() == static_cast<std::size_t>(cbDiagDown) + 1);

inline constexpr std::array<std::string_view, 3> BiDiModeNames{"bdDefault", "bdLTR", "bdRTL"};
static_assert(BiDiModeNames.size() == static_cast<std::size_t>(bdRTL) + 1);

// The member's name as written in code; empty for a value outside the type.
constexpr std::string_view EnumName(TsFillStyle v) { return detail::NameFrom(FillStyleNames, v); }
constexpr std::string_view EnumName(TsHorAlignment v) { return detail::NameFrom(HorAlignmentNames, v); }
constexpr std::string_view EnumName(TsVertAlignment v) { return detail::NameFrom(VertAlignmentNames, v); }
constexpr std::string_view EnumName(TsCellBorder v) { return detail::NameFrom(CellBorderNames, v); }
constexpr std::string_view EnumName(TsBiDiMode v) { return detail::NameFrom(BiDiModeNames, v); }

}  // namespace spreadsheet::model
