// Pictures at the edges of the package: enormous or far-out pictures, a
// drawing on a later sheet only, several pictures of one type, and an archive
// written behind other bytes of its stream. openpyxl and libzip's consistency
// check judge the files.
#include "SpreadUtils.h"
#include "Spreadsheet.h"
#include "ThreadCpuTimer.h"
#include "XlsxPictureSupport.h"
#include "XlsxTestSupport.h"
#include "XlsxWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <regex>
#include <set>

using namespace spreadsheet::model;
using xlsxtest::TTempDir;

namespace {

constexpr int LastCol = 16383;
constexpr int LastRow = 1048575;

// The picture anchors of each sheet as openpyxl's drawing parser reads them.
std::vector<QJsonArray> AnchorsBySheet(const std::string& file) {
    const xlsxtest::TRun run = xlsxtest::Run(
        {xlsxtest::Python(), std::string(NFE_SOURCE_DIR) + "/tests/spreadsheet/xlsx/read_xlsx_extras.py", file});
    EXPECT_EQ(run.Status, 0) << "openpyxl could not read " << file << ":\n" << run.Errors;
    std::vector<QJsonArray> result;
    const QJsonArray sheets =
        QJsonDocument::fromJson(QByteArray::fromStdString(run.Output)).object()["sheets"].toArray();
    for (const QJsonValue& sheet : sheets) result.push_back(sheet.toObject()["anchors"].toArray());
    return result;
}

std::vector<int> Ints(const QJsonValue& value) {
    std::vector<int> result;
    for (const QJsonValue& v : value.toArray()) result.push_back(v.toInt());
    return result;
}

}  // namespace

// A picture a billion times enlarged, one whose header claims 4294967295
// pixels (at half its width: whole it is longer than any drawing holds), and
// pictures anchored beyond the last column or row: the save ends at once, and
// every anchor lies on the sheet, the far edges on the last column's right and
// the last row's bottom edge. Each picture cut or moved there is logged once,
// as every other item past the sheet is.
TEST(PictureEdges, HugeAndFarOutPicturesSaveAtOnceWithAnchorsOnTheSheet) {
    TTempDir dir;
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("P", false);
    const int small = xlsxtest::AddPicture(book, xlsxtest::TinyPng(), "small.png");
    const int wide = xlsxtest::AddPicture(book, xlsxtest::PngHeaderOnly(0xFFFFFFFFu, 1), "wide.png");
    ASSERT_EQ(wide, 1) << book.LogText();
    EXPECT_EQ(sheet->PlaceImage(2, 0, 0, 0, 1, 1, wide), -1);
    EXPECT_EQ(book.LogText(), "Image size not supported.\n");
    book.ErrorLog.clear();
    xlsxtest::PlacePicture(*sheet, 0, 0, small, 1e9, 1e9);
    xlsxtest::PlacePicture(*sheet, 2, 0, wide, 0.5, 1);
    xlsxtest::PlacePicture(*sheet, 3, 10000000, small);
    xlsxtest::PlacePicture(*sheet, 2000000, 1, small);
    xlsxtest::PlacePicture(*sheet, 5, 1, small);  // on the sheet: no log line
    // More pictures below the last row, one a column: measuring every row
    // above each of them costs far more than the save's own work.
    constexpr int Below = 12;
    for (int k = 0; k < Below; ++k) xlsxtest::PlacePicture(*sheet, 2000001 + k, 2 + k, small);
    ASSERT_EQ(sheet->ImageCount(), 5 + Below);

    const std::string file = dir.File("huge.xlsx");
    const nfe::test::TThreadCpuTimer cpu;
    book.WriteToFile(file, 4, true, {});
    // Measuring the rows above the pictures below the sheet one by one costs a
    // plain build over twice this bound; a sanitizer build on a busy machine
    // spends under a fifth of it.
    EXPECT_LT(cpu.Elapsed(), std::chrono::milliseconds(200));
    const auto line = [](int n, const std::string& at, const char* how, const std::string& to) {
        return "The picture " + std::to_string(n) + " at " + at + " on sheet \"P\" " + how +
               " the sheet's last row or column and has been " + to + ".\n";
    };
    std::string log = line(1, "A1", "reaches past", "cut to A1:XFD1048576") +
                      line(2, "A3", "reaches past", "cut to A3:XFD3") +
                      line(3, CellAddressText(3, 10000000), "lies past", "moved to XFD4") +
                      line(4, "B2000001", "lies past", "moved to B1048576");
    for (int k = 0; k < Below; ++k)
        log += line(6 + k, CellAddressText(2000001 + k, 2 + k), "lies past",
                    "moved to " + CellAddressText(LastRow, 2 + k));
    EXPECT_EQ(book.LogText(), log);

    const auto emu = [](double mm) { return static_cast<int>(std::llround(mm * 36000)); };
    const int right = emu(sheet->ColWidthIn(LastCol, book.Units));
    const int bottom = emu(sheet->RowHeightOrAuto(LastRow));
    const std::vector<QJsonArray> sheets = AnchorsBySheet(file);
    ASSERT_EQ(sheets.size(), 1u);
    const QJsonArray& anchors = sheets[0];
    ASSERT_EQ(anchors.size(), 5 + Below);
    struct TAnchor {
        std::vector<int> From, To;  // column, its offset, row, its offset
    };
    std::vector<TAnchor> expected = {
        {{0, 0, 0, 0}, {LastCol, right, LastRow, bottom}},
        {{0, 0, 2, 0}, {LastCol, right, 2, emu(25.4 / 96)}},
        {{LastCol, right, 3, 0}, {LastCol, right, 3, emu(2 * 25.4 / 96)}},
        {{1, 0, LastRow, bottom}, {1, emu(2 * 25.4 / 96), LastRow, bottom}},
        {{1, 0, 5, 0}, {1, emu(2 * 25.4 / 96), 5, emu(2 * 25.4 / 96)}},
    };
    for (int k = 0; k < Below; ++k)
        expected.push_back({{2 + k, 0, LastRow, bottom}, {2 + k, emu(2 * 25.4 / 96), LastRow, bottom}});
    for (int i = 0; i < 5 + Below; ++i) {
        const QJsonObject a = anchors[i].toObject();
        EXPECT_EQ(Ints(a["from"]), expected[i].From) << i;
        EXPECT_EQ(Ints(a["to"]), expected[i].To) << i;
    }
}

// A picture exactly as wide as its column, or as tall as its row, ends on
// that column's right or that row's bottom edge: at the last column or row
// that is the sheet's edge, and nothing is cut or logged.
TEST(PictureEdges, PicturesThatEndOnTheSheetsEdgeAreNotLogged) {
    const auto emu = [](double mm) { return static_cast<int>(std::llround(mm * 36000)); };
    TsWorkbook measure;
    const TsWorksheet& empty = *measure.NewWorksheet("M", false);
    const int right = emu(empty.ColWidthIn(LastCol, measure.Units));
    const int bottom = emu(empty.RowHeightOrAuto(LastRow));
    const struct {
        const char* Name;
        std::uint32_t Row, Col;
        std::vector<int> To;  // column, its offset, row, its offset
    } cases[] = {
        {"XFD1, as wide as XFD", 0, LastCol, {LastCol, right, 1, 0}},
        {"XFC4, as wide as XFC", 3, LastCol - 1, {LastCol, 0, 4, 0}},
        {"B1048576, as tall as its row", LastRow, 1, {2, 0, LastRow, bottom}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempDir dir;
        TsWorkbook book;
        TsWorksheet* sheet = book.NewWorksheet("P", false);
        const int index = xlsxtest::AddPicture(book, xlsxtest::TinyPng(), "p.png");
        const TsEmbeddedObj& picture = *book.EmbeddedObjAt(index);
        xlsxtest::PlacePicture(*sheet, c.Row, c.Col, index, sheet->ColWidthIn(c.Col, book.Units) / picture.ImageWidth,
                               sheet->RowHeightOrAuto(c.Row) / picture.ImageHeight);
        const std::string file = dir.File("edge.xlsx");
        book.WriteToFile(file, 4, true, {});
        EXPECT_EQ(book.LogText(), "");
        const std::vector<QJsonArray> sheets = AnchorsBySheet(file);
        ASSERT_EQ(sheets.size(), 1u);
        ASSERT_EQ(sheets[0].size(), 1);
        const QJsonObject a = sheets[0][0].toObject();
        EXPECT_EQ(Ints(a["from"]), (std::vector<int>{static_cast<int>(c.Col), 0, static_cast<int>(c.Row), 0}));
        EXPECT_EQ(Ints(a["to"]), c.To);
    }
}

// Offsets and scales no drawing holds are refused when placed, negative ones
// too, so no negative size or offset reaches a drawing. Records changed to
// them afterwards still save at once, every anchor on the sheet.
TEST(PictureEdges, PicturesOfNoSizeAreRefusedAndChangedRecordsSaveAtOnce) {
    TTempDir dir;
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("P", false);
    const int index = xlsxtest::AddPicture(book, xlsxtest::TinyPng(), "p.png");
    const struct {
        double OffsetX, OffsetY, ScaleX, ScaleY;
    } lengths[] = {
        {1e19, 0, -1e19, 1}, {-1e19, 0, 1e19, 1}, {0, 1e19, 1, -1e19}, {0, -1e19, 1, 1e19}, {0, 0, -5, 1},
    };
    for (const auto& l : lengths) {
        book.ErrorLog.clear();
        EXPECT_EQ(sheet->PlaceImage(0, 0, l.OffsetX, l.OffsetY, l.ScaleX, l.ScaleY, index), -1);
        EXPECT_EQ(book.LogText(), "Image size not supported.\n");
    }
    ASSERT_EQ(sheet->ImageCount(), 0);
    for (const auto& l : lengths) {
        TsImage& image = xlsxtest::PlacePicture(*sheet, 0, 0, index);
        image.OffsetX = l.OffsetX;
        image.OffsetY = l.OffsetY;
        image.ScaleX = l.ScaleX;
        image.ScaleY = l.ScaleY;
    }
    const std::string file = dir.File("changed.xlsx");
    const nfe::test::TThreadCpuTimer cpu;
    book.WriteToFile(file, 4, true, {});
    // Four of these records, offsets of 1e19 mm that adding a cell's pixels
    // leaves unchanged, still make the save cross the columns or rows one by
    // one up to the sheet's end, so the bound stands for a walk that goes on
    // past it: that costs a plain build over six times the bound, while a
    // sanitizer build on a busy machine spends under a fifth of it.
    EXPECT_LT(cpu.Elapsed(), std::chrono::seconds(30));
    const std::vector<QJsonArray> sheets = AnchorsBySheet(file);
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_EQ(sheets[0].size(), 5);
    for (const QJsonValue& anchor : sheets[0])
        for (const char* end : {"from", "to"}) {
            const std::vector<int> at = Ints(anchor.toObject()[end]);
            EXPECT_LE(at[0], LastCol) << end;
            EXPECT_LE(at[2], LastRow) << end;
        }
    // The schema holds no negative extent, whatever the records became.
    const auto entries = xlsxtest::ReadZip(file);
    const std::string& drawing = xlsxtest::FindEntry(entries, "xl/drawings/drawing1.xml")->Data;
    EXPECT_EQ(drawing.find("cx=\"-"), std::string::npos) << drawing;
    EXPECT_EQ(drawing.find("cy=\"-"), std::string::npos) << drawing;
}

// The only pictures are on the second sheet: two PNGs and a JPEG between
// them. Each extension has one Default, in order of first use; the drawing's
// Override names drawing2, and every Override names an entry of the zip.
TEST(PictureEdges, PicturesOnlyOnTheSecondSheetAndTwoOfOneType) {
    TTempDir dir;
    TsWorkbook book;
    book.NewWorksheet("A", false)->SetTextAt(0, 0, "a");
    TsWorksheet* b = book.NewWorksheet("B", false);
    xlsxtest::PlacePicture(*b, 0, 0, xlsxtest::AddPicture(book, xlsxtest::TinyPng(), "one.png"));
    xlsxtest::PlacePicture(*b, 4, 0, xlsxtest::AddPicture(book, xlsxtest::TinyJpeg(), "two.jpg"));
    xlsxtest::PlacePicture(*b, 8, 0, xlsxtest::AddPicture(book, xlsxtest::TinyPng(3, 3), "three.png"));
    const std::string file = dir.File("second.xlsx");
    book.WriteToFile(file, 4, true, {});
    EXPECT_TRUE(book.ErrorLog.empty()) << book.LogText();

    const auto entries = xlsxtest::ReadZip(file);
    std::set<std::string> names;
    for (const auto& e : entries) names.insert(e.Name);
    EXPECT_FALSE(names.count("xl/drawings/drawing1.xml"));
    EXPECT_TRUE(names.count("xl/drawings/drawing2.xml"));

    const std::string& ct = xlsxtest::FindEntry(entries, "[Content_Types].xml")->Data;
    std::vector<std::string> defaults;
    std::set<std::string> overridden;
    const std::regex element("<(Override|Default) (PartName|Extension)=\"([^\"]*)\" ContentType=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(ct.begin(), ct.end(), element); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m[1] == "Default") {
            defaults.push_back(m[3].str() + " " + m[4].str());
        } else {
            const std::string part = m[3].str().substr(1);
            EXPECT_TRUE(names.count(part)) << "content type for a missing part: " << part;
            overridden.insert(part);
        }
    }
    EXPECT_EQ(defaults, (std::vector<std::string>{
                            "rels application/vnd.openxmlformats-package.relationships+xml",
                            "xml application/xml",
                            "vml application/vnd.openxmlformats-officedocument.vmlDrawing",
                            "png image/png", "jpg image/jpeg"}));
    EXPECT_TRUE(overridden.count("xl/drawings/drawing2.xml"));

    // openpyxl, warning about nothing, finds the three pictures on sheet B.
    const xlsxtest::TRun strict = xlsxtest::Run(
        {xlsxtest::Python(), std::string(NFE_SOURCE_DIR) + "/tests/spreadsheet/xlsx/check_xlsx.py", file});
    EXPECT_EQ(strict.Status, 0) << "openpyxl refused or warned about " << file << ":\n" << strict.Errors;
    const std::vector<QJsonArray> sheets = AnchorsBySheet(file);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_TRUE(sheets[0].isEmpty());
    const QJsonArray& anchors = sheets[1];
    ASSERT_EQ(anchors.size(), 3);
    EXPECT_EQ(anchors[0].toObject()["embed"].toString(), "../media/image1.png");
    EXPECT_EQ(anchors[1].toObject()["embed"].toString(), "../media/image2.jpg");
    EXPECT_EQ(anchors[2].toObject()["embed"].toString(), "../media/image3.png");
}

// The package written into a stream that already holds other bytes: those
// stay, and the archive from where it starts passes libzip's consistency
// check with the same entries as a package written on its own.
TEST(PictureEdges, AnArchiveBehindOtherBytesOpensFromWhereItStarts) {
    TTempDir dir;
    TsWorkbook book;
    TsWorksheet* sheet = book.NewWorksheet("S", false);
    sheet->SetTextAt(0, 0, "texto");
    xlsxtest::PlacePicture(*sheet, 1, 1, xlsxtest::AddPicture(book, xlsxtest::TinyPng(), "p.png"));
    auto writer = spreadsheet::xlsx::OOXMLWriterClass.Create(book);

    TMemoryStream alone;
    writer->SaveToStream(alone, {});
    const std::string prefix(777, 'x');
    TMemoryStream behind;
    behind.WriteText(prefix);
    writer->SaveToStream(behind, {});
    const std::string all(behind.Text());
    ASSERT_GT(all.size(), prefix.size());
    EXPECT_EQ(all.substr(0, prefix.size()), prefix);

    const std::string file = dir.File("behind.xlsx");
    xlsxtest::WriteFile(file, all.substr(prefix.size()));
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_NE(archive, nullptr) << "libzip error " << error;
    zip_close(archive);

    xlsxtest::WriteFile(dir.File("alone.xlsx"), std::string(alone.Text()));
    const auto expected = xlsxtest::ReadZip(dir.File("alone.xlsx"));
    const auto read = xlsxtest::ReadZip(file);
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].Name, expected[i].Name);
        EXPECT_EQ(read[i].Data, expected[i].Data) << read[i].Name;
    }
}
