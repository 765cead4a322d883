// The connection to the Firebird database, reached through the Firebird client
// library loaded at run time. It connects on the first use (the first query that
// opens, or a transaction start) and stays connected until Disconnect or its end.
//
// Statements run outside an explicit transaction are committed on their own
// (auto-commit); StartTransaction/Commit/Rollback bracket a unit of work.
//
// A connection tells the datasets registered with it (its queries) when the
// attachment closes and when it is destroyed; a query then fails cleanly on its
// next use. What a query runs its statements through is the narrow TDbSession
// of FirebirdSession.h.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {

class TDbSession;

// What a connection tells the datasets registered with it.
class TDbConnectionUser {
public:
    // The attachment is about to close: whatever was prepared on it goes.
    virtual void ConnectionClosing() = 0;
    // The connection is being destroyed: it is to be forgotten.
    virtual void ConnectionDestroyed() = 0;

protected:
    ~TDbConnectionUser() = default;
};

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

    // The datasets to tell of the attachment's closing and of the end.
    void AddUser(TDbConnectionUser* user) { FUsers.insert(user); }
    void RemoveUser(TDbConnectionUser* user) { FUsers.erase(user); }
    // What a query runs its statements through (FirebirdSession.h); asking for
    // it does not connect.
    TDbSession& Session();

private:
    struct TState;
    std::string FProtocol = "firebird";
    std::string FDatabase;
    std::string FUser;
    std::string FPassword;
    std::vector<std::string> FProperties;
    std::vector<std::string> FClientLibraries;
    std::unique_ptr<TState> FState;
    std::set<TDbConnectionUser*> FUsers;
};

}  // namespace platform
