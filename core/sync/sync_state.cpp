#include "core/sync/sync_state.h"

#include <fstream>
#include <iterator>

namespace kova {

SyncState SyncState::fromJSON(const json::Value& v) {
  json::Object o = v.object();
  SyncState state;
  state.version = o.get<int64_t>("version");
  state.base = o.getOptional<AppData>("base");
  state.account = o.getOptional<std::string>("account");
  return state;
}

void SyncState::writeJSON(json::Writer& w) const {
  w.beginObject();
  w.field("version", version);
  w.optionalField("base", base);
  w.optionalField("account", account);
  w.endObject();
}

SyncState SyncState::decode(std::string_view jsonText) { return json::decode<SyncState>(jsonText); }

std::string SyncState::encode() const { return json::encode(*this); }

std::optional<SyncState> SyncState::read(const std::string& path) {
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return decode(text);
  } catch (const std::exception&) {
    // A file that cannot be read or decoded counts as no state at all.
    return std::nullopt;
  }
}

std::optional<std::string> SyncState::storedAccount(const std::string& path) {
  std::optional<SyncState> state = read(path);
  return state ? state->account : std::nullopt;
}

}  // namespace kova
