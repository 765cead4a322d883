// The zip container of a package, through libzip.
//
// Contract:
// - Entries are added by name from part streams, which must stay alive and
//   unchanged until Close(): libzip reads them while it packs, so no part is
//   copied into memory. Every entry is deflate-compressed; the archive holds
//   the entries in the order they were added.
// - Close() writes the archive into the output stream given at construction,
//   which must be writable and seekable (libzip goes back to finish the local
//   headers). Nothing reaches the output before Close().
// - Every libzip failure raises ESpreadsheetWriter carrying libzip's own text;
//   the destructor discards an archive that was not closed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct zip;

namespace spreadsheet::model {
class TStream;
}

namespace spreadsheet::xlsx {

class TZipPackage {
public:
    explicit TZipPackage(model::TStream& output);
    ~TZipPackage();
    TZipPackage(const TZipPackage&) = delete;
    TZipPackage& operator=(const TZipPackage&) = delete;

    void AddEntry(std::string_view name, model::TStream& data);
    void Close();

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    struct zip* FArchive = nullptr;
};

}  // namespace spreadsheet::xlsx
