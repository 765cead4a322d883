// Fonts and cell formats: the workbook's lists with their find-or-add rule and
// the worksheet operations that read or change the format of one cell.
#include "SpreadFormat.h"
#include "SpreadUtils.h"
#include "Spreadsheet.Internal.h"

namespace spreadsheet::model {

// ---------------------------------------------------------------------------
// Fonts of the workbook

int TsWorkbook::AddFont(std::string_view name, float size, TsFontStyles style, TsColor color,
                        TsFontVertPosition position) {
    // Always appends, even when an equal font exists; SetCellFont pairs this with FindFont to
    // reuse fonts.
    return AddFontObject(TsFont::CreateWith(std::string(name), size, style, color, position));
}

int TsWorkbook::AddFontObject(std::unique_ptr<TsFont> font) {
    Fonts.push_back(std::move(font));
    // The new font's index is its position, the last one after the append.
    return FontCount() - 1;
}

int TsWorkbook::FindFont(std::string_view name, float size, TsFontStyles style, TsColor color,
                         TsFontVertPosition position) const {
    // A negative result means no match, which SetCellFont answers by adding the font.
    return FindFontInList(Fonts, name, size, style, color, position);
}

TsFont* TsWorkbook::FontAt(int index) const {
    // An out-of-range index gives null; FontOfCell and FontAsText rely on this instead of failing.
    if (index < 0 || index >= FontCount()) return nullptr;
    return Fonts[static_cast<std::size_t>(index)].get();
}

// The copy is a separate object owned by the caller, so changing it leaves the workbook's font
// untouched; a bad index gives null.
std::unique_ptr<TsFont> TsWorkbook::CopyOfFont(int index) const {
    const TsFont* font = FontAt(index);
    if (!font) return nullptr;
    auto copy = std::make_unique<TsFont>();
    copy->CopyFrom(*font);
    return copy;
}

std::string TsWorkbook::FontAsText(int index) const { return FontDescription(FontAt(index)); }

void TsWorkbook::SetDefaultFont(std::string_view name, float size) {
    // With no fonts yet, the default becomes index 0 with no style, black and normal position.
    if (Fonts.empty()) {
        AddFont(name, size, {}, scBlack, TsFontVertPosition::fvpNormal);
        return;
    }
    // Otherwise only name and size of each built-in font change; their styles and colours stay,
    // and fonts added later are untouched.
    for (int i = 0; i < BuiltinFontCount && i < FontCount(); ++i) {
        Fonts[static_cast<std::size_t>(i)]->FontName = name;
        Fonts[static_cast<std::size_t>(i)]->Size = size;
    }
}

void TsWorkbook::InitBuiltinFonts() {
    std::string name = "Arial";
    float size = 10;
    // The current default's name and size are read before the list is dropped, so re-initialising
    // keeps them; an empty list falls back to Arial 10.
    if (const TsFont* font0 = DefaultFont()) {
        name = font0->FontName;
        size = font0->Size;
    }
    // Emptying the list first makes SetDefaultFont take its empty-list branch, so the default
    // lands at index 0.
    DropAllFonts();
    SetDefaultFont(name, size);
    // The result is four built-in fonts: 0 default, 1 blue underlined, 2 bold, 3 italic, so
    // BuiltinFontCount becomes 4.
    AddFont(name, size, TsFontStyles{TsFontStyle::fsbUnderline}, scBlue);
    AddFont(name, size, TsFontStyles{TsFontStyle::fsbBold}, scBlack);
    AddFont(name, size, TsFontStyles{TsFontStyle::fsbItalic}, scBlack);
    BuiltinFontCount = FontCount();
}

void TsWorkbook::DropAllFonts() {
    while (!Fonts.empty()) Fonts.pop_back();
    BuiltinFontCount = 0;
}

void TsWorkbook::RedefineBuiltinFont(int index, std::string_view name, float size,
                                     TsFontStyles style, TsColor color,
                                     TsFontVertPosition position) {
    // Only built-in fonts can be redefined; any other index is ignored without error.
    if (index < 0 || index >= BuiltinFontCount) return;
    TsFont* font = FontAt(index);
    if (!font) return;
    font->FontName = name;
    font->Size = size;
    font->Style = style;
    font->Color = color;
    font->Position = position;
}

// ---------------------------------------------------------------------------
// Cell formats of the workbook

int TsWorkbook::AddCellFormat(const TsCellFormat& format) { return CellFormats->AddOrFind(format); }

void TsWorkbook::CopyCellFormat(int index, TsCellFormat& format) const {
    // No range check here; the index goes straight to Items.
    format = *CellFormats->Items(index);
}

TsCellFormat* TsWorkbook::GetPointerToCellFormat(int index) const {
    // An empty list throws, but any out-of-range index, such as -1 or 99 with five formats,
    // quietly yields format 0.
    if (CellFormats->Count() == 0)
        throw runtime::Exception("[TsWorkbook.GetPointerToCellFormat]: No format items.");
    if (index < 0 || index >= CellFormats->Count()) index = 0;
    return CellFormats->Items(index);
}

int TsWorkbook::CellFormatCount() const { return CellFormats->Count(); }

void TsWorkbook::DropCellFormats(bool keepDefault) {
    if (!keepDefault) {
        CellFormats->Clear();
        return;
    }
    // Deleting from the end down to index 1 keeps the default at 0 and avoids shifting items still
    // to be deleted.
    for (int i = CellFormats->Count() - 1; i >= 1; --i) CellFormats->Delete(i);
}

// Each used part is appended as "; part" and the leading separator is removed at the end: a format
// with font 2 and word-wrap gives "Font2; Word-wrap; " followed by its number-format text.
std::string TsWorkbook::CellFormatAsText(int index) const {
    const TsCellFormat& format = *GetPointerToCellFormat(index);
    const TsUsedFormattingFields& used = format.UsedFormattingFields;
    std::string text;
    if (used.Contains(TsUsedFormattingField::uffFont))
        text = Format("%s; Font%d", text, format.FontIndex);
    if (used.Contains(TsUsedFormattingField::uffBackground))
        text = Format("%s; Bg %s; Fg %s; Pattern %s", text, ColorName(format.Background.BgColor),
                      ColorName(format.Background.FgColor), EnumName(format.Background.Style));
    if (used.Contains(TsUsedFormattingField::uffHorAlign))
        text = Format("%s; %s", text, EnumName(format.HorAlignment));
    if (used.Contains(TsUsedFormattingField::uffVertAlign))
        text = Format("%s; %s", text, EnumName(format.VertAlignment));
    if (used.Contains(TsUsedFormattingField::uffWordWrap)) text += "; Word-wrap";
    // The number-format text is added whether or not the format marks any fields as used.
    text += "; " + internal::NumberFormatItemText(*this, format);
    if (used.Contains(TsUsedFormattingField::uffBorder)) {
        std::string edges;
        // Edges present in the border set are joined with '+' in the enum's order, e.g.
        // "cbNorth+cbSouth".
        for (std::size_t i = 0; i < CellBorderCount; ++i) {
            const auto edge = static_cast<TsCellBorder>(i);
            if (!format.Border.Contains(edge)) continue;
            if (!edges.empty()) edges += '+';
            edges += EnumName(edge);
        }
        text += "; " + edges;
    }
    if (used.Contains(TsUsedFormattingField::uffBiDi)) text += "; " + std::string(EnumName(format.BiDiMode));
    if (text.compare(0, 2, "; ") == 0) text.erase(0, 2);
    return text;
}

// ---------------------------------------------------------------------------
// Reading the format of a cell

TsCellFormat TsWorksheet::CopyCellFormatOf(const TCell* cell) const {
    // A null cell gets a default-constructed format, not a copy of format 0.
    if (!cell) return TsCellFormat{};
    return *Workbook->GetPointerToCellFormat(cell->FormatIndex);
}

int TsWorksheet::EffectiveFormatIndex(const TCell* cell) const {
    // A cell's own index wins, then its row's, then its column's; with cell 0, row 3 and column 5
    // the result is 3, and 0 is returned when none is set.
    if (!cell) return 0;
    int index = cell->FormatIndex;
    if (index == 0) index = RowFormatIndex(cell->Row);
    if (index == 0) index = ColFormatIndex(cell->Col);
    return index;
}

const TsCellFormat* TsWorksheet::EffectiveCellFormatAt(std::uint32_t row,
                                                       std::uint32_t col) const {
    // An existing cell uses its own index even when it is 0, without falling back to its row or
    // column.
    if (const TCell* cell = LookupCell(row, col))
        return Workbook->GetPointerToCellFormat(cell->FormatIndex);
    int index = RowFormatIndex(row);
    if (index == 0) index = ColFormatIndex(col);
    return Workbook->GetPointerToCellFormat(index);
}

TsFont* TsWorksheet::FontOfCell(const TCell* cell) const {
    // A null cell or a format whose font index is out of range gives the workbook's default font.
    if (!cell) return Workbook->DefaultFont();
    TsFont* font = Workbook->FontAt(Workbook->GetPointerToCellFormat(cell->FormatIndex)->FontIndex);
    return font ? font : Workbook->DefaultFont();
}

int TsWorksheet::FontIndexOfCell(const TCell* cell) const {
    // The stored font index is returned without checking that such a font exists.
    return cell ? Workbook->GetPointerToCellFormat(cell->FormatIndex)->FontIndex : 0;
}

namespace {

// A field of the cell's format when the format uses it, else `fallback`.
template <typename T>
T UsedFieldOf(const TsWorkbook& workbook, const TCell* cell, TsUsedFormattingField field,
              T TsCellFormat::*member, T fallback) {
    // The field is read through a member pointer and returned only when its used-flag is set;
    // otherwise, or for a null cell, the caller's fallback comes back.
    if (!cell) return fallback;
    const TsCellFormat& format = *workbook.GetPointerToCellFormat(cell->FormatIndex);
    return format.UsedFormattingFields.Contains(field) ? format.*member : fallback;
}

}  // namespace

TsTextRotation TsWorksheet::TextRotationOf(const TCell* cell) const {
    return UsedFieldOf(*Workbook, cell, TsUsedFormattingField::uffTextRotation,
                       &TsCellFormat::TextRotation, TsTextRotation::trHorizontal);
}

TsCellBorders TsWorksheet::BordersOf(const TCell* cell) const {
    return UsedFieldOf(*Workbook, cell, TsUsedFormattingField::uffBorder, &TsCellFormat::Border,
                       TsCellBorders{});
}

TsCellBorderStyle TsWorksheet::BorderStyleOf(const TCell* cell, TsCellBorder edge) const {
    if (!cell) return TsCellBorderStyle{};
    // Unlike BordersOf, the uffBorder flag and the edge set are not consulted: the stored style is
    // returned even for an edge that is not drawn.
    return Workbook->GetPointerToCellFormat(cell->FormatIndex)
        ->BorderStyles[static_cast<std::size_t>(edge)];
}

TsBiDiMode TsWorksheet::BiDiModeOf(const TCell* cell) const {
    return UsedFieldOf(*Workbook, cell, TsUsedFormattingField::uffBiDi, &TsCellFormat::BiDiMode,
                       TsBiDiMode::bdDefault);
}

TsCellProtections TsWorksheet::ProtectionOf(const TCell* cell) const {
    // A cell that does not exist counts as locked.
    if (!cell) return TsCellProtections{TsCellProtection::cpLockCell};
    return Workbook->GetPointerToCellFormat(cell->FormatIndex)->Protection;
}

TsUsedFormattingFields TsWorksheet::UsedFormattingOf(const TCell* cell) const {
    if (!cell) return {};
    return Workbook->GetPointerToCellFormat(cell->FormatIndex)->UsedFormattingFields;
}

// ---------------------------------------------------------------------------
// Changing the format of a cell

int TsWorksheet::SetCellFont(TCell* cell, std::string_view name, float size, TsFontStyles style,
                             TsColor color, TsFontVertPosition position) {
    if (!cell) return -1;
    // Find-or-add keeps one entry per distinct font, so equal fonts share an index; a null cell
    // gives -1 before any font is added.
    int fontIndex = Workbook->FindFont(name, size, style, color, position);
    if (fontIndex < 0) fontIndex = Workbook->AddFont(name, size, style, color, position);
    SetFontIndexOfCell(cell, fontIndex);
    return fontIndex;
}

void TsWorksheet::SetFontIndexOfCell(TCell* cell, int fontIndex) {
    if (!cell) return;
    // The range check runs before anything changes, so a bad index leaves the cell and formats
    // untouched.
    if (fontIndex < 0 || fontIndex >= Workbook->FontCount())
        throw ESpreadsheet("Invalid font index");
    // The cell's format is copied, changed and then found-or-added, so other cells sharing the old
    // index keep their look and cells ending up with equal formats share one index.
    TsCellFormat format = CopyCellFormatOf(cell);
    SetFormatFont(format, fontIndex);
    cell->FormatIndex = Workbook->AddCellFormat(format);
    NotifyCellFontChanged(cell->Row, cell->Col);
}

int TsWorksheet::SetFontStyleAt(std::uint32_t row, std::uint32_t col, TsFontStyles style) {
    return SetFontStyleOfCell(ObtainCell(row, col), style);
}

int TsWorksheet::SetFontStyleOfCell(TCell* cell, TsFontStyles style) {
    if (!cell) return -1;
    const TsFont& font = *FontOfCell(cell);
    const std::string name = font.FontName;
    // Name, size and colour are kept, while the whole style set is replaced and the vertical
    // position is reset to normal.
    return SetCellFont(cell, name, font.Size, style, font.Color, TsFontVertPosition::fvpNormal);
}

void TsWorksheet::SetBackground(TCell* cell, TsFillStyle style, TsColor foreground,
                                TsColor background) {
    if (!cell) return;
    TsCellFormat format = CopyCellFormatOf(cell);
    // No fill, or two transparent colours, removes the background flag; the stored colours are
    // left as they were.
    if (style == TsFillStyle::fsNoFill ||
        (foreground == scTransparent && background == scTransparent)) {
        format.UsedFormattingFields.Exclude(TsUsedFormattingField::uffBackground);
    } else {
        format.UsedFormattingFields.Include(TsUsedFormattingField::uffBackground);
        format.Background.Style = style;
        // A solid fill with a transparent foreground is painted with the background colour, and
        // BgColor keeps its old value.
        if (style == TsFillStyle::fsSolidFill && foreground == scTransparent) {
            format.Background.FgColor = background;
        } else {
            format.Background.FgColor = foreground;
            format.Background.BgColor = background;
        }
    }
    cell->FormatIndex = Workbook->AddCellFormat(format);
    NotifyCellChanged(cell->Row, cell->Col);
}

TCell* TsWorksheet::SetBackgroundColorAt(std::uint32_t row, std::uint32_t col, TsColor color) {
    return internal::SetAt(*this, row, col, [&](TCell* cell) { SetBackgroundColor(cell, color); });
}

void TsWorksheet::SetBackgroundColor(TCell* cell, TsColor color) {
    // Transparent clears the fill; any other colour becomes a solid fill using it as both
    // foreground and background.
    if (color == scTransparent)
        SetBackground(cell, TsFillStyle::fsNoFill, scTransparent, scTransparent);
    else
        SetBackground(cell, TsFillStyle::fsSolidFill, color, color);
}

void TsWorksheet::WriteCellFormat(TCell* cell, const TsCellFormat& format) {
    if (!cell) return;
    // An equal existing format is reused; otherwise the format is added, and the resulting index
    // is applied below.
    WriteCellFormat(cell, Workbook->AddCellFormat(format));
}

void TsWorksheet::WriteCellFormat(TCell* cell, int index) {
    // The index is checked before the cell, so a too-large index throws even for a null cell; a
    // negative one falls back to the default format 0.
    if (index >= Workbook->CellFormatCount())
        throw ESpreadsheet("[Worksheet.WriteCellFormat] Invalid cell format index.");
    if (!cell) return;
    cell->FormatIndex = index < 0 ? 0 : index;
    NotifyCellChanged(cell->Row, cell->Col);
}

// ---------------------------------------------------------------------------
// Cell-format records

void SetFormatBackground(TsCellFormat& format, TsFillStyle style, TsColor foreground,
                         TsColor background) {
    // Unlike SetBackground, the flag is always set here, even for no fill or transparent colours.
    format.UsedFormattingFields.Include(TsUsedFormattingField::uffBackground);
    format.Background.Style = style;
    format.Background.FgColor = foreground;
    format.Background.BgColor = background;
}

void SetFormatBackgroundColor(TsCellFormat& format, TsColor color) {
    SetFormatBackground(format, TsFillStyle::fsSolidFill, color, color);
}

void SetFormatBorders(TsCellFormat& format, TsCellBorders edges, TsColor color,
                      TsLineStyle lineStyle) {
    for (std::size_t i = 0; i < CellBorderCount; ++i) {
        const auto edge = static_cast<TsCellBorder>(i);
        if (!edges.Contains(edge)) continue;
        // Transparent or undefined colours remove the listed edges, leaving their stored styles in
        // place; edges not listed are never touched.
        if (color == scTransparent || color == scNotDefined) {
            format.Border.Exclude(edge);
        } else {
            format.Border.Include(edge);
            format.BorderStyles[i] = TsCellBorderStyle{lineStyle, color};
        }
    }
    // The flag follows whether any edge remains: removing only the top from a top-and-bottom
    // border keeps uffBorder set.
    if (format.Border.Empty())
        format.UsedFormattingFields.Exclude(TsUsedFormattingField::uffBorder);
    else
        format.UsedFormattingFields.Include(TsUsedFormattingField::uffBorder);
}

void SetFormatFont(TsCellFormat& format, int fontIndex) {
    // The index is not range-checked here; SetFontIndexOfCell checks it before calling.
    format.FontIndex = fontIndex;
    format.UsedFormattingFields.Include(TsUsedFormattingField::uffFont);
}

}  // namespace spreadsheet::model
