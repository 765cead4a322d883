// The Firebird client's column descriptors (XSQLVAR) and TDbValue, both ways:
// a fetched column decoded into a value, and a parameter value bound into an
// input column. Dates cross as the client's day numbers and time units, texts
// as UTF-8 (the attachment's character set). Inside the database layer only.
#pragma once

#include <string>
#include <vector>

#include <ibase.h>

#include "DbValue.h"

namespace platform {

// A descriptor area for a number of columns (at least one), owning its memory.
class TSqlda {
public:
    void Allocate(int columns);
    XSQLDA* Get() { return reinterpret_cast<XSQLDA*>(FMemory.data()); }
    const XSQLDA* Get() const { return reinterpret_cast<const XSQLDA*>(FMemory.data()); }

private:
    std::vector<char> FMemory;
};

// The field type a result column is read as.
TFieldType FieldTypeOf(const XSQLVAR& v);
// The column's alias, or its name when it has none.
std::string ColumnName(const XSQLVAR& v);

// The bytes a descriptor area's columns point at, with their null flags; they
// must live as long as the descriptors are used.
struct TColumnBuffers {
    std::vector<std::vector<char>> Data;
    std::vector<short> Nulls;
};

// Points every described result column at a buffer of its own; raises
// EDatabaseError "Column <name> has a type this program cannot read" for a
// column Decode would not read (blobs, arrays).
void PrepareOutput(XSQLDA* out, TColumnBuffers& buffers);
// The value a fetched column holds (null, or the column's own kind).
TDbValue Decode(const XSQLVAR& v);
std::vector<TDbValue> DecodeRow(const XSQLDA* out);

// Describes an input column by the value's own kind (integers and Booleans as
// BIGINT, floats as DOUBLE PRECISION, texts as CHAR, dates as DATE, times and
// date-times as TIMESTAMP, null as a null CHAR) and points it at the value's
// bytes, held in `data`, and at `null`. A date sends the day the value falls
// on. Raises EDatabaseError "Text parameter too long" beyond 32765 bytes.
void Bind(XSQLVAR& v, const TDbValue& value, std::vector<char>& data, short& null);

}  // namespace platform
