// What a query needs of its connection, with the client's own handle types: the
// loaded client and the attachment to prepare statements on, the transaction a
// statement runs in, and the count of attachments that tells a statement
// prepared on an earlier one. TDbConnection::Session offers it; inside the
// database layer only.
#pragma once

#include <ibase.h>

namespace platform {

class TFirebirdClient;

class TDbSession {
public:
    // Both connect first; raise EDatabaseError when that fails.
    virtual TFirebirdClient& Client() = 0;
    virtual isc_db_handle* Attachment() = 0;
    // The explicit transaction, or nullptr outside one.
    virtual isc_tr_handle* ExplicitTransaction() = 0;
    // A transaction of one statement's own (auto-commit), started on the
    // attachment (connecting first) and ended: committed, or rolled back when
    // the commit fails (its error then raised), or rolled back.
    virtual void StartAutoTransaction(isc_tr_handle* tr) = 0;
    virtual void EndAutoTransaction(isc_tr_handle* tr, bool commit) = 0;
    // Incremented on each attach; statements prepared under another are stale.
    virtual unsigned Generation() const = 0;

protected:
    ~TDbSession() = default;
};

}  // namespace platform
