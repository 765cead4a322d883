#include "DbQuery.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "DbConnection.h"
#include "DbError.h"
#include "FirebirdClient.h"

namespace platform {

using runtime::TDateTime;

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

// ---------------------------------------------------------------- Firebird values

namespace {

// Firebird counts days from 17 Nov 1858 (the modified Julian day); 30 Dec 1899,
// day 0 of TDateTime, is its day 15018.
constexpr int kFirebirdDayOfZero = 15018;
constexpr double kTimeUnitsPerDay = 86400.0 * ISC_TIME_SECONDS_PRECISION;

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

void SplitDateTime(runtime::TDateTime value, ISC_DATE& date, ISC_TIME& time) {
    double day = std::floor(value);
    double units = std::round((value - day) * kTimeUnitsPerDay);
    if (units >= kTimeUnitsPerDay) {
        day += 1;
        units = 0;
    }
    date = static_cast<ISC_DATE>(day) + kFirebirdDayOfZero;
    time = static_cast<ISC_TIME>(units);
}

runtime::TDateTime JoinDateTime(ISC_DATE date, ISC_TIME time) {
    return static_cast<double>(date - kFirebirdDayOfZero) + time / kTimeUnitsPerDay;
}

TFieldType FieldTypeOf(const XSQLVAR& v) {
    switch (v.sqltype & ~1) {
        case SQL_TEXT:
        case SQL_VARYING: return TFieldType::ftString;
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: return v.sqlscale == 0 ? TFieldType::ftInteger : TFieldType::ftFloat;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return TFieldType::ftFloat;
        case SQL_TYPE_DATE: return TFieldType::ftDate;
        case SQL_TYPE_TIME: return TFieldType::ftTime;
        case SQL_TIMESTAMP: return TFieldType::ftDateTime;
        case SQL_BOOLEAN: return TFieldType::ftBoolean;
        default: return TFieldType::ftUnknown;
    }
}

std::string ColumnName(const XSQLVAR& v) {
    if (v.aliasname_length > 0) return std::string(v.aliasname, static_cast<size_t>(v.aliasname_length));
    return std::string(v.sqlname, static_cast<size_t>(v.sqlname_length));
}

bool Supported(const XSQLVAR& v) {
    switch (v.sqltype & ~1) {
        case SQL_TEXT: case SQL_VARYING: case SQL_SHORT: case SQL_LONG: case SQL_INT64:
        case SQL_FLOAT: case SQL_DOUBLE: case SQL_D_FLOAT: case SQL_TYPE_DATE:
        case SQL_TYPE_TIME: case SQL_TIMESTAMP: case SQL_BOOLEAN: case SQL_NULL:
            return true;
        default:
            return false;
    }
}

std::int64_t ScaledInteger(const XSQLVAR& v) {
    switch (v.sqltype & ~1) {
        case SQL_SHORT: { std::int16_t x; std::memcpy(&x, v.sqldata, 2); return x; }
        case SQL_LONG: { std::int32_t x; std::memcpy(&x, v.sqldata, 4); return x; }
        default: { std::int64_t x; std::memcpy(&x, v.sqldata, 8); return x; }
    }
}

TDbValue Decode(const XSQLVAR& v) {
    if ((v.sqltype & 1) && v.sqlind && *v.sqlind < 0) return TDbValue::Null();
    switch (v.sqltype & ~1) {
        case SQL_TEXT: {
            std::string s(v.sqldata, static_cast<size_t>(v.sqllen));
            // CHAR columns come padded to their byte width; binary ones keep theirs.
            if ((v.sqlsubtype & 0xFF) != 1) {
                const size_t last = s.find_last_not_of(' ');
                s.erase(last == std::string::npos ? 0 : last + 1);
            }
            return TDbValue::FromString(std::move(s));
        }
        case SQL_VARYING: {
            std::uint16_t len;
            std::memcpy(&len, v.sqldata, 2);
            return TDbValue::FromString(std::string(v.sqldata + 2, len));
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            const std::int64_t x = ScaledInteger(v);
            if (v.sqlscale == 0) return TDbValue::FromInteger(x);
            return TDbValue::FromFloat(static_cast<double>(x) * std::pow(10.0, v.sqlscale));
        }
        case SQL_FLOAT: { float x; std::memcpy(&x, v.sqldata, 4); return TDbValue::FromFloat(x); }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: { double x; std::memcpy(&x, v.sqldata, 8); return TDbValue::FromFloat(x); }
        case SQL_TYPE_DATE: {
            ISC_DATE d;
            std::memcpy(&d, v.sqldata, sizeof d);
            return TDbValue::FromDate(JoinDateTime(d, 0));
        }
        case SQL_TYPE_TIME: {
            ISC_TIME t;
            std::memcpy(&t, v.sqldata, sizeof t);
            return TDbValue::FromTime(t / kTimeUnitsPerDay);
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, v.sqldata, sizeof ts);
            return TDbValue::FromDateTime(JoinDateTime(ts.timestamp_date, ts.timestamp_time));
        }
        case SQL_BOOLEAN: return TDbValue::FromBoolean(*v.sqldata != 0);
        default: return TDbValue::Null();
    }
}

std::vector<TDbValue> DecodeRow(const XSQLDA* out) {
    std::vector<TDbValue> row;
    row.reserve(static_cast<size_t>(out->sqld));
    for (int i = 0; i < out->sqld; ++i) row.push_back(Decode(out->sqlvar[i]));
    return row;
}

struct TSqlda {
    std::vector<char> Memory;
    XSQLDA* Get() { return reinterpret_cast<XSQLDA*>(Memory.data()); }
    const XSQLDA* Get() const { return reinterpret_cast<const XSQLDA*>(Memory.data()); }
    void Allocate(int n) {
        Memory.assign(XSQLDA_LENGTH(std::max(n, 1)), 0);
        Get()->version = SQLDA_VERSION1;
        Get()->sqln = static_cast<ISC_SHORT>(std::max(n, 1));
    }
};

}  // namespace

// ---------------------------------------------------------------- TStatement

struct TDbQuery::TStatement {
    TFirebirdClient* Client = nullptr;
    isc_stmt_handle Handle = 0;
    int Type = 0;
    TSqlda Input;
    TSqlda Output;
    std::vector<std::vector<char>> OutputData;
    std::vector<short> OutputNull;

    ~TStatement() {
        if (Handle && Client) {
            ISC_STATUS_ARRAY status{};
            Client->dsql_free_statement(status, &Handle, DSQL_drop);
        }
    }
    bool ReturnsRows() const { return Output.Get()->sqld > 0; }
    bool IsCursor() const {
        return Type == isc_info_sql_stmt_select || Type == isc_info_sql_stmt_select_for_upd;
    }
};

// ---------------------------------------------------------------- TDbField

bool TDbField::IsNull() const { return Value().IsNull(); }
std::string TDbField::AsString() const { return ValueAsString(Value()); }
std::int64_t TDbField::AsInteger() const { return ValueAsInteger(Value()); }
double TDbField::AsFloat() const { return ValueAsFloat(Value()); }
runtime::TDateTime TDbField::AsDateTime() const { return ValueAsDateTime(Value()); }
const TDbValue& TDbField::Value() const { return FQuery->CurrentValue(FIndex); }
std::string TDbField::DisplayText() const { return ValueDisplayText(Value(), FDisplayFormat); }

void TDbField::SetDisplayFormat(std::string f) {
    FDisplayFormat = std::move(f);
    FQuery->Notify(TDataEvent::LayoutChanged);
}

// ---------------------------------------------------------------- TDbQuery

TDbQuery::TDbQuery(TDbConnection* connection) : FSQL([this] { SqlChanged(); }) { SetConnection(connection); }

TDbQuery::~TDbQuery() {
    auto listeners = FListeners;
    for (auto& [id, l] : listeners) l(TDataEvent::Destroyed);
    DropStatements();
    if (FConnection) FConnection->UnregisterQuery(this);
}

void TDbQuery::SetConnection(TDbConnection* c) {
    if (c == FConnection) return;
    Close();
    DropStatements();
    if (FConnection) FConnection->UnregisterQuery(this);
    FConnection = c;
    if (FConnection) FConnection->RegisterQuery(this);
}

void TDbQuery::SqlChanged() {
    Close();
    FParsed = false;
}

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

void TDbQuery::DropStatements() {
    // A statement belongs to the attachment it was prepared on; after a reconnect
    // the old handles are gone with the old attachment.
    if (!FConnection || !FConnection->Connected() || FGeneration != FConnection->Generation()) {
        for (auto& [text, st] : FStatements) st->Handle = 0;
    }
    FStatements.clear();
}

void TDbQuery::ConnectionClosing() {
    Close();
    DropStatements();
}

TDbQuery::TStatement& TDbQuery::Prepared(void* trHandle) {
    if (FGeneration != FConnection->Generation()) {
        DropStatements();
        FGeneration = FConnection->Generation();
    }
    const std::string& text = FParsedSql.Text;
    if (auto it = FStatements.find(text); it != FStatements.end()) return *it->second;

    auto& client = FConnection->Client();
    auto st = std::make_unique<TStatement>();
    st->Client = &client;
    ISC_STATUS_ARRAY status{};
    client.dsql_allocate_statement(status, static_cast<isc_db_handle*>(FConnection->AttachmentHandle()),
                                   &st->Handle);
    client.Check(status);

    st->Output.Allocate(16);
    client.dsql_prepare(status, static_cast<isc_tr_handle*>(trHandle), &st->Handle, 0, text.c_str(),
                        SQL_DIALECT_V6, st->Output.Get());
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

    const char item = isc_info_sql_stmt_type;
    char info[16] = {};
    client.dsql_sql_info(status, &st->Handle, 1, &item, sizeof info, info);
    client.Check(status);
    if (info[0] == isc_info_sql_stmt_type) {
        const short len = static_cast<short>(client.vax_integer(info + 1, 2));
        st->Type = static_cast<int>(client.vax_integer(info + 3, len));
    }

    XSQLDA* out = st->Output.Get();
    st->OutputData.assign(static_cast<size_t>(out->sqld), {});
    st->OutputNull.assign(static_cast<size_t>(out->sqld), 0);
    for (int i = 0; i < out->sqld; ++i) {
        XSQLVAR& v = out->sqlvar[i];
        if (!Supported(v))
            throw EDatabaseError("Column " + ColumnName(v) + " has a type this program cannot read");
        auto& buf = st->OutputData[static_cast<size_t>(i)];
        buf.assign(static_cast<size_t>(v.sqllen) + 2, 0);
        v.sqldata = buf.data();
        v.sqlind = &st->OutputNull[static_cast<size_t>(i)];
    }

    // Each query keeps the few texts it alternates between (the import's test and
    // insert); a query used for many texts starts over instead of growing.
    if (FStatements.size() >= 8) FStatements.clear();
    return *FStatements.emplace(text, std::move(st)).first->second;
}

void TDbQuery::RunIn(void* trHandle, bool wantResult) {
    TStatement& st = Prepared(trHandle);
    auto& client = *st.Client;
    if (wantResult && !st.ReturnsRows()) throw EDatabaseError("The statement returns no result set");

    XSQLDA* in = st.Input.Get();
    if (in->sqld != static_cast<ISC_SHORT>(FParsedSql.Markers.size()))
        throw EDatabaseError("The statement's parameters do not match its text");
    std::vector<std::vector<char>> data(static_cast<size_t>(in->sqld));
    std::vector<short> nulls(static_cast<size_t>(in->sqld), 0);
    for (int i = 0; i < in->sqld; ++i) {
        XSQLVAR& v = in->sqlvar[i];
        const TDbValue& value = ParamByName(FParsedSql.Markers[static_cast<size_t>(i)]).Value();
        auto& buf = data[static_cast<size_t>(i)];
        v.sqlscale = 0;
        v.sqlind = &nulls[static_cast<size_t>(i)];
        switch (value.Kind) {
            case TFieldType::ftInteger:
            case TFieldType::ftBoolean:
                v.sqltype = SQL_INT64 | 1;
                v.sqllen = 8;
                buf.resize(8);
                std::memcpy(buf.data(), &value.Integer, 8);
                break;
            case TFieldType::ftFloat:
                v.sqltype = SQL_DOUBLE | 1;
                v.sqllen = 8;
                buf.resize(8);
                std::memcpy(buf.data(), &value.Float, 8);
                break;
            case TFieldType::ftString:
                if (value.Text.size() > 32765) throw EDatabaseError("Text parameter too long");
                v.sqltype = SQL_TEXT | 1;
                v.sqlsubtype = 0;
                v.sqllen = static_cast<ISC_SHORT>(value.Text.size());
                buf.assign(value.Text.begin(), value.Text.end());
                buf.push_back(0);
                break;
            case TFieldType::ftDate: {
                // The day the value falls on: a time of day just short of midnight
                // must not round the date up to the next day.
                const ISC_DATE d = static_cast<ISC_DATE>(std::floor(value.Float)) + kFirebirdDayOfZero;
                v.sqltype = SQL_TYPE_DATE | 1;
                v.sqllen = sizeof d;
                buf.resize(sizeof d);
                std::memcpy(buf.data(), &d, sizeof d);
                break;
            }
            case TFieldType::ftTime:
            case TFieldType::ftDateTime: {
                ISC_TIMESTAMP ts;
                SplitDateTime(value.Float, ts.timestamp_date, ts.timestamp_time);
                v.sqltype = SQL_TIMESTAMP | 1;
                v.sqllen = sizeof ts;
                buf.resize(sizeof ts);
                std::memcpy(buf.data(), &ts, sizeof ts);
                break;
            }
            case TFieldType::ftUnknown:
                v.sqltype = SQL_TEXT | 1;
                v.sqllen = 0;
                buf.assign(1, 0);
                nulls[static_cast<size_t>(i)] = -1;
                break;
        }
        v.sqldata = buf.data();
    }

    ISC_STATUS_ARRAY status{};
    auto* tr = static_cast<isc_tr_handle*>(trHandle);
    const bool cursor = st.IsCursor();
    // A statement that is not a cursor (EXECUTE PROCEDURE, INSERT ... RETURNING)
    // hands its single row back with the execution itself.
    client.dsql_execute2(status, tr, &st.Handle, SQLDA_VERSION1, in, cursor ? nullptr : st.Output.Get());
    client.Check(status);

    FRowsAffected = 0;
    if (cursor) {
        if (wantResult) {
            XSQLDA* out = st.Output.Get();
            for (;;) {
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
        client.dsql_free_statement(status, &st.Handle, DSQL_close);
        client.Check(status);
    } else {
        if (wantResult) FRows.push_back(DecodeRow(st.Output.Get()));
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

    if (wantResult) {
        XSQLDA* out = st.Output.Get();
        FFields.clear();
        for (int i = 0; i < out->sqld; ++i)
            FFields.push_back(std::unique_ptr<TDbField>(
                new TDbField(this, i, ColumnName(out->sqlvar[i]), FieldTypeOf(out->sqlvar[i]))));
    }
}

void TDbQuery::Execute(bool wantResult) {
    if (!FConnection) throw EDatabaseError("The query has no database connection");
    ParseIfNeeded();
    FRows.clear();
    FFields.clear();
    if (void* tr = FConnection->ExplicitTransactionHandle()) {
        RunIn(tr, wantResult);
        return;
    }
    isc_tr_handle tr = 0;
    FConnection->StartAutoTransaction(&tr);
    try {
        RunIn(&tr, wantResult);
    } catch (...) {
        FConnection->EndAutoTransaction(&tr, false);
        throw;
    }
    FConnection->EndAutoTransaction(&tr, true);
}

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

void TDbQuery::Close() {
    if (!FActive) return;
    FActive = false;
    FRows.clear();
    FFields.clear();
    FRecNo = -1;
    FEof = FBof = true;
    Notify(TDataEvent::Closed);
}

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

void TDbQuery::Last() {
    CheckActive();
    FRecNo = static_cast<int>(FRows.size()) - 1;
    FEof = true;
    FBof = FRows.empty();
    Notify(TDataEvent::RecordMoved);
}

bool TDbQuery::Eof() const { return !FActive || FEof; }
bool TDbQuery::Bof() const { return !FActive || FBof; }
bool TDbQuery::IsEmpty() const { return !FActive || FRows.empty(); }
int TDbQuery::RecordCount() const { return FActive ? static_cast<int>(FRows.size()) : 0; }
int TDbQuery::RecNo() const { return FActive ? FRecNo : -1; }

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

const TDbValue& TDbQuery::ValueAt(int row, int field) const {
    static const TDbValue kNull;
    if (!FActive || row < 0 || row >= static_cast<int>(FRows.size()) || field < 0 || field >= FieldCount())
        return kNull;
    return FRows[static_cast<size_t>(row)][static_cast<size_t>(field)];
}

const TDbValue& TDbQuery::CurrentValue(int field) const {
    CheckActive();
    return ValueAt(FRecNo, field);
}

void TDbQuery::DisableControls() { ++FDisableCount; }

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

int TDbQuery::AddListener(std::function<void(TDataEvent)> listener) {
    const int id = FNextListener++;
    FListeners.emplace(id, std::move(listener));
    return id;
}

void TDbQuery::RemoveListener(int id) { FListeners.erase(id); }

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
