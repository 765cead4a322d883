// Parsed formats, their equality and the workbook's list of distinct formats.
#include "SpreadNumFormat.Internal.h"

namespace spreadsheet::model {

using namespace numfmt;

namespace {

using Tk = TsNumFormatToken;

// Compares only the payload that matters for the token; callers check that the tokens match first.
// A fixed denominator's number is not compared here because SectionEqual already compares the
// section's FracDenominator, which holds that number negated. The default case covers tokens whose
// value is IntValue, such as digit counts, colours and factor counts.
bool ElementValuesEqual(const TsNumFormatElement& a, const TsNumFormatElement& b) {
    switch (a.Token) {
        case Tk::tkText: case Tk::tkComma: case Tk::tkDecimalPoint: case Tk::tkAmPm: case Tk::tkDateTimeSep:
        case Tk::tkSign: case Tk::tkParenthesis: case Tk::tkExpChar: case Tk::tkExpSign: case Tk::tkPercent:
        case Tk::tkFractionBar: case Tk::tkCurrency: case Tk::tkLocale: case Tk::tkSpace: case Tk::tkEscaped:
        case Tk::tkFill: case Tk::tkWidth: case Tk::tkTextPlaceholder:
            return a.TextValue == b.TextValue;
        // A condition is its comparison and its number.
        case Tk::tkCondition: case Tk::tkCondition2:
            return a.FloatValue == b.FloatValue && a.TextValue == b.TextValue;
        case Tk::tkDenomFixed:
            return true;
        default:
            return a.IntValue == b.IntValue;
    }
}

// Checks cheapest first: element count, then the section's derived facts, then each element in
// order. Two empty sections are equal whatever their other fields hold.
bool SectionEqual(const TsNumFormatSection& a, const TsNumFormatSection& b) {
    if (a.Elements.size() != b.Elements.size()) return false;
    if (a.Elements.empty()) return true;
    if (a.NumFormat != b.NumFormat || a.Decimals != b.Decimals || a.FracInt != b.FracInt ||
        a.FracNumerator != b.FracNumerator || a.FracDenominator != b.FracDenominator ||
        a.CurrencySymbol != b.CurrencySymbol || a.Color != b.Color)
        return false;
    for (std::size_t i = 0; i < a.Elements.size(); ++i)
        if (a.Elements[i].Token != b.Elements[i].Token || !ElementValuesEqual(a.Elements[i], b.Elements[i]))
            return false;
    return true;
}

// Null params or params with no sections give nullptr, so every Is*Params predicate below returns
// false for them. Only the first section is inspected.
const TsNumFormatSection* FirstSection(const TsNumFormatParams* params) {
    return params && !params->Sections.empty() ? &params->Sections.front() : nullptr;
}

}  // namespace

// Two or three sections give a single kind only when all share the first section's currency kind.
// A four-section format, or a mix of kinds, is custom. For example, [nfCurrencyRed, nfCurrencyRed]
// gives nfCurrencyRed, while [nfCurrency, nfFixed] gives nfCustom.
TsNumberFormat TsNumFormatParams::NumFormatKind() const {
    using Nf = TsNumberFormat;
    if (Sections.empty()) return Nf::nfGeneral;
    const Nf first = Sections[0].NumFormat;
    if (Sections.size() == 1) return first;
    if (Sections.size() <= 3 && IsCurrencyKind(first) &&
        std::all_of(Sections.begin(), Sections.end(),
                    [&](const TsNumFormatSection& s) { return s.NumFormat == first; }))
        return first;
    return Nf::nfCustom;
}

std::string TsNumFormatParams::ComposeFormatString() const { return SectionsFormatString(Sections); }

bool TsNumFormatParams::SectionsEqual(const TsNumFormatSections& sections) const {
    if (sections.size() != Sections.size()) return false;
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (!SectionEqual(Sections[i], sections[i])) return false;
    return true;
}

bool IsDateOrTimeParams(const TsNumFormatParams* params) {
    const auto* s = FirstSection(params);
    return s && IsDateOrTimeSection(*s);
}

bool IsTimeParams(const TsNumFormatParams* params) {
    const auto* s = FirstSection(params);
    return s && s->Kind.Has(TsNumFormatKind::nfkTime) && !s->Kind.Has(TsNumFormatKind::nfkDate);
}

bool IsTimeIntervalFormat(const TsNumFormatParams* params) {
    const auto* s = FirstSection(params);
    return s && s->Kind.Has(TsNumFormatKind::nfkTimeInterval);
}

// The kind must be exactly {nfkText}, so "@" with a colour (which adds nfkHasColor) does not count
// as text.
bool IsTextParams(const TsNumFormatParams* params) {
    const auto* s = FirstSection(params);
    return s && s->Kind == TsNumFormatKinds{TsNumFormatKind::nfkText};
}

// ParamsClass is the factory AddFormat uses for each new entry, and it creates default-constructed
// params.
TsNumFormatList::TsNumFormatList(const runtime::TFormatSettings& settings, bool ownsParams)
    : OwnsParams(ownsParams),
      FormatSettings(settings),
      ParamsClass([] { return std::make_unique<TsNumFormatParams>(); }) {}

// Clear goes through Delete, so params the list does not own are released here rather than
// destroyed.
TsNumFormatList::~TsNumFormatList() { Clear(); }

// Throws ESpreadsheet whenever the parser status is not psOK. Otherwise the parsed sections are
// added, or matched to an existing entry.
int TsNumFormatList::AddFormat(std::string_view formatText) {
    TsNumFormatParser parser(formatText, FormatSettings);
    // A truncated format must not reach a file: refuse what the parser rejects.
    if (parser.Status() != psOK)
        throw ESpreadsheet(Format("No valid number format string (%s).", formatText));
    return AddFormat(parser.Sections());
}

// A format equal to one already held returns that index instead of adding a duplicate. A new entry
// goes to the end, so its index is Count() - 1.
int TsNumFormatList::AddFormat(const TsNumFormatSections& sections) {
    int index = Find(sections);
    if (index >= 0) return index;
    auto params = ParamsClass();
    params->Sections = sections;
    FItems.push_back(std::move(params));
    return Count() - 1;
}

// A linear search that returns the first match, or -1 if none. Null slots are skipped.
int TsNumFormatList::Find(const TsNumFormatSections& sections) const {
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i] && FItems[i]->SectionsEqual(sections)) return static_cast<int>(i);
    return -1;
}

// An out-of-range index gives nullptr instead of throwing.
TsNumFormatParams* TsNumFormatList::Items(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return FItems[static_cast<std::size_t>(index)].get();
}

// An out-of-range index is ignored. Erasing shifts every later index down by one.
void TsNumFormatList::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    auto it = FItems.begin() + index;
    // Params the list does not own belong to whoever took them.
    if (!OwnsParams) static_cast<void>(it->release());
    FItems.erase(it);
}

// Deletes from the back, so each erase leaves nothing after it to shift.
void TsNumFormatList::Clear() {
    for (int i = Count() - 1; i >= 0; --i) Delete(i);
}

}  // namespace spreadsheet::model
