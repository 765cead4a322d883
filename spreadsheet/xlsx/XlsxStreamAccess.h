// The few stream operations the package writer needs, in one place.
#pragma once

#include "SpreadStreams.h"

#include <cstdint>
#include <string_view>

namespace spreadsheet::xlsx {

// Thin wrappers that route the writer's few stream operations to TStream's own virtual methods.
// StreamSeek always seeks from the beginning, and WriteText makes no call at all for empty text.
inline void WriteBytes(model::TStream& s, const void* data, std::int64_t count) {
    s.WriteData(data, count);
}
inline std::int64_t ReadBytes(model::TStream& s, void* data, std::int64_t count) {
    return s.ReadData(data, count);
}
inline void StreamSeek(model::TStream& s, std::int64_t position) {
    s.SeekTo(position, model::soBeginning);
}
inline std::int64_t StreamPos(model::TStream& s) { return s.CurrentPosition(); }
inline std::int64_t StreamSize(model::TStream& s) { return s.TotalSize(); }
inline void WriteText(model::TStream& s, std::string_view text) {
    if (!text.empty()) s.WriteData(text.data(), static_cast<std::int64_t>(text.size()));
}

}  // namespace spreadsheet::xlsx
