// The shared-strings part, xl/sharedStrings.xml: the frame around the items the
// text cells wrote into the scratch stream.
#include "XlsxWriter.h"

#include "SpreadErrors.h"
#include "SpreadStreams.h"
#include "XlsxText.h"

#include <algorithm>
#include <cstring>

namespace spreadsheet::xlsx {

using namespace model;

namespace {

// The part as the zip writer reads it: the opening text, the scratch stream's
// whole content and the closing text, without copying the items (which may be
// hundreds of megabytes) into a second stream.
class TFramedStream : public TStream {
public:
    TFramedStream(std::string head, TStream& body, std::string tail)
        : FHead(std::move(head)), FBody(body), FTail(std::move(tail)) {}

    int64_t ReadData(void* buffer, int64_t count) override {
        auto* out = static_cast<char*>(buffer);
        int64_t done = 0;
        const int64_t headSize = static_cast<int64_t>(FHead.size());
        const int64_t bodyEnd = headSize + FBody.TotalSize();
        while (done < count && FPosition < TotalSize()) {
            int64_t n = 0;
            if (FPosition < headSize) {
                n = std::min(count - done, headSize - FPosition);
                std::memcpy(out + done, FHead.data() + FPosition, static_cast<std::size_t>(n));
            } else if (FPosition < bodyEnd) {
                FBody.SetPosition(FPosition - headSize);
                n = FBody.ReadData(out + done, std::min(count - done, bodyEnd - FPosition));
                if (n <= 0) break;
            } else {
                n = std::min(count - done, TotalSize() - FPosition);
                std::memcpy(out + done, FTail.data() + (FPosition - bodyEnd), static_cast<std::size_t>(n));
            }
            done += n;
            FPosition += n;
        }
        return done;
    }
    int64_t WriteData(const void*, int64_t) override {
        throw ESpreadsheetWriter("The shared-strings part is complete and cannot be written to.");
    }
    int64_t SeekTo(int64_t offset, TSeekOrigin origin) override {
        FPosition = std::min(SeekTarget(offset, origin), TotalSize());
        return FPosition;
    }
    int64_t CurrentPosition() override { return FPosition; }
    int64_t TotalSize() override {
        return static_cast<int64_t>(FHead.size()) + FBody.TotalSize() + static_cast<int64_t>(FTail.size());
    }

private:
    std::string FHead;
    TStream& FBody;
    std::string FTail;
    int64_t FPosition = 0;
};

}  // namespace

void TsSpreadOOXMLWriter::BuildSharedStringsPart() {
    const std::string count = IntText(SharedStringCount);
    SharedStringsStream = std::make_unique<TFramedStream>(
        std::string(XmlHeader) + "<sst xmlns=\"" + std::string(NsSpreadsheetML) + "\" count=\"" +
            count + "\" uniqueCount=\"" + count + "\">",
        *SharedStringsScratch, "</sst>");
}

}  // namespace spreadsheet::xlsx
