/*
 * Loads the Firebird client library with dlopen, trying each name in turn, then looks up each C
 * API entry point by name into the function-pointer members. A missing entry point rejects the
 * library. StatusText walks a status vector through fb_interpret, and Check throws EDatabaseError
 * with that text when the vector reports an error.
 */
#include "FirebirdClient.h"

#include <dlfcn.h>

#include "DbError.h"

namespace platform {

namespace {

template <class F>
void Resolve(void* handle, const char* symbol, F& target) {
    // dlsym gives null for a missing symbol, so the member stays null and the check after the
    // lookups catches it.
    target = reinterpret_cast<F>(dlsym(handle, symbol));
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

}  // namespace

TFirebirdClient::TFirebirdClient(const std::vector<std::string>& libraryNames) {
    for (const auto& name : libraryNames) {
        // RTLD_NOW resolves the library's own dependencies at load, so one that cannot be resolved
        // fails here and the next name is tried; RTLD_LOCAL keeps its symbols out of global
        // lookup.
        FHandle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (FHandle) {
            FLibraryName = name;
            // The first name that loads is kept; its entry points are checked only afterwards, and
            // no later name is tried then.
            break;
        }
    }
    // An empty list also ends here, with no names after the colon.
    if (!FHandle)
        throw EDatabaseError("None of the Firebird client libraries could be loaded: " + JoinNames(libraryNames));

    Resolve(FHandle, "isc_attach_database", attach_database);
    Resolve(FHandle, "isc_detach_database", detach_database);
    Resolve(FHandle, "isc_start_multiple", start_multiple);
    Resolve(FHandle, "isc_commit_transaction", commit_transaction);
    Resolve(FHandle, "isc_rollback_transaction", rollback_transaction);
    Resolve(FHandle, "isc_dsql_allocate_statement", dsql_allocate_statement);
    Resolve(FHandle, "isc_dsql_prepare", dsql_prepare);
    Resolve(FHandle, "isc_dsql_describe", dsql_describe);
    Resolve(FHandle, "isc_dsql_describe_bind", dsql_describe_bind);
    Resolve(FHandle, "isc_dsql_execute2", dsql_execute2);
    Resolve(FHandle, "isc_dsql_fetch", dsql_fetch);
    Resolve(FHandle, "isc_dsql_free_statement", dsql_free_statement);
    Resolve(FHandle, "isc_dsql_sql_info", dsql_sql_info);
    Resolve(FHandle, "fb_interpret", interpret);
    Resolve(FHandle, "isc_vax_integer", vax_integer);

    if (!attach_database || !detach_database || !start_multiple || !commit_transaction ||
        !rollback_transaction || !dsql_allocate_statement || !dsql_prepare || !dsql_describe ||
        !dsql_describe_bind || !dsql_execute2 || !dsql_fetch || !dsql_free_statement ||
        !dsql_sql_info || !interpret || !vax_integer) {
        // The constructor is about to throw, so the destructor will not run; the handle is closed
        // here.
        dlclose(FHandle);
        throw EDatabaseError("The library " + FLibraryName + " is not a usable Firebird client library");
    }
}

TFirebirdClient::~TFirebirdClient() {
    // The client library keeps threads and engine plugins of its own that are not
    // built to be unloaded while the process runs; the handle is kept, as a
    // process's other users of the library expect.
}

std::string TFirebirdClient::StatusText(const ISC_STATUS* status) const {
    std::string text;
    const ISC_STATUS* p = status;
    char buffer[1024];
    // fb_interpret writes one message into the buffer, advances p past it and returns a positive
    // length while messages remain.
    while (interpret(buffer, sizeof buffer, &p) > 0) {
        if (!text.empty()) text += "; ";
        text += buffer;
    }
    // Empty when the vector yields no message at all.
    if (text.empty()) text = "Unknown database error";
    return text;
}

void TFirebirdClient::Check(const ISC_STATUS* status) const {
    // A failed call leaves 1 in the first slot and a nonzero error code in the second; a zero code
    // there means success.
    if (status[0] == 1 && status[1] != 0) throw EDatabaseError(StatusText(status));
}

}  // namespace platform
