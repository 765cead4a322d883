// The Firebird client library, loaded at run time: the entry points of its C API
// that the connection and the queries call, and the turning of a status vector
// into an EDatabaseError with the client's own message.
#pragma once

#include <string>
#include <vector>

#include <ibase.h>

namespace platform {

class TFirebirdClient {
public:
    // Loads the first library of the list that loads and resolves the entry points;
    // raises EDatabaseError naming the libraries tried when none does.
    explicit TFirebirdClient(const std::vector<std::string>& libraryNames);
    ~TFirebirdClient();
    TFirebirdClient(const TFirebirdClient&) = delete;
    TFirebirdClient& operator=(const TFirebirdClient&) = delete;

    const std::string& LibraryName() const { return FLibraryName; }

    // The client's message for a failed call (fb_interpret, parts joined by "; ").
    std::string StatusText(const ISC_STATUS* status) const;
    // Raises EDatabaseError with StatusText when the status holds an error.
    void Check(const ISC_STATUS* status) const;

    decltype(&::isc_attach_database) attach_database = nullptr;
    decltype(&::isc_detach_database) detach_database = nullptr;
    decltype(&::isc_start_multiple) start_multiple = nullptr;
    decltype(&::isc_commit_transaction) commit_transaction = nullptr;
    decltype(&::isc_rollback_transaction) rollback_transaction = nullptr;
    decltype(&::isc_dsql_allocate_statement) dsql_allocate_statement = nullptr;
    decltype(&::isc_dsql_prepare) dsql_prepare = nullptr;
    decltype(&::isc_dsql_describe) dsql_describe = nullptr;
    decltype(&::isc_dsql_describe_bind) dsql_describe_bind = nullptr;
    decltype(&::isc_dsql_execute2) dsql_execute2 = nullptr;
    decltype(&::isc_dsql_fetch) dsql_fetch = nullptr;
    decltype(&::isc_dsql_free_statement) dsql_free_statement = nullptr;
    decltype(&::isc_dsql_sql_info) dsql_sql_info = nullptr;
    decltype(&::fb_interpret) interpret = nullptr;
    decltype(&::isc_vax_integer) vax_integer = nullptr;

private:
    void* FHandle = nullptr;
    std::string FLibraryName;
};

}  // namespace platform
