/*
 * Keeps one Firebird attachment and at most one explicit transaction, and lends them to queries
 * through the nested TState session. Connect builds the attachment settings block, attaches, and
 * bumps a generation count. Queries that ask the session for the client or the attachment connect
 * first, so the first use attaches. Statements outside an explicit transaction run in transactions
 * the session starts and ends around them. Registered users are told before the attachment closes
 * and when the connection is destroyed.
 */
#include "DbConnection.h"

#include <cstring>

#include "DbError.h"
#include "FirebirdClient.h"
#include "FirebirdSession.h"

namespace platform {

namespace {

// Each entry is the tag, one length byte, then the bytes, so a value longer than 255 cannot be
// encoded. For example, tag plus "UTF8" adds 6 bytes: the tag, 4, and the four letters.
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

// Starts a transaction on one attachment with kTpb (5 bytes) and raises the client's error if it
// fails; the handle is written into `tr`.
void StartOn(TFirebirdClient& client, isc_db_handle* db, isc_tr_handle* tr) {
    TTransactionBlock teb{db, sizeof kTpb, kTpb};
    ISC_STATUS_ARRAY status{};
    client.start_multiple(status, tr, 1, &teb);
    client.Check(status);
}

}  // namespace

// The attachment's state, offered to the queries as their session.
struct TDbConnection::TState final : TDbSession {
    // Keeps a reference to its owner, so it must not outlive the TDbConnection that holds it.
    explicit TState(TDbConnection& owner) : Owner(owner) {}

    // Connecting here, and in Attachment, is what attaches on a query's first use.
    TFirebirdClient& Client() override {
        Owner.Connect();
        return *FClient;
    }
    isc_db_handle* Attachment() override {
        Owner.Connect();
        return &FAttachment;
    }
    // Null when no explicit transaction is open, which is how a query knows to use an automatic
    // one.
    isc_tr_handle* ExplicitTransaction() override { return FTransaction ? &FTransaction : nullptr; }
    void StartAutoTransaction(isc_tr_handle* tr) override { StartOn(Client(), &FAttachment, tr); }
    void EndAutoTransaction(isc_tr_handle* tr, bool commit) override;
    // Each successful Connect increments this, so a value taken before a reconnect no longer
    // matches.
    unsigned Generation() const override { return FGeneration; }

    TDbConnection& Owner;
    std::unique_ptr<TFirebirdClient> FClient;
    isc_db_handle FAttachment = 0;
    isc_tr_handle FTransaction = 0;  // the explicit one
    unsigned FGeneration = 0;
};

// A null handle means no automatic transaction was started, and there is nothing to end.
void TDbConnection::TState::EndAutoTransaction(isc_tr_handle* tr, bool commit) {
    if (!*tr) return;
    ISC_STATUS_ARRAY status{};
    if (commit) {
        FClient->commit_transaction(status, tr);
        // A failed commit is rolled back, ignoring that status, and the handle is cleared before
        // the commit's own error is raised. This way no transaction is left open.
        if (status[0] == 1 && status[1] != 0) {
            ISC_STATUS_ARRAY ignored{};
            FClient->rollback_transaction(ignored, tr);
            *tr = 0;
            FClient->Check(status);
        }
    } else {
        FClient->rollback_transaction(status, tr);
    }
    *tr = 0;
}

TDbConnection::TDbConnection()
    : FClientLibraries(DefaultClientLibraries()), FState(std::make_unique<TState>(*this)) {}

TDbConnection::~TDbConnection() {
    try {
        Disconnect();
    } catch (...) {
        // A failing roll-back or detach at the end has no one left to tell.
    }
    // Iterates a copy, so a user that calls RemoveUser from its callback does not disturb the
    // loop.
    for (auto* u : std::set<TDbConnectionUser*>(FUsers)) u->ConnectionDestroyed();
}

std::vector<std::string> TDbConnection::DefaultClientLibraries() {
    return {"fbclientd25.dll", "fbclient25.dll", "fbclientd21.dll", "fbclient21.dll",
            "fbclientd20.dll", "fbclient20.dll", "fbclientd15.dll", "fbclient15.dll",
            "fbclientd.dll",   "fbclient.dll",   "gds32.dll",       "libfbclient.so.2",
            "libfbclient.so"};
}

bool TDbConnection::Connected() const { return FState->FAttachment != 0; }

void TDbConnection::Connect() {
    if (Connected()) return;
    // Accepts any protocol that begins with "firebird".
    if (FProtocol.rfind("firebird", 0) != 0) throw EDatabaseError("Unsupported database protocol: " + FProtocol);
    // The loaded client is created once and kept across disconnects and reconnects.
    if (!FState->FClient) FState->FClient = std::make_unique<TFirebirdClient>(FClientLibraries);
    auto& client = *FState->FClient;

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
    // The handle is stored only after Check succeeds, so a failed attach leaves Connected false.
    FState->FAttachment = db;
    ++FState->FGeneration;
}

void TDbConnection::Disconnect() {
    if (!Connected()) return;
    // Users are told while the attachment is still open.
    for (auto* u : std::set<TDbConnectionUser*>(FUsers)) u->ConnectionClosing();
    auto& client = *FState->FClient;
    ISC_STATUS_ARRAY status{};
    if (FState->FTransaction) {
        client.rollback_transaction(status, &FState->FTransaction);
        FState->FTransaction = 0;
    }
    // The roll-back's status is discarded, so only a failed detach raises. The attachment is
    // cleared first, so the connection counts as closed even then.
    std::memset(status, 0, sizeof status);
    client.detach_database(status, &FState->FAttachment);
    FState->FAttachment = 0;
    client.Check(status);
}

void TDbConnection::StartTransaction() {
    Connect();
    if (FState->FTransaction) throw EDatabaseError("A transaction is already active");
    // Connect above guarantees FClient exists here.
    StartOn(*FState->FClient, &FState->FAttachment, &FState->FTransaction);
}

void TDbConnection::Commit() {
    if (!FState->FTransaction) throw EDatabaseError("No active transaction");
    ISC_STATUS_ARRAY status{};
    FState->FClient->commit_transaction(status, &FState->FTransaction);
    FState->FClient->Check(status);
    // Cleared only after Check, so after a failed commit InTransaction stays true and Rollback can
    // still be called.
    FState->FTransaction = 0;
}

void TDbConnection::Rollback() {
    if (!FState->FTransaction) throw EDatabaseError("No active transaction");
    ISC_STATUS_ARRAY status{};
    FState->FClient->rollback_transaction(status, &FState->FTransaction);
    // A failed roll-back (a broken connection) still ends the transaction for us:
    // the server discards it when the attachment goes.
    FState->FTransaction = 0;
    FState->FClient->Check(status);
}

bool TDbConnection::InTransaction() const { return FState->FTransaction != 0; }

TDbSession& TDbConnection::Session() { return *FState; }

}  // namespace platform
