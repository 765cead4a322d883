// The connection to the Firebird database, reached through the Firebird client
// library loaded at run time. It connects on the first use (the first query that
// opens, or a transaction start) and stays connected until Disconnect or its end.
//
// Statements run outside an explicit transaction are committed on their own
// (auto-commit); StartTransaction/Commit/Rollback bracket a unit of work.
//
// Queries attached to a connection must not outlive it; a connection that closes
// first tells its queries, which then fail cleanly on their next use.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {

class TDbQuery;
class TFirebirdClient;

class TDbConnection {
public:
    TDbConnection();
    ~TDbConnection();
    TDbConnection(const TDbConnection&) = delete;
    TDbConnection& operator=(const TDbConnection&) = delete;

    // Connection settings; changing them takes effect on the next connect.
    // Protocol: "firebird" (the only one supported).
    const std::string& Protocol() const { return FProtocol; }
    void SetProtocol(std::string v) { FProtocol = std::move(v); }
    // Database: file path (relative to the working directory) or "host:path";
    // handed to the client unchanged.
    const std::string& Database() const { return FDatabase; }
    void SetDatabase(std::string v) { FDatabase = std::move(v); }
    // User and password; when empty, the client's own ISC_USER / ISC_PASSWORD
    // environment applies (a server installation supplies the password that way,
    // the embedded engine needs none). The password is never logged or shown.
    const std::string& User() const { return FUser; }
    void SetUser(std::string v) { FUser = std::move(v); }
    void SetPassword(std::string v) { FPassword = std::move(v); }
    bool HasPassword() const { return !FPassword.empty(); }
    // Extra "Name=Value" lines; kept with the settings, none changes the attachment.
    const std::vector<std::string>& Properties() const { return FProperties; }
    void SetProperties(std::vector<std::string> v) { FProperties = std::move(v); }
    // Client library names tried in order, the first that loads being used.
    const std::vector<std::string>& ClientLibraries() const { return FClientLibraries; }
    void SetClientLibraries(std::vector<std::string> v) { FClientLibraries = std::move(v); }
    static std::vector<std::string> DefaultClientLibraries();

    // Attaches with character set UTF8; raises EDatabaseError with the client's
    // message (or the library names when none loads). No-op when connected.
    void Connect();
    // Rolls back an open transaction and detaches.
    void Disconnect();
    bool Connected() const;

    // Explicit transaction; StartTransaction connects when needed.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

private:
    friend class TDbQuery;
    // The client and the attachment; connects first.
    TFirebirdClient& Client();
    void* AttachmentHandle();  // isc_db_handle*
    // The explicit transaction's handle (isc_tr_handle*), or nullptr outside one.
    void* ExplicitTransactionHandle();
    // Starts a transaction on its own (auto-commit); returns its handle.
    void StartAutoTransaction(void* trHandle);
    void EndAutoTransaction(void* trHandle, bool commit);
    // Incremented on each attach; statements prepared under another are stale.
    unsigned Generation() const { return FGeneration; }
    void RegisterQuery(TDbQuery* q) { FQueries.insert(q); }
    void UnregisterQuery(TDbQuery* q) { FQueries.erase(q); }


    struct TState;
    std::string FProtocol = "firebird";
    std::string FDatabase;
    std::string FUser;
    std::string FPassword;
    std::vector<std::string> FProperties;
    std::vector<std::string> FClientLibraries;
    std::unique_ptr<TState> FState;
    unsigned FGeneration = 0;
    std::set<TDbQuery*> FQueries;
};

}  // namespace platform
