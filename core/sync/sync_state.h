// What this device and the sync server last agreed on, kept by the sync link in its state file:
// the server's version of the document, that document (the base of the next three-way merge)
// and the account the state belongs to.
//
// The file holds one JSON object: "version" (integer, required), "base" (the document's JSON
// form, left out when absent) and "account" (left out when absent); unknown keys are ignored.
// It never holds a token or any other credential.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/json.h"
#include "core/model/app_data.h"

namespace kova {

struct SyncState {
  int64_t version = 0;              // 0 when this device has never completed a sync
  std::optional<AppData> base;      // the agreed document
  std::optional<std::string> account;

  friend bool operator==(const SyncState&, const SyncState&) = default;

  // Version 0, no base, the given account.
  static SyncState fresh(std::optional<std::string> account) { return {0, std::nullopt, std::move(account)}; }

  // DecodeError when "version" is missing or not an integer, or a present key has the wrong kind.
  static SyncState fromJSON(const json::Value& v);
  // Keys in the order version, base, account; EncodeError for a number JSON cannot hold.
  void writeJSON(json::Writer& w) const;
  static SyncState decode(std::string_view jsonText);
  std::string encode() const;

  // The state in the file at `path`; none when the file is missing, cannot be read or does not
  // decode.
  static std::optional<SyncState> read(const std::string& path);
  // The account recorded in the state file at `path`; none when it records none or the file
  // cannot be read or decoded.
  static std::optional<std::string> storedAccount(const std::string& path);
};

}  // namespace kova
