/*
 * Copies an SQL text in one left-to-right pass. Quoted strings, quoted identifiers, line comments
 * and block comments pass through unchanged. Each ":name" found elsewhere becomes "?", and its
 * name is appended to Markers at the same moment, so the markers and the names stay in step.
 */
#include "SqlParams.h"

#include <cctype>

namespace platform {

namespace {

// Bytes 0x80 and above count as name characters, so a name written in UTF-8 letters is kept whole.
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

TParsedSql ParseSqlParams(const std::string& sql) {
    TParsedSql out;
    out.Text.reserve(sql.size());
    const size_t n = sql.size();
    size_t i = 0;
    while (i < n) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // A quote inside is written twice; the doubled quote stays inside.
            size_t j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // A quote that is never closed runs to the end of the text, as does an unclosed block
            // comment; "'it''s'" is copied as one string.
            const size_t end = j < n ? j + 1 : n;
            out.Text.append(sql, i, end - i);
            i = end;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            size_t j = sql.find('\n', i);
            if (j == std::string::npos) j = n;
            out.Text.append(sql, i, j - i);
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            size_t j = sql.find("*/", i + 2);
            j = j == std::string::npos ? n : j + 2;
            out.Text.append(sql, i, j - i);
            i = j;
        } else if (c == ':' && i + 1 < n && IsNameChar(sql[i + 1])) {
            size_t j = i + 1;
            while (j < n && IsNameChar(sql[j])) ++j;
            out.Markers.push_back(sql.substr(i + 1, j - i - 1));
            out.Text += '?';
            i = j;
        } else {
            out.Text += c;
            ++i;
        }
    }
    return out;
}

}  // namespace platform
