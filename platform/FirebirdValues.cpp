/*
 * Moves values between the client's XSQLDA descriptors and TDbValue. For results, TSqlda holds a
 * descriptor, PrepareOutput points each column's sqldata and sqlind into TColumnBuffers, and after
 * each fetch Decode and DecodeRow read those bytes. For parameters, Bind writes a value's bytes
 * into a caller-held buffer and retypes the XSQLVAR to match. Since the descriptors keep raw
 * pointers into these buffers, the buffers must stay unmoved until the statement is done with
 * them. Dates convert between the client's day numbers and TDateTime by an offset, and times
 * between fractions of a day and the client's time units.
 */
#include "FirebirdValues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "DbError.h"

namespace platform {

namespace {

// Firebird counts days from 17 Nov 1858 (the modified Julian day); 30 Dec 1899,
// day 0 of TDateTime, is its day 15018.
constexpr int kFirebirdDayOfZero = 15018;
// Number of the client's time units in one day, 86400 seconds times ISC_TIME_SECONDS_PRECISION.
constexpr double kTimeUnitsPerDay = 86400.0 * ISC_TIME_SECONDS_PRECISION;

void SplitDateTime(runtime::TDateTime value, ISC_DATE& date, ISC_TIME& time) {
    double day = std::floor(value);
    // The fraction of the day, rounded to whole time units: 1.5 gives day 1 and half of
    // kTimeUnitsPerDay, noon.
    double units = std::round((value - day) * kTimeUnitsPerDay);
    // A time a hair before midnight can round to a full day; it is carried into the next day so
    // the time stays below one day.
    if (units >= kTimeUnitsPerDay) {
        day += 1;
        units = 0;
    }
    // TDateTime day 0 becomes day 15018.
    date = static_cast<ISC_DATE>(day) + kFirebirdDayOfZero;
    time = static_cast<ISC_TIME>(units);
}

runtime::TDateTime JoinDateTime(ISC_DATE date, ISC_TIME time) {
    return static_cast<double>(date - kFirebirdDayOfZero) + time / kTimeUnitsPerDay;
}

bool Supported(const XSQLVAR& v) {
    // The low bit of sqltype marks a nullable column; masking it off leaves the bare type.
    switch (v.sqltype & ~1) {
        case SQL_TEXT: case SQL_VARYING: case SQL_SHORT: case SQL_LONG: case SQL_INT64:
        case SQL_FLOAT: case SQL_DOUBLE: case SQL_D_FLOAT: case SQL_TYPE_DATE:
        case SQL_TYPE_TIME: case SQL_TIMESTAMP: case SQL_BOOLEAN: case SQL_NULL:
            return true;
        default:
            return false;
    }
}

// The unscaled integer, read by the column's width; memcpy reads from the byte buffer without
// alignment needs.
std::int64_t ScaledInteger(const XSQLVAR& v) {
    switch (v.sqltype & ~1) {
        case SQL_SHORT: { std::int16_t x; std::memcpy(&x, v.sqldata, 2); return x; }
        case SQL_LONG: { std::int32_t x; std::memcpy(&x, v.sqldata, 4); return x; }
        default: { std::int64_t x; std::memcpy(&x, v.sqldata, 8); return x; }
    }
}

// The column's bytes: the value's own, of its own size.
template <class T>
void Hold(XSQLVAR& v, short type, const T& value, std::vector<char>& data) {
    // Setting the low bit makes the client read the null indicator.
    v.sqltype = static_cast<short>(type | 1);
    v.sqllen = sizeof value;
    data.resize(sizeof value);
    std::memcpy(data.data(), &value, sizeof value);
}

}  // namespace

void TSqlda::Allocate(int columns) {
    // At least one XSQLVAR slot is allocated even for zero columns, and sqln reports the same
    // count.
    FMemory.assign(XSQLDA_LENGTH(std::max(columns, 1)), 0);
    Get()->version = SQLDA_VERSION1;
    Get()->sqln = static_cast<ISC_SHORT>(std::max(columns, 1));
}

TFieldType FieldTypeOf(const XSQLVAR& v) {
    switch (v.sqltype & ~1) {
        case SQL_TEXT:
        case SQL_VARYING: return TFieldType::ftString;
        case SQL_SHORT:
        case SQL_LONG:
        // A scaled integer such as NUMERIC(9,2) becomes a float.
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
    // The alias when the query gives one, otherwise the column's own name.
    if (v.aliasname_length > 0) return std::string(v.aliasname, static_cast<size_t>(v.aliasname_length));
    return std::string(v.sqlname, static_cast<size_t>(v.sqlname_length));
}

void PrepareOutput(XSQLDA* out, TColumnBuffers& buffers) {
    // One byte buffer and one null indicator per column, rebuilt on each call.
    buffers.Data.assign(static_cast<size_t>(out->sqld), {});
    buffers.Nulls.assign(static_cast<size_t>(out->sqld), 0);
    for (int i = 0; i < out->sqld; ++i) {
        XSQLVAR& v = out->sqlvar[i];
        if (!Supported(v))
            throw EDatabaseError("Column " + ColumnName(v) + " has a type this program cannot read");
        auto& buf = buffers.Data[static_cast<size_t>(i)];
        // Room for a VARCHAR's length word in front of its text.
        buf.assign(static_cast<size_t>(v.sqllen) + 2, 0);
        // These pointers lead into the vectors' storage, so the buffers must not be resized or
        // freed before fetching ends.
        v.sqldata = buf.data();
        v.sqlind = &buffers.Nulls[static_cast<size_t>(i)];
    }
}

TDbValue Decode(const XSQLVAR& v) {
    // Null only when the column is nullable and the client set a negative indicator.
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
            // A two-byte length word is followed by that many bytes of text.
            return TDbValue::FromString(std::string(v.sqldata + 2, len));
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            const std::int64_t x = ScaledInteger(v);
            if (v.sqlscale == 0) return TDbValue::FromInteger(x);
            // A stored 12345 with scale -2 gives 12345 × 10^-2 = 123.45.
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
            // A time alone has day part 0.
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

void Bind(XSQLVAR& v, const TDbValue& value, std::vector<char>& data, short& null) {
    // Values are written unscaled, so the scale is cleared.
    v.sqlscale = 0;
    v.sqlind = &null;
    null = 0;
    switch (value.Kind) {
        case TFieldType::ftInteger:
        case TFieldType::ftBoolean:
            // Integers and booleans (0 or 1) both go as 64-bit integers.
            Hold(v, SQL_INT64, value.Integer, data);
            break;
        case TFieldType::ftFloat:
            Hold(v, SQL_DOUBLE, value.Float, data);
            break;
        case TFieldType::ftString:
            // Longer text is refused before its length is stored in sqllen.
            if (value.Text.size() > 32765) throw EDatabaseError("Text parameter too long");
            v.sqltype = SQL_TEXT | 1;
            v.sqlsubtype = 0;
            v.sqllen = static_cast<ISC_SHORT>(value.Text.size());
            data.assign(value.Text.begin(), value.Text.end());
            // The trailing zero byte keeps the buffer non-empty, so sqldata points to storage even
            // for empty text.
            data.push_back(0);
            break;
        case TFieldType::ftDate: {
            // The day the value falls on: a time of day just short of midnight
            // must not round the date up to the next day.
            const ISC_DATE d = static_cast<ISC_DATE>(std::floor(value.Float)) + kFirebirdDayOfZero;
            Hold(v, SQL_TYPE_DATE, d, data);
            break;
        }
        case TFieldType::ftTime:
        // A time alone goes as a timestamp on TDateTime day 0, that is client day 15018.
        case TFieldType::ftDateTime: {
            ISC_TIMESTAMP ts;
            SplitDateTime(value.Float, ts.timestamp_date, ts.timestamp_time);
            Hold(v, SQL_TIMESTAMP, ts, data);
            break;
        }
        case TFieldType::ftUnknown:
            // Null goes as empty nullable text with indicator -1; one zero byte gives sqldata
            // storage to point at.
            v.sqltype = SQL_TEXT | 1;
            v.sqllen = 0;
            data.assign(1, 0);
            null = -1;
            break;
    }
    // Set after the switch, since each branch may have reallocated the buffer.
    v.sqldata = data.data();
}

}  // namespace platform
