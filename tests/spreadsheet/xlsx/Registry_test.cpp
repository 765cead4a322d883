/*
 * Exercises the process-wide format registry. It covers the built-in xlsx entry, which has a
 * writer and no reader, the messages of refused registrations, the negative ids given to user
 * formats, and case-insensitive lookups by extension. It also checks how preferred and priority
 * ids affect the id list, and the cache of the last id looked up. Registrations persist across
 * tests, so expectations are taken relative to Count() or to ids the test gets back.
 */
#include "SpreadFormatRegistry.h"
#include "XlsxWriter.h"

#include "RunTime.h"

#include <gtest/gtest.h>

using namespace spreadsheet::xlsx;

namespace {

// A plain function pointer accepts only captureless lambdas, which is why the writers below are
// static locals.
std::string MessageOf(void (*action)()) {
    try {
        action();
    } catch (const runtime::Exception& e) {
        return e.Message();
    }
    return "(nothing raised)";
}

}  // namespace

TEST(FormatRegistry, StartsWithTheXlsxWriterAndNoReader) {
    EXPECT_EQ(OOXMLFormatId, 4);
    EXPECT_EQ(SpreadWriterClassFor(4), &OOXMLWriterClass);
    EXPECT_EQ(SpreadReaderClassFor(4), nullptr);
    EXPECT_EQ(SpreadFormatDefaultExt(4), ".xlsx");
    EXPECT_EQ(SpreadFormatTechName(4), "OOXML");
    const TsSpreadFormatData* entry = FormatRegistry().EntryOfId(4);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->DisplayName, "Excel 2007+ XML");
    ASSERT_EQ(entry->ExtensionCount(), 2u);
    EXPECT_EQ(entry->ExtensionAt(1), ".xlsm");
}

TEST(FormatRegistry, RegistrationMessages) {
    // As a static local it can be used inside the captureless lambdas without capture.
    static const TsSpreadWriterClass writer = OOXMLWriterClass;
    EXPECT_EQ(MessageOf([] { RegisterSpreadFormat(4, nullptr, &writer, "Again", "OOXML", {".xlsx"}); }),
              "[RegisterSpreadFormat] Spreadsheet format is already registered.");
    EXPECT_EQ(MessageOf([] { RegisterSpreadFormat(6, nullptr, &writer, "CSV", "CSV", {}); }),
              "[RegisterSpreadFormat] File extensions needed for registering a file format.");
    EXPECT_EQ(MessageOf([] { RegisterSpreadFormat(6, nullptr, &writer, "", "CSV", {".csv"}); }),
              "[RegisterSpreadFormat] File format name is not specified.");
    // An empty technical name is refused with the same message as an empty display name.
    EXPECT_EQ(MessageOf([] { RegisterSpreadFormat(6, nullptr, &writer, "CSV", "", {".csv"}); }),
              "[RegisterSpreadFormat] File format name is not specified.");
    // Nothing was appended by the refused registrations.
    EXPECT_EQ(SpreadFormatDefaultExt(6), "");
}

TEST(FormatRegistry, UserFormatsGetNegativeIdsAndLookupsIgnoreCase) {
    static const TsSpreadWriterClass writer = OOXMLWriterClass;
    const std::size_t before = FormatRegistry().Count();
    const TsSpreadFormatID a = RegisterSpreadFormat(sfidUser, nullptr, &writer, "Mine", "MINE", {".Mine"});
    const TsSpreadFormatID b = RegisterSpreadFormat(sfidUser, nullptr, &writer, "Mine 2", "MINE2", {".mn2"});
    const auto p = static_cast<int>(before);
    // Ids depend on the registry size before registering. With Count() at 5, a is -(5+11) = -16
    // and b is -17; once the size is past 10, the id is simply -Count().
    EXPECT_EQ(a, p <= 10 ? -(p + 11) : -p);
    EXPECT_EQ(b, p + 1 <= 10 ? -(p + 12) : -(p + 1));
    EXPECT_NE(a, b);

    EXPECT_EQ(SpreadFormatIdsForFile(1, "/tmp/REPORT.XLSX"), TsSpreadFormatIDArray{4});
    EXPECT_EQ(SpreadFormatIdsForFile(1, "book.xlsm", -1), TsSpreadFormatIDArray{4});
    EXPECT_EQ(SpreadFormatIdsForFile(1, "x.MINE", -1), TsSpreadFormatIDArray{a});
    // With 0, only formats that have a reader are candidates, so the writer-only xlsx entry is
    // left out.
    EXPECT_TRUE(SpreadFormatIdsForFile(0, "book.xlsx", -1).empty()) << "no reader is registered";
    EXPECT_TRUE(SpreadFormatIdsForFile(1, "no-extension", -1).empty());

    // A preferred id is looked at first, and the registry's order is restored.
    const TsSpreadFormatIDArray order = SpreadFormatIds(2);
    // A preferred id is only looked at first during this lookup; the registry order stays as it
    // was.
    SpreadFormatIdsForFile(2, "x.mn2", b);
    EXPECT_EQ(SpreadFormatIds(2), order);

    // Priority ids move to the front and stay there.
    const TsSpreadFormatIDArray moved = SpreadFormatIds(2, {b, 4});
    ASSERT_GE(moved.size(), 2u);
    EXPECT_EQ(moved[0], b);
    EXPECT_EQ(moved[1], 4);
    EXPECT_EQ(SpreadFormatIds(2)[0], b);
    const TsSpreadFormatIDArray readable = SpreadFormatIds(0);
    EXPECT_EQ(std::find(readable.begin(), readable.end(), 4), readable.end());
}

TEST(FormatRegistry, UnknownIdsAnswerNothingAndClearTheCache) {
    EXPECT_EQ(SpreadWriterClassFor(77), nullptr);
    EXPECT_EQ(FormatRegistry().CachedId, -1);
    EXPECT_EQ(FormatRegistry().CachedEntry, nullptr);
    EXPECT_EQ(SpreadFormatDefaultExt(77), "");
    EXPECT_EQ(SpreadFormatTechName(77), "");
    EXPECT_NE(SpreadWriterClassFor(4), nullptr);
    EXPECT_EQ(FormatRegistry().CachedId, 4);
}
