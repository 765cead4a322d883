/*
 * Builds a zip archive from stream objects through libzip. TZipPackage opens an archive over a
 * function source whose callback writes into the output stream, and each AddEntry registers
 * another function source that reads one part stream from position 0. Both kinds of callback share
 * the package's Pending slot through TSourceState. The first exception a stream throws is stored
 * there, libzip sees -1 with an I/O error, and Close rethrows the stored exception ahead of
 * libzip's own text. AddEntry calls belong before Close.
 */
#include "XlsxZip.h"

#include "SpreadErrors.h"
#include "SpreadStreams.h"
#include "XlsxZipTestHooks.h"

#include <zip.h>

#include <cerrno>
#include <exception>
#include <memory>

namespace spreadsheet::xlsx {


// Measured on a sheet of a million text rows: level 4 packs as small as
// zlib's default (6) in a sixth less time, level 1 is faster still but 40%
// bigger, and libzip's own default (9) is six times slower.
constexpr zip_uint32_t DeflateLevel = 4;

namespace {

// libzip calls back through C: nothing may be thrown across it, so a stream
// error is kept and raised again once libzip has returned.
struct TSourceState {
    model::TStream* Stream = nullptr;
    std::exception_ptr* Pending = nullptr;  // the package's first stream error
    zip_error_t Error{};
    // Set at BEGIN_WRITE so every offset libzip sees starts at the archive's first byte; for entry
    // sources it stays 0.
    std::int64_t Base = 0;  // stream position of the archive's first byte

    TSourceState(model::TStream& stream, std::exception_ptr& pending)
        : Stream(&stream), Pending(&pending) {
        zip_error_init(&Error);
    }
    ~TSourceState() { zip_error_fini(&Error); }
    TSourceState(const TSourceState&) = delete;
    TSourceState& operator=(const TSourceState&) = delete;

    // Only called from a catch block, so current_exception is the thrown one. Later failures never
    // replace a stored cause, and -1 is libzip's failure result.
    zip_int64_t Fail(int zipError) {
        if (!*Pending) *Pending = std::current_exception();
        zip_error_set(&Error, zipError, EIO);
        return -1;
    }
};

// Works in archive-relative offsets. With Base 100, the stream at 150 and total 300, current is 50
// and size 200; SEEK_END with offset -20 gives target 180, so the stream goes to 280. A target
// outside 0..size fails with st.Error set.
zip_int64_t SeekCommand(TSourceState& st, void* data, zip_uint64_t len) {
    const std::int64_t size = st.Stream->TotalSize() - st.Base;
    const std::int64_t current = st.Stream->CurrentPosition() - st.Base;
    const zip_int64_t target = zip_source_seek_compute_offset(
        static_cast<zip_uint64_t>(current), static_cast<zip_uint64_t>(size), data, len, &st.Error);
    if (target < 0) return -1;
    st.Stream->SetPosition(st.Base + target);
    return 0;
}

// The archive itself: written into the output stream.
zip_int64_t OutputCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto& st = *static_cast<TSourceState*>(userdata);
    try {
        switch (cmd) {
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_WRITABLE;
        case ZIP_SOURCE_STAT:
            // A new archive: there is nothing to read back.
            zip_error_set(&st.Error, ZIP_ER_READ, ENOENT);
            return -1;
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_COMMIT_WRITE:
        case ZIP_SOURCE_ROLLBACK_WRITE:
        case ZIP_SOURCE_REMOVE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_READ:
            return st.Stream->ReadData(data, static_cast<std::int64_t>(len));
        case ZIP_SOURCE_BEGIN_WRITE:
            // Output written before this point, such as a prefix already in the stream, stays
            // outside the archive.
            st.Base = st.Stream->CurrentPosition();
            return 0;
        case ZIP_SOURCE_WRITE:
            st.Stream->WriteBuffer(data, static_cast<std::int64_t>(len));
            // WriteBuffer returns no count, so the full length is reported and any failure must
            // come as an exception caught below.
            return static_cast<zip_int64_t>(len);
        case ZIP_SOURCE_SEEK:
        case ZIP_SOURCE_SEEK_WRITE:
            return SeekCommand(st, data, len);
        case ZIP_SOURCE_TELL:
        case ZIP_SOURCE_TELL_WRITE:
            return st.Stream->CurrentPosition() - st.Base;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&st.Error, data, len);
        default:
            zip_error_set(&st.Error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    } catch (...) {
        // Only a read maps to a read error; every other command that throws counts as a write
        // failure.
        return st.Fail(cmd == ZIP_SOURCE_READ ? ZIP_ER_READ : ZIP_ER_WRITE);
    }
}

// One entry's data: the whole part stream from position 0.
zip_int64_t EntryCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto& st = *static_cast<TSourceState*>(userdata);
    try {
        switch (cmd) {
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_SEEKABLE;
        case ZIP_SOURCE_OPEN:
            // Rewinding on open lets libzip read the whole part from the start on each open.
            st.Stream->SetPosition(0);
            return 0;
        case ZIP_SOURCE_READ:
            return st.Stream->ReadData(data, static_cast<std::int64_t>(len));
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &st.Error);
            if (!stat) return -1;
            zip_stat_init(stat);
            // The size lets libzip know the entry's length without reading it first.
            stat->size = static_cast<zip_uint64_t>(st.Stream->TotalSize());
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_SEEK:
            return SeekCommand(st, data, len);
        case ZIP_SOURCE_TELL:
            return st.Stream->CurrentPosition();
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&st.Error, data, len);
        case ZIP_SOURCE_FREE:
            // The heap state made in AddEntry belongs to the source from creation on; FREE is
            // where it ends.
            delete &st;
            return 0;
        default:
            zip_error_set(&st.Error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    } catch (...) {
        return st.Fail(ZIP_ER_READ);
    }
}

// Takes the error's text and releases it.
[[noreturn]] void RaiseAndFinish(zip_error_t& error) {
    // The text is copied before fini, which releases the storage it points into.
    const std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw model::ESpreadsheetWriter(text);
}

// Copies the codes so the archive's own error object is never finalized here.
[[noreturn]] void RaiseZipError(const zip_error_t* error) {
    zip_error_t copy;
    zip_error_init(&copy);
    zip_error_set(&copy, zip_error_code_zip(error), zip_error_code_system(error));
    RaiseAndFinish(copy);
}

}  // namespace

// Pending is declared before Output because Output keeps Pending's address from construction.
struct TZipPackage::TImpl {
    std::exception_ptr Pending;
    TSourceState Output;
    explicit TImpl(model::TStream& output) : Output(output, Pending) {}
};

TZipPackage::TZipPackage(model::TStream& output) : FImpl(std::make_unique<TImpl>(output)) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(OutputCallback, &FImpl->Output, &error);
    if (source) {
        FArchive = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
        // A failed open leaves the source with the caller, so it is freed here.
        if (!FArchive) zip_source_free(source);
    }
    if (!FArchive) RaiseAndFinish(error);
    zip_error_fini(&error);
}

TZipPackage::~TZipPackage() {
    // Discards an archive Close never finished, writing nothing more to the output.
    if (FArchive) zip_discard(FArchive);
}

void TZipPackage::AddEntry(std::string_view name, model::TStream& data) {
    zip_error_t error;
    zip_error_init(&error);
    auto* state = new TSourceState(data, FImpl->Pending);
    zip_source_t* source = zip_source_function_create(EntryCallback, state, &error);
    if (!source) {
        // The source was never made, so FREE will not run and the state is deleted here.
        delete state;
        RaiseAndFinish(error);
    }
    zip_error_fini(&error);
    const zip_int64_t index =
        zip_file_add(FArchive, std::string(name).c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        // Freeing the source sends FREE, which deletes the state.
        zip_source_free(source);
        RaiseZipError(zip_get_error(FArchive));
    }
    zip_int32_t method = ZIP_CM_DEFLATE;
    // A method libzip does not know makes the package fail inside libzip, as a
    // real failure would.
    if (testhooks::ZipEntryFails && testhooks::ZipEntryFails()) method = 0x7ff0;
    if (zip_set_file_compression(FArchive, static_cast<zip_uint64_t>(index), method, DeflateLevel) < 0)
        RaiseZipError(zip_get_error(FArchive));
}

void TZipPackage::Close() {
    // If a stream failed during packing, that exception is rethrown rather than libzip's generic
    // error.
    if (zip_close(FArchive) < 0) {
        if (FImpl->Pending) std::rethrow_exception(FImpl->Pending);
        RaiseZipError(zip_get_error(FArchive));
    }
    // Only a successful close clears the handle; after a failed close the destructor still
    // discards it.
    FArchive = nullptr;
}

}  // namespace spreadsheet::xlsx
