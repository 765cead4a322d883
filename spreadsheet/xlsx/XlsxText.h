// The texts every part of the package is written with: the namespaces and
// relationship types, and the number forms of attribute values.
//
// Numbers never depend on the process locale (a Qt program runs under the
// user's): every form below writes "." as the decimal separator and is built
// with std::to_chars.
//   GeneralText   "%g": at most 17 significant digits, trailing zeros dropped;
//                 exponent form from 1E17 up and below 1E-4, written "1E20", "1E-7".
//   AppendGeneral the same form with the given number of significant digits
//                 (15 is the run-time library's FloatToStr), appended; a number
//                 whose rounded form would pass the largest double (DBL_MAX to
//                 15 digits) is written in its shortest form that reads back.
//   Fixed2Text    "%.2f"; Fixed0Text "%.0f".
// A value that is not finite is written as 0.
//
// Cell texts are cleaned and escaped by the stream utilities' AppendXMLText
// (the one pass every text of a part takes). Utf16Prefix is the byte length
// of the longest head of a text that holds at most `limit` UTF-16 units and
// ends on a character boundary, counting units as the cleaned text has them
// (a replaced piece is one unit, the mark); it allocates nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace spreadsheet::xlsx {

inline constexpr std::string_view XmlHeader = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";
inline constexpr std::string_view LineEnd = "\r\n";

inline constexpr std::string_view NsSpreadsheetML =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view NsOfficeRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view NsPackageRelationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view NsContentTypes =
    "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr std::string_view NsCoreProperties =
    "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
inline constexpr std::string_view NsDcElements = "http://purl.org/dc/elements/1.1/";
inline constexpr std::string_view NsDcTerms = "http://purl.org/dc/terms/";
inline constexpr std::string_view NsDcmiType = "http://purl.org/dc/dcmitype/";
inline constexpr std::string_view NsXsi = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr std::string_view NsCustomProperties =
    "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties";
inline constexpr std::string_view NsVariantTypes =
    "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";

inline constexpr std::string_view RelTypeOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr std::string_view RelTypeCoreProperties =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
inline constexpr std::string_view RelTypeCustomProperties =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties";
inline constexpr std::string_view RelTypeWorksheet =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr std::string_view RelTypeStyles =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr std::string_view RelTypeSharedStrings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
inline constexpr std::string_view RelTypeHyperlink =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
inline constexpr std::string_view RelTypeComments =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments";
inline constexpr std::string_view RelTypeVmlDrawing =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing";
inline constexpr std::string_view RelTypeDrawing =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
inline constexpr std::string_view RelTypeImage =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr std::string_view NsSpreadsheetDrawing =
    "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
inline constexpr std::string_view NsDrawingMLMain =
    "http://schemas.openxmlformats.org/drawingml/2006/main";

std::string IntText(std::int64_t value);
std::string GeneralText(double value);
// A single-precision value (font sizes) in its shortest exact form: 11.1, not 11.100000381469727.
std::string GeneralText(float value);
std::string Fixed2Text(double value);
std::string Fixed0Text(double value);
void AppendInt(std::string& out, std::int64_t value);
void AppendGeneral(std::string& out, double value, int digits);

std::size_t Utf16Prefix(std::string_view text, std::size_t limit);
// The text in the given form of model::AppendXMLText, for a text its cleaning
// cannot change (a sheet name the workbook checked, a text cleaned before).
std::string XmlText(std::string_view text, unsigned form);

// A colour of the model (0x00BBGGRR) as "FF" + red + green + blue in upper-case hex.
std::string ColorToARGBText(std::uint32_t colour);

// Appends "name=\"value\"" with a leading blank; value taken as it is.
void AppendAttr(std::string& out, std::string_view name, std::string_view value);

}  // namespace spreadsheet::xlsx
