/*
 * Implements the page layout of a worksheet: index-checked access to the three header and three
 * footer texts, one image index per section shared by those texts, splitting and joining of
 * "&L"/"&C"/"&R" texts, print ranges, repeated rows and columns, and the scaling and start-page
 * setters that switch print options on or off. Every bad index or section goes through
 * IllegalIndex, so callers see ESpreadsheet and nothing is written. Adding an image changes two
 * things together: the image array of its section and, through SplitSections and JoinSections, the
 * "&G" code in the chosen text.
 */
#include "SpreadPageLayout.h"

#include <algorithm>

#include "SpreadErrors.h"
#include "SpreadHeaderFooter.h"
#include "SpreadUtils.h"

namespace spreadsheet::model {

namespace {

// Header and footer text indexes run from 0 to 2, the first-page, odd-page and even-page texts.
bool ValidIndex(int index) { return index >= 0 && index < TsPageLayout::HeaderFooterCount; }

// The message reads "[TsPageLayout.<operation>] Illegal index."; it never returns, so callers need
// no else branch.
[[noreturn]] void IllegalIndex(std::string_view operation) {
    throw ESpreadsheet("[TsPageLayout." + std::string(operation) + "] Illegal index.");
}

// Maps a section to its slot 0 (left), 1 (center) or 2 (right) in the image arrays; a larger value
// raises with the operation name "Section".
size_t SectionSlot(TsHeaderFooterSectionIndex section) {
    const auto slot = static_cast<size_t>(section);
    if (slot > 2) IllegalIndex("Section");
    return slot;
}

// Example with slot 2: "&Ctitle" splits into "", "title", "" and is rewritten as "&Ctitle&R&G".
// The text is rebuilt from its three parts, and it is left untouched when the part already holds
// "&G" or "&g".
void AddImageCode(std::string& text, size_t slot) {
    std::array<std::string, 3> sections;
    TsPageLayout::SplitSections(text, sections[0], sections[1], sections[2]);
    std::string& part = sections[slot];
    if (part.find("&G") != std::string::npos || part.find("&g") != std::string::npos) return;
    part += "&G";
    text = TsPageLayout::JoinSections(sections[0], sections[1], sections[2]);
}

}  // namespace

// The margins are given in inches and stored as millimetres through InToMM; every other default
// comes from the member initialisers in the header.
TsPageLayout::TsPageLayout(TsWorksheet* worksheet)
    : Worksheet(worksheet),
      LeftMargin(InToMM(0.7)),
      RightMargin(InToMM(0.7)),
      TopMargin(InToMM(0.787401575)),
      BottomMargin(InToMM(0.787401575)),
      HeaderMargin(InToMM(0.3)),
      FooterMargin(InToMM(0.3)) {}

// The copy assignment takes every field, so the own worksheet pointer is saved first and put back
// afterwards. Assigning a layout to itself returns at once.
void TsPageLayout::Assign(const TsPageLayout& source) {
    if (&source == this) return;
    TsWorksheet* const own = Worksheet;
    *this = source;
    Worksheet = own;
}

// Each of the four accessors below checks the index before touching the array and reports its own
// name in the error.
const std::string& TsPageLayout::GetHeaders(int index) const {
    if (!ValidIndex(index)) IllegalIndex("GetHeaders");
    return Headers[static_cast<size_t>(index)];
}

const std::string& TsPageLayout::GetFooters(int index) const {
    if (!ValidIndex(index)) IllegalIndex("GetFooters");
    return Footers[static_cast<size_t>(index)];
}

void TsPageLayout::SetHeaders(int index, std::string_view text) {
    if (!ValidIndex(index)) IllegalIndex("SetHeaders");
    Headers[static_cast<size_t>(index)] = text;
}

void TsPageLayout::SetFooters(int index, std::string_view text) {
    if (!ValidIndex(index)) IllegalIndex("SetFooters");
    Footers[static_cast<size_t>(index)] = text;
}

// True as soon as one of the three texts is non-empty; HasFooter tests the footers in the same
// way.
bool TsPageLayout::HasHeader() const {
    return std::any_of(Headers.begin(), Headers.end(), [](const std::string& s) { return !s.empty(); });
}

bool TsPageLayout::HasFooter() const {
    return std::any_of(Footers.begin(), Footers.end(), [](const std::string& s) { return !s.empty(); });
}

// Returns -1 while the section has no image, because the arrays start as {-1, -1, -1}.
int32_t TsPageLayout::HeaderImageIndex(TsHeaderFooterSectionIndex section) const {
    return HeaderImages[SectionSlot(section)];
}

int32_t TsPageLayout::FooterImageIndex(TsHeaderFooterSectionIndex section) const {
    return FooterImages[SectionSlot(section)];
}

// Any index of 0 or more counts as an image, in headers or in footers.
bool TsPageLayout::HasHeaderFooterImages() const {
    auto any = [](const TImageIndexes& images) {
        return std::any_of(images.begin(), images.end(), [](int32_t i) { return i >= 0; });
    };
    return any(HeaderImages) || any(FooterImages);
}

void TsPageLayout::AddHeaderImage(int headerIndex, TsHeaderFooterSectionIndex section,
                                  int32_t imageIndex) {
    // The section is checked before the text index, so a call where both are bad reports
    // "Section". The image index is stored per section, so it is shared by the first-page,
    // odd-page and even-page texts; only the chosen text gets the "&G" code.
    const size_t slot = SectionSlot(section);
    if (!ValidIndex(headerIndex)) IllegalIndex("AddHeaderImage");
    HeaderImages[slot] = imageIndex;
    AddImageCode(Headers[static_cast<size_t>(headerIndex)], slot);
}

void TsPageLayout::AddFooterImage(int footerIndex, TsHeaderFooterSectionIndex section,
                                  int32_t imageIndex) {
    const size_t slot = SectionSlot(section);
    if (!ValidIndex(footerIndex)) IllegalIndex("AddFooterImage");
    FooterImages[slot] = imageIndex;
    AddImageCode(Footers[static_cast<size_t>(footerIndex)], slot);
}

// Each of the three texts is parsed, and a section's character becomes its letter for the first
// text that shows an image there and 'x' for any later one. Example: center images in headers 0
// and 1 give " x ".
void TsPageLayout::ImagePlacementCodes(std::string& headerCodes, std::string& footerCodes) const {
    auto codes = [](const std::array<std::string, HeaderFooterCount>& texts) {
        static constexpr char Letters[] = {'L', 'C', 'R'};
        std::string result(3, ' ');
        for (const std::string& text : texts) {
            const TsHeaderFooterParser parser(text);
            for (size_t s = 0; s < 3; ++s)
                if (parser.IsImageInSection(static_cast<TsHeaderFooterSectionIndex>(s)))
                    result[s] = result[s] == ' ' ? Letters[s] : 'x';
        }
        return result;
    };
    headerCodes = codes(Headers);
    footerCodes = codes(Footers);
}

// When a code occurs more than once, its last occurrence wins. Text before the first code belongs
// to no part. Left runs up to the center code, or to the right code when there is none; center
// runs up to the right code. Example: "&Lab&Ccd&Ref" gives "ab", "cd", "ef". With "&Rx&Ly", left
// ends before it starts and is empty, while right becomes "x&Ly".
void TsPageLayout::SplitSections(std::string_view text, std::string& left, std::string& center,
                                 std::string& right) {
    left.clear();
    center.clear();
    right.clear();
    constexpr size_t none = std::string_view::npos;
    size_t leftMark = none, centerMark = none, rightMark = none;
    // The loop stops one byte early because a code needs two characters.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        switch (text[i + 1]) {
            case 'L': case 'l': leftMark = i; break;
            case 'C': case 'c': centerMark = i; break;
            case 'R': case 'r': rightMark = i; break;
            default: break;
        }
        ++i;  // the pair is taken whole, so "&&" never starts a code
    }
    // The text after a mark's code up to end (or to the text's end); nothing
    // when end lies before it.
    auto between = [&](size_t mark, size_t end) {
        const size_t from = mark + 2;
        if (end == none) end = text.size();
        return end <= from ? std::string() : std::string(text.substr(from, end - from));
    };
    if (leftMark != none) left = between(leftMark, centerMark != none ? centerMark : rightMark);
    if (centerMark != none) center = between(centerMark, rightMark);
    if (rightMark != none) right = between(rightMark, none);
}

// Empty parts are left out. A text with a center part only is returned bare, without "&C".
// Examples: ("", "x", "") gives "x"; ("a", "", "b") gives "&La&Rb".
std::string TsPageLayout::JoinSections(std::string_view left, std::string_view center,
                                       std::string_view right) {
    if (left.empty() && right.empty()) return std::string(center);
    std::string text;
    if (!left.empty()) text.append("&L").append(left);
    if (!center.empty()) text.append("&C").append(center);
    if (!right.empty()) text.append("&R").append(right);
    return text;
}

// The range is stored in normalised form, so the index returned is always the last one in the
// list.
int TsPageLayout::AddPrintRange(uint32_t row1, uint32_t col1, uint32_t row2, uint32_t col2) {
    PrintRanges.push_back(NormalisedCellRange(row1, col1, row2, col2));
    return PrintRangeCount() - 1;
}

const TsCellRange& TsPageLayout::GetPrintRange(int index) const {
    if (index < 0 || index >= PrintRangeCount()) IllegalIndex("GetPrintRange");
    return PrintRanges[static_cast<size_t>(index)];
}

// Stored in ascending order: (5, 2) becomes {2, 5}. SetRepeatedRows does the same.
void TsPageLayout::SetRepeatedCols(uint32_t first, uint32_t last) {
    RepeatedCols = {std::min(first, last), std::max(first, last)};
}

void TsPageLayout::SetRepeatedRows(uint32_t first, uint32_t last) {
    RepeatedRows = {std::min(first, last), std::max(first, last)};
}

// A scaling factor and fitting to pages exclude each other through poFitPages; the last of these
// setters to be called decides which one applies.
void TsPageLayout::SetScalingFactor(int32_t percent) {
    ScalingFactor = percent;
    Options.Exclude(poFitPages);
}

void TsPageLayout::SetFitWidthToPages(int32_t pages) {
    FitWidthToPages = pages;
    Options.Include(poFitPages);
}

void TsPageLayout::SetFitHeightToPages(int32_t pages) {
    FitHeightToPages = pages;
    Options.Include(poFitPages);
}

// Setting a start page number also switches on poUseStartPageNumber, so the number takes effect
// when the layout is written.
void TsPageLayout::SetStartPageNumber(int32_t number) {
    StartPageNumber = number;
    Options.Include(poUseStartPageNumber);
}

}  // namespace spreadsheet::model
