#include "DbConnection.h"

#include <cstring>

#include "DbError.h"
#include "DbQuery.h"
#include "FirebirdClient.h"

namespace platform {

struct TDbConnection::TState {
    std::unique_ptr<TFirebirdClient> Client;
    isc_db_handle Attachment = 0;
    isc_tr_handle Transaction = 0;  // the explicit one
};

namespace {

void AddDpbString(std::string& dpb, char tag, const std::string& value) {
    if (value.size() > 255) throw EDatabaseError("Connection setting too long");
    dpb += tag;
    dpb += static_cast<char>(value.size());
    dpb += value;
}

// Read committed, so a query sees what other transactions committed before it ran;
// wait for locks instead of failing at once on a row another transaction holds.
const char kTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                     isc_tpb_rec_version, isc_tpb_wait};

// The transaction existence block isc_start_multiple takes, one per database.
struct TTransactionBlock {
    isc_db_handle* Database;
    long TpbLength;
    const char* Tpb;
};

void StartOn(TFirebirdClient& client, isc_db_handle* db, isc_tr_handle* tr) {
    TTransactionBlock teb{db, sizeof kTpb, kTpb};
    ISC_STATUS_ARRAY status{};
    client.start_multiple(status, tr, 1, &teb);
    client.Check(status);
}

}  // namespace

TDbConnection::TDbConnection() : FClientLibraries(DefaultClientLibraries()), FState(std::make_unique<TState>()) {}

TDbConnection::~TDbConnection() {
    try {
        Disconnect();
    } catch (...) {
        // A failing roll-back or detach at the end has no one left to tell.
    }
    for (auto* q : std::set<TDbQuery*>(FQueries)) q->FConnection = nullptr;
}

std::vector<std::string> TDbConnection::DefaultClientLibraries() {
    return {"fbclientd25.dll", "fbclient25.dll", "fbclientd21.dll", "fbclient21.dll",
            "fbclientd20.dll", "fbclient20.dll", "fbclientd15.dll", "fbclient15.dll",
            "fbclientd.dll",   "fbclient.dll",   "gds32.dll",       "libfbclient.so.2",
            "libfbclient.so"};
}

bool TDbConnection::Connected() const { return FState->Attachment != 0; }

void TDbConnection::Connect() {
    if (Connected()) return;
    if (FProtocol.rfind("firebird", 0) != 0) throw EDatabaseError("Unsupported database protocol: " + FProtocol);
    if (!FState->Client) FState->Client = std::make_unique<TFirebirdClient>(FClientLibraries);
    auto& client = *FState->Client;

    std::string dpb(1, static_cast<char>(isc_dpb_version1));
    if (!FUser.empty()) AddDpbString(dpb, isc_dpb_user_name, FUser);
    if (!FPassword.empty()) AddDpbString(dpb, isc_dpb_password, FPassword);
    // Text crosses the client as UTF-8 whatever the database's own character set.
    AddDpbString(dpb, isc_dpb_lc_ctype, "UTF8");

    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    client.attach_database(status, static_cast<short>(FDatabase.size()), FDatabase.c_str(), &db,
                           static_cast<short>(dpb.size()), dpb.data());
    client.Check(status);
    FState->Attachment = db;
    ++FGeneration;
}

void TDbConnection::Disconnect() {
    if (!Connected()) return;
    for (auto* q : std::set<TDbQuery*>(FQueries)) q->ConnectionClosing();
    auto& client = *FState->Client;
    ISC_STATUS_ARRAY status{};
    if (FState->Transaction) {
        client.rollback_transaction(status, &FState->Transaction);
        FState->Transaction = 0;
    }
    std::memset(status, 0, sizeof status);
    client.detach_database(status, &FState->Attachment);
    FState->Attachment = 0;
    client.Check(status);
}

void TDbConnection::StartTransaction() {
    Connect();
    if (FState->Transaction) throw EDatabaseError("A transaction is already active");
    StartOn(*FState->Client, &FState->Attachment, &FState->Transaction);
}

void TDbConnection::Commit() {
    if (!FState->Transaction) throw EDatabaseError("No active transaction");
    ISC_STATUS_ARRAY status{};
    FState->Client->commit_transaction(status, &FState->Transaction);
    FState->Client->Check(status);
    FState->Transaction = 0;
}

void TDbConnection::Rollback() {
    if (!FState->Transaction) throw EDatabaseError("No active transaction");
    ISC_STATUS_ARRAY status{};
    FState->Client->rollback_transaction(status, &FState->Transaction);
    // A failed roll-back (a broken connection) still ends the transaction for us:
    // the server discards it when the attachment goes.
    FState->Transaction = 0;
    FState->Client->Check(status);
}

bool TDbConnection::InTransaction() const { return FState->Transaction != 0; }

TFirebirdClient& TDbConnection::Client() {
    Connect();
    return *FState->Client;
}

void* TDbConnection::AttachmentHandle() {
    Connect();
    return &FState->Attachment;
}

void* TDbConnection::ExplicitTransactionHandle() {
    return FState->Transaction ? &FState->Transaction : nullptr;
}

void TDbConnection::StartAutoTransaction(void* trHandle) {
    StartOn(Client(), &FState->Attachment, static_cast<isc_tr_handle*>(trHandle));
}

void TDbConnection::EndAutoTransaction(void* trHandle, bool commit) {
    auto* tr = static_cast<isc_tr_handle*>(trHandle);
    if (!*tr) return;
    ISC_STATUS_ARRAY status{};
    if (commit) {
        FState->Client->commit_transaction(status, tr);
        if (status[0] == 1 && status[1] != 0) {
            ISC_STATUS_ARRAY ignored{};
            FState->Client->rollback_transaction(ignored, tr);
            *tr = 0;
            FState->Client->Check(status);
        }
    } else {
        FState->Client->rollback_transaction(status, tr);
    }
    *tr = 0;
}

}  // namespace platform
