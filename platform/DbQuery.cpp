/*
 * Implements the in-memory query. Every edit to the SQL text calls back into the query, which
 * closes it and marks the text for reparsing; the parameters are rebuilt from the parsed markers.
 * Execute picks the session's explicit transaction or an automatic one. RunIn prepares or reuses a
 * cached statement, binds each marker from its parameter by name, runs it, fetches every row into
 * FRows and builds one TDbField per output column. Open, Close and navigation keep FRecNo, FEof
 * and FBof in step and tell listeners, unless controls are disabled, in which case a single
 * catch-up event is sent later.
 */
#include "DbQuery.h"

#include <algorithm>
#include <strings.h>

#include "DbError.h"
#include "FirebirdClient.h"
#include "FirebirdSession.h"
#include "FirebirdValues.h"

namespace platform {

// ---------------------------------------------------------------- TSqlText

void TSqlText::Clear() {
    FLines.clear();
    FChanged();
}

void TSqlText::Add(std::string line) {
    FLines.push_back(std::move(line));
    FChanged();
}

std::string TSqlText::Text() const {
    std::string out;
    for (size_t i = 0; i < FLines.size(); ++i) {
        if (i) out += '\n';
        out += FLines[i];
    }
    return out;
}

// Splits at '\n' and drops one trailing '\r' per line, so "a\r\nb\n" gives the lines "a" and "b"
// (no empty last line), and Text() then gives "a\nb".
void TSqlText::SetText(const std::string& text) {
    FLines.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        FLines.push_back(std::move(line));
        start = end + 1;
    }
    FChanged();
}

namespace {

// The lengths are compared first, so strncasecmp never reads past the shorter name.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

// ---------------------------------------------------------------- TStatement

struct TDbQuery::TTransaction {
    isc_tr_handle* Handle;
};

struct TDbQuery::TStatement {
    TFirebirdClient* Client = nullptr;
    isc_stmt_handle Handle = 0;
    int Type = 0;
    TSqlda Input;
    TSqlda Output;
    TColumnBuffers OutputBuffers;

    // Frees the server-side statement only while Handle is nonzero; DropStatements zeroes it when
    // the attachment is gone so no stale handle is freed.
    ~TStatement() {
        if (Handle && Client) {
            ISC_STATUS_ARRAY status{};
            Client->dsql_free_statement(status, &Handle, DSQL_drop);
        }
    }
    bool ReturnsRows() const { return Output.Get()->sqld > 0; }
    // Only SELECT kinds run as cursors; every other type returns at most one row through
    // dsql_execute2 itself.
    bool IsCursor() const {
        return Type == isc_info_sql_stmt_select || Type == isc_info_sql_stmt_select_for_upd;
    }
};

// ---------------------------------------------------------------- TDbField

bool TDbField::IsNull() const { return Value().IsNull(); }
// Every accessor reads the query's current record through CurrentValue, which throws on a closed
// query.
std::string TDbField::AsString() const { return ValueAsString(Value()); }
std::int64_t TDbField::AsInteger() const { return ValueAsInteger(Value()); }
double TDbField::AsFloat() const { return ValueAsFloat(Value()); }
runtime::TDateTime TDbField::AsDateTime() const { return ValueAsDateTime(Value()); }
const TDbValue& TDbField::Value() const { return FQuery->CurrentValue(FIndex); }
std::string TDbField::DisplayText() const { return ValueDisplayText(Value(), FDisplayFormat); }

// LayoutChanged lets the attached grid redraw and re-measure its columns.
void TDbField::SetDisplayFormat(std::string f) {
    FDisplayFormat = std::move(f);
    FQuery->Notify(TDataEvent::LayoutChanged);
}

// ---------------------------------------------------------------- TDbQuery

TDbQuery::TDbQuery(TDbConnection* connection) : FSQL([this] { SqlChanged(); }) { SetConnection(connection); }

// Listeners are copied before calling them so one that removes itself does not break the loop;
// Destroyed is sent directly, whether or not controls are disabled.
TDbQuery::~TDbQuery() {
    auto listeners = FListeners;
    for (auto& [id, l] : listeners) l(TDataEvent::Destroyed);
    DropStatements();
    if (FConnection) FConnection->RemoveUser(this);
}

// Switching connections closes the result and discards prepared statements, which belong to the
// old attachment.
void TDbQuery::SetConnection(TDbConnection* c) {
    if (c == FConnection) return;
    Close();
    DropStatements();
    if (FConnection) FConnection->RemoveUser(this);
    FConnection = c;
    if (FConnection) FConnection->AddUser(this);
}

// Runs on every SQL edit; clearing FParsed makes the next parameter or execute call rebuild the
// parameters, so earlier values are lost.
void TDbQuery::SqlChanged() {
    Close();
    FParsed = false;
}

// Repeated markers share one parameter, matched without case, kept in order of first appearance:
// ":A ... :b ... :a" gives the parameters A and b.
void TDbQuery::ParseIfNeeded() {
    if (FParsed) return;
    FParsedSql = ParseSqlParams(FSQL.Text());
    FParams.clear();
    for (const auto& name : FParsedSql.Markers) {
        const bool known = std::any_of(FParams.begin(), FParams.end(),
                                       [&](const auto& p) { return SameName(p->Name(), name); });
        if (!known) FParams.push_back(std::make_unique<TDbParam>(name));
    }
    FParsed = true;
}

int TDbQuery::ParamCount() {
    ParseIfNeeded();
    return static_cast<int>(FParams.size());
}

TDbParam& TDbQuery::Params(int i) {
    ParseIfNeeded();
    if (i < 0 || i >= static_cast<int>(FParams.size())) throw EDatabaseError("Parameter index out of range");
    return *FParams[static_cast<size_t>(i)];
}

TDbParam& TDbQuery::ParamByName(std::string_view name) {
    ParseIfNeeded();
    for (auto& p : FParams)
        if (SameName(p->Name(), name)) return *p;
    throw EDatabaseError("Parameter '" + std::string(name) + "' not found");
}

// While the attachment is still current the map's destructors free each handle on the server;
// otherwise the handles are zeroed first and only forgotten.
void TDbQuery::DropStatements() {
    // A statement belongs to the attachment it was prepared on; after a reconnect
    // the old handles are gone with the old attachment.
    if (!FConnection || !FConnection->Connected() || FGeneration != FConnection->Session().Generation()) {
        for (auto& [text, st] : FStatements) st->Handle = 0;
    }
    FStatements.clear();
}

void TDbQuery::ConnectionClosing() {
    Close();
    DropStatements();
}

// Statements are cached by parsed text and tied to the session generation; a new generation
// empties the cache before anything is looked up.
TDbQuery::TStatement& TDbQuery::Prepared(const TTransaction& tr) {
    TDbSession& session = FConnection->Session();
    if (FGeneration != session.Generation()) {
        DropStatements();
        FGeneration = session.Generation();
    }
    const std::string& text = FParsedSql.Text;
    if (auto it = FStatements.find(text); it != FStatements.end()) return *it->second;

    auto& client = session.Client();
    auto st = std::make_unique<TStatement>();
    st->Client = &client;
    ISC_STATUS_ARRAY status{};
    client.dsql_allocate_statement(status, session.Attachment(), &st->Handle);
    client.Check(status);

    // Sixteen columns are tried first; a 20-column select reports sqld 20 > sqln 16, so the
    // descriptor is resized to 20 and described again.
    st->Output.Allocate(16);
    client.dsql_prepare(status, tr.Handle, &st->Handle, 0, text.c_str(), SQL_DIALECT_V6, st->Output.Get());
    client.Check(status);
    if (st->Output.Get()->sqld > st->Output.Get()->sqln) {
        st->Output.Allocate(st->Output.Get()->sqld);
        client.dsql_describe(status, &st->Handle, SQLDA_VERSION1, st->Output.Get());
        client.Check(status);
    }
    st->Input.Allocate(16);
    client.dsql_describe_bind(status, &st->Handle, SQLDA_VERSION1, st->Input.Get());
    client.Check(status);
    if (st->Input.Get()->sqld > st->Input.Get()->sqln) {
        st->Input.Allocate(st->Input.Get()->sqld);
        client.dsql_describe_bind(status, &st->Handle, SQLDA_VERSION1, st->Input.Get());
        client.Check(status);
    }

    // The reply is the tag, a two-byte length, then the statement type in that many bytes.
    const char item = isc_info_sql_stmt_type;
    char info[16] = {};
    client.dsql_sql_info(status, &st->Handle, 1, &item, sizeof info, info);
    client.Check(status);
    if (info[0] == isc_info_sql_stmt_type) {
        const short len = static_cast<short>(client.vax_integer(info + 1, 2));
        st->Type = static_cast<int>(client.vax_integer(info + 3, len));
    }

    PrepareOutput(st->Output.Get(), st->OutputBuffers);

    // Each query keeps the few texts it alternates between (the import's test and
    // insert); a query used for many texts starts over instead of growing.
    if (FStatements.size() >= 8) FStatements.clear();
    return *FStatements.emplace(text, std::move(st)).first->second;
}

// The result-set check comes before binding so a statement without output columns fails before it
// runs.
void TDbQuery::RunIn(const TTransaction& tr, bool wantResult) {
    TStatement& st = Prepared(tr);
    auto& client = *st.Client;
    if (wantResult && !st.ReturnsRows()) throw EDatabaseError("The statement returns no result set");

    XSQLDA* in = st.Input.Get();
    // Each occurrence of a name is its own marker, so ":a ... :a" needs sqld 2, and both slots
    // take the same parameter's value.
    if (in->sqld != static_cast<ISC_SHORT>(FParsedSql.Markers.size()))
        throw EDatabaseError("The statement's parameters do not match its text");
    TColumnBuffers bound;
    bound.Data.resize(static_cast<size_t>(in->sqld));
    bound.Nulls.assign(static_cast<size_t>(in->sqld), 0);
    for (int i = 0; i < in->sqld; ++i) {
        const auto k = static_cast<size_t>(i);
        Bind(in->sqlvar[i], ParamByName(FParsedSql.Markers[k]).Value(), bound.Data[k], bound.Nulls[k]);
    }

    ISC_STATUS_ARRAY status{};
    const bool cursor = st.IsCursor();
    // A statement that is not a cursor (EXECUTE PROCEDURE, INSERT ... RETURNING)
    // hands its single row back with the execution itself.
    client.dsql_execute2(status, tr.Handle, &st.Handle, SQLDA_VERSION1, in, cursor ? nullptr : st.Output.Get());
    client.Check(status);

    FRowsAffected = 0;
    if (cursor) {
        if (wantResult) {
            XSQLDA* out = st.Output.Get();
            for (;;) {
                // Code 100 marks the end of the cursor; on any other error the cursor is closed
                // with its status ignored so the cached statement can run again, and Check then
                // raises the fetch error.
                const ISC_STATUS rc = client.dsql_fetch(status, &st.Handle, SQLDA_VERSION1, out);
                if (rc == 100) break;
                if (rc != 0) {
                    ISC_STATUS_ARRAY ignored{};
                    client.dsql_free_statement(ignored, &st.Handle, DSQL_close);
                    client.Check(status);
                }
                FRows.push_back(DecodeRow(out));
            }
        }
        // The cursor is closed after every execution so the cached statement can be executed
        // again.
        client.dsql_free_statement(status, &st.Handle, DSQL_close);
        client.Check(status);
    } else {
        if (wantResult) FRows.push_back(DecodeRow(st.Output.Get()));
        // The reply holds the tag, a two-byte length, then sub-items of tag, two-byte length and
        // count. Insert, update and delete counts are summed, so an UPDATE touching 5 rows gives
        // 5; other counts are skipped. When this call fails, no error is raised and RowsAffected
        // stays 0.
        const char item = isc_info_sql_records;
        char info[64] = {};
        client.dsql_sql_info(status, &st.Handle, 1, &item, sizeof info, info);
        if (status[0] == 1 && status[1] == 0 && info[0] == isc_info_sql_records) {
            const char* p = info + 3;
            while (p < info + sizeof info && *p != isc_info_end) {
                const char tag = *p;
                const short len = static_cast<short>(client.vax_integer(p + 1, 2));
                const std::int64_t count = client.vax_integer(p + 3, len);
                if (tag == isc_info_req_insert_count || tag == isc_info_req_update_count ||
                    tag == isc_info_req_delete_count)
                    FRowsAffected += count;
                p += 3 + len;
            }
        }
    }

    // Fields are built after the rows, and field i reads column i of each row.
    if (wantResult) {
        XSQLDA* out = st.Output.Get();
        FFields.clear();
        for (int i = 0; i < out->sqld; ++i)
            FFields.push_back(std::unique_ptr<TDbField>(
                new TDbField(this, i, ColumnName(out->sqlvar[i]), FieldTypeOf(out->sqlvar[i]))));
    }
}

// Rows and fields are cleared before running. An explicit transaction is used as it stands;
// otherwise an automatic one is started and ended with true on success, or with false on any
// exception before it is rethrown.
void TDbQuery::Execute(bool wantResult) {
    if (!FConnection) throw EDatabaseError("The query has no database connection");
    ParseIfNeeded();
    FRows.clear();
    FFields.clear();
    TDbSession& session = FConnection->Session();
    if (isc_tr_handle* explicitTr = session.ExplicitTransaction()) {
        RunIn({explicitTr}, wantResult);
        return;
    }
    isc_tr_handle tr = 0;
    session.StartAutoTransaction(&tr);
    try {
        RunIn({&tr}, wantResult);
    } catch (...) {
        session.EndAutoTransaction(&tr, false);
        throw;
    }
    session.EndAutoTransaction(&tr, true);
}

// Calling it on an open query does nothing, so rerunning needs Close or a text change. A failure
// clears any rows fetched before the error.
void TDbQuery::Open() {
    if (FActive) return;
    try {
        Execute(true);
    } catch (...) {
        FRows.clear();
        FFields.clear();
        throw;
    }
    FActive = true;
    FRecNo = FRows.empty() ? -1 : 0;
    FBof = true;
    FEof = FRows.empty();
    Notify(TDataEvent::Opened);
}

// Doing nothing when already closed avoids a second Closed event.
void TDbQuery::Close() {
    if (!FActive) return;
    FActive = false;
    FRows.clear();
    FFields.clear();
    FRecNo = -1;
    FEof = FBof = true;
    Notify(TDataEvent::Closed);
}

// The query stays closed afterwards; Execute still clears rows and fields, so no earlier result
// survives.
void TDbQuery::ExecSQL() {
    Close();
    Execute(false);
}

void TDbQuery::CheckActive() const {
    if (!FActive) throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

void TDbQuery::First() {
    CheckActive();
    FRecNo = FRows.empty() ? -1 : 0;
    FBof = true;
    FEof = FRows.empty();
    Notify(TDataEvent::RecordMoved);
}

// At the last record the position stays and only Eof is set, yet RecordMoved is still sent: with 3
// rows at record 2, Next leaves RecNo 2 with Eof true.
void TDbQuery::Next() {
    CheckActive();
    if (FRecNo + 1 < static_cast<int>(FRows.size())) {
        ++FRecNo;
        FBof = false;
    } else {
        FEof = true;
    }
    Notify(TDataEvent::RecordMoved);
}

void TDbQuery::Prior() {
    CheckActive();
    if (FRecNo > 0) {
        --FRecNo;
        FEof = false;
    } else {
        FBof = true;
    }
    Notify(TDataEvent::RecordMoved);
}

// Eof is true right after Last; on an empty result RecNo becomes -1 and Bof is true as well.
void TDbQuery::Last() {
    CheckActive();
    FRecNo = static_cast<int>(FRows.size()) - 1;
    FEof = true;
    FBof = FRows.empty();
    Notify(TDataEvent::RecordMoved);
}

// A closed query reports Eof, Bof and empty.
bool TDbQuery::Eof() const { return !FActive || FEof; }
bool TDbQuery::Bof() const { return !FActive || FBof; }
bool TDbQuery::IsEmpty() const { return !FActive || FRows.empty(); }
int TDbQuery::RecordCount() const { return FActive ? static_cast<int>(FRows.size()) : 0; }
int TDbQuery::RecNo() const { return FActive ? FRecNo : -1; }

// An out-of-range row is ignored without error. The same row is skipped only when neither flag is
// set, so after Open (Bof true) SetRecNo(0) clears Bof and sends RecordMoved.
void TDbQuery::SetRecNo(int row) {
    CheckActive();
    if (row < 0 || row >= static_cast<int>(FRows.size())) return;
    if (row == FRecNo && !FEof && !FBof) return;
    FRecNo = row;
    FEof = false;
    FBof = false;
    Notify(TDataEvent::RecordMoved);
}

TDbField& TDbQuery::Fields(int i) {
    CheckActive();
    if (i < 0 || i >= FieldCount()) throw EDatabaseError("Field index out of range");
    return *FFields[static_cast<size_t>(i)];
}

// No active check here: a closed query has no fields, so it gives nullptr instead of throwing.
TDbField* TDbQuery::FindField(std::string_view name) {
    for (auto& f : FFields)
        if (SameName(f->FieldName(), name)) return f.get();
    return nullptr;
}

TDbField& TDbQuery::FieldByName(std::string_view name) {
    CheckActive();
    if (TDbField* f = FindField(name)) return *f;
    throw EDatabaseError("Field '" + std::string(name) + "' not found");
}

std::vector<std::string> TDbQuery::FieldNames() const {
    std::vector<std::string> names;
    for (const auto& f : FFields) names.push_back(f->FieldName());
    return names;
}

// Out-of-range or closed reads return one shared null value instead of throwing, so a grid can ask
// for any cell.
const TDbValue& TDbQuery::ValueAt(int row, int field) const {
    static const TDbValue kNull;
    if (!FActive || row < 0 || row >= static_cast<int>(FRows.size()) || field < 0 || field >= FieldCount())
        return kNull;
    return FRows[static_cast<size_t>(row)][static_cast<size_t>(field)];
}

// On an empty result FRecNo is -1, so every field reads as null.
const TDbValue& TDbQuery::CurrentValue(int field) const {
    CheckActive();
    return ValueAt(FRecNo, field);
}

void TDbQuery::DisableControls() { ++FDisableCount; }

// An extra call with nothing disabled is ignored. Disable, Close, Open, Next, Enable sends a
// single Opened; with moves alone it sends RecordMoved.
void TDbQuery::EnableControls() {
    if (FDisableCount == 0) return;
    if (--FDisableCount == 0 && FPending) {
        // Controls catch up with one event: the whole result when it was replaced,
        // else just the position.
        const TDataEvent e = FPendingStructure ? (FActive ? TDataEvent::Opened : TDataEvent::Closed)
                                               : TDataEvent::RecordMoved;
        FPending = FPendingStructure = false;
        Notify(e);
    }
}

// Ids start at 1 and only grow, so a removed id is never reused.
int TDbQuery::AddListener(std::function<void(TDataEvent)> listener) {
    const int id = FNextListener++;
    FListeners.emplace(id, std::move(listener));
    return id;
}

void TDbQuery::RemoveListener(int id) { FListeners.erase(id); }

// While disabled, every event but Destroyed is only recorded; a LayoutChanged caught here comes
// back as RecordMoved. The listener map is copied so a callback may add or remove listeners.
void TDbQuery::Notify(TDataEvent e) {
    if (FDisableCount > 0 && e != TDataEvent::Destroyed) {
        FPending = true;
        if (e == TDataEvent::Opened || e == TDataEvent::Closed) FPendingStructure = true;
        return;
    }
    auto listeners = FListeners;
    for (auto& [id, l] : listeners) l(e);
}

}  // namespace platform
