// A query on a TDbConnection: SQL text built line by line, named parameters,
// a result held in memory (every row is fetched on Open, so a result can be walked,
// shown in a grid and re-read after the statement's transaction has ended), and the
// dataset calls the screens use.
//
// Parameters are written ":name" in the text (outside quoted strings and comments);
// a name may appear several times, all occurrences taking the same value; names are
// matched without regard to case. A text's parameters start null each time the text
// changes. Each distinct SQL text is prepared once and reused while it is unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DbConnection.h"
#include "DbValue.h"
#include "RunTime.h"
#include "SqlParams.h"

namespace platform {

class TDbQuery;

// The statement's lines; the text is the lines joined by line breaks.
class TSqlText {
public:
    void Clear();
    void Add(std::string line);
    int Count() const { return static_cast<int>(FLines.size()); }
    const std::string& operator[](int i) const { return FLines.at(static_cast<size_t>(i)); }
    std::string Text() const;
    // Replaces the lines by the given text split at line breaks.
    void SetText(const std::string& text);

private:
    friend class TDbQuery;
    explicit TSqlText(std::function<void()> changed) : FChanged(std::move(changed)) {}
    std::vector<std::string> FLines;
    std::function<void()> FChanged;
};

class TDbParam {
public:
    explicit TDbParam(std::string name) : FName(std::move(name)) {}
    const std::string& Name() const { return FName; }

    void SetAsInteger(std::int64_t v) { FValue = TDbValue::FromInteger(v); }
    void SetAsFloat(double v) { FValue = TDbValue::FromFloat(v); }
    void SetAsString(std::string v) { FValue = TDbValue::FromString(std::move(v)); }
    // A date: only the whole-day part is sent.
    void SetAsDate(runtime::TDateTime v) { FValue = TDbValue::FromDate(v); }
    void SetAsDateTime(runtime::TDateTime v) { FValue = TDbValue::FromDateTime(v); }
    void Clear() { FValue = TDbValue::Null(); }

    bool IsNull() const { return FValue.IsNull(); }
    const TDbValue& Value() const { return FValue; }
    std::string AsString() const { return ValueAsString(FValue); }
    std::int64_t AsInteger() const { return ValueAsInteger(FValue); }
    double AsFloat() const { return ValueAsFloat(FValue); }

private:
    std::string FName;
    TDbValue FValue;
};

// A field of the open result; its value is that of the current record.
class TDbField {
public:
    const std::string& FieldName() const { return FName; }
    TFieldType DataType() const { return FType; }
    int Index() const { return FIndex; }

    bool IsNull() const;
    std::string AsString() const;
    std::int64_t AsInteger() const;
    double AsFloat() const;
    runtime::TDateTime AsDateTime() const;
    const TDbValue& Value() const;

    // Numeric display pattern used by grids (e.g. "R$ #,##0.00"); empty = none.
    const std::string& DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(std::string f);
    // The current record's value as a grid shows it.
    std::string DisplayText() const;

private:
    friend class TDbQuery;
    TDbField(TDbQuery* q, int index, std::string name, TFieldType type)
        : FQuery(q), FIndex(index), FName(std::move(name)), FType(type) {}
    TDbQuery* FQuery;
    int FIndex;
    std::string FName;
    TFieldType FType;
    std::string FDisplayFormat;
};

// What attached controls hear about.
enum class TDataEvent {
    Opened,          // a new result (fields and rows) is there
    Closed,          // the result is gone
    RecordMoved,     // the current record changed
    LayoutChanged,   // a field's display format changed
    Destroyed,       // the query is being destroyed
};

class TDbQuery : private TDbConnectionUser {
public:
    explicit TDbQuery(TDbConnection* connection = nullptr);
    ~TDbQuery();
    TDbQuery(const TDbQuery&) = delete;
    TDbQuery& operator=(const TDbQuery&) = delete;

    TDbConnection* Connection() const { return FConnection; }
    void SetConnection(TDbConnection* c);

    // The statement text. Changing it closes the query.
    TSqlText& SQL() { return FSQL; }
    const TSqlText& SQL() const { return FSQL; }

    // Parameters of the current text in order of first appearance.
    int ParamCount();
    TDbParam& Params(int i);
    // Raises EDatabaseError "Parameter 'name' not found".
    TDbParam& ParamByName(std::string_view name);

    // Runs the statement and fetches its whole result; the first record is current.
    // Raises EDatabaseError for a statement without a result set.
    void Open();
    void Close();
    bool Active() const { return FActive; }
    // Runs the statement, discarding any result; closes the query first.
    void ExecSQL();
    // Rows changed by the last ExecSQL (insert, update, delete).
    std::int64_t RowsAffected() const { return FRowsAffected; }

    // Navigation over the open result.
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const;
    bool Bof() const;
    bool IsEmpty() const;
    int RecordCount() const;
    // 0-based current record; -1 when empty or closed.
    int RecNo() const;
    void SetRecNo(int row);

    // Fields of the open result, in the result's order. FieldByName raises
    // EDatabaseError "Field 'name' not found"; FindField gives nullptr.
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    TDbField& Fields(int i);
    TDbField& FieldByName(std::string_view name);
    TDbField* FindField(std::string_view name);
    std::vector<std::string> FieldNames() const;
    // A value of any row without moving the current record.
    const TDbValue& ValueAt(int row, int field) const;

    // Attached controls stop following the dataset while disabled (nested calls
    // count); the last EnableControls lets them catch up.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // Attached controls (a grid model) register here; the id removes them.
    int AddListener(std::function<void(TDataEvent)> listener);
    void RemoveListener(int id);

private:
    friend class TDbField;
    struct TStatement;
    // The transaction a statement runs in (the client's handle, DbQuery.cpp).
    struct TTransaction;

    void SqlChanged();
    void ParseIfNeeded();
    TStatement& Prepared(const TTransaction& tr);
    void Execute(bool wantResult);
    void RunIn(const TTransaction& tr, bool wantResult);
    void DropStatements();
    void ConnectionClosing() override;
    void ConnectionDestroyed() override { FConnection = nullptr; }
    void Notify(TDataEvent e);
    void CheckActive() const;
    const TDbValue& CurrentValue(int field) const;

    TDbConnection* FConnection = nullptr;
    TSqlText FSQL;
    bool FParsed = false;
    TParsedSql FParsedSql;
    std::vector<std::unique_ptr<TDbParam>> FParams;
    std::map<std::string, std::unique_ptr<TStatement>> FStatements;  // by SQL text
    unsigned FGeneration = 0;

    bool FActive = false;
    std::vector<std::unique_ptr<TDbField>> FFields;
    std::vector<std::vector<TDbValue>> FRows;
    int FRecNo = -1;
    bool FEof = true;
    bool FBof = true;
    std::int64_t FRowsAffected = 0;

    int FDisableCount = 0;
    bool FPending = false;
    bool FPendingStructure = false;
    int FNextListener = 1;
    std::map<int, std::function<void(TDataEvent)>> FListeners;
};

}  // namespace platform
