// The shared-strings part, xl/sharedStrings.xml: the frame around the items the
// text cells wrote into the scratch stream.
#include "XlsxWriter.h"

#include "SpreadStreams.h"
#include "XlsxText.h"

#include <vector>

namespace spreadsheet::xlsx {

using namespace model;

void TsSpreadOOXMLWriter::BuildSharedStringsPart(TStream& stream) {
    const std::string count = IntText(SharedStringCount);
    stream.WriteText(std::string(XmlHeader) + "<sst xmlns=\"" + std::string(NsSpreadsheetML) +
                          "\" count=\"" + count + "\" uniqueCount=\"" + count + "\">");
    // One stream-to-stream copy in pieces, so the items are never all in memory.
    TStream& scratch = *SharedStringsScratch;
    scratch.SetPosition(0);
    std::vector<char> buffer(1 << 16);
    for (std::int64_t n; (n = scratch.ReadData(buffer.data(), static_cast<std::int64_t>(buffer.size()))) > 0;)
        stream.WriteBuffer(buffer.data(), n);
    stream.WriteText("</sst>");
}

}  // namespace spreadsheet::xlsx
