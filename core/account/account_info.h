// The account as the account server reports it: its identity, the sign-in providers linked to
// it, two flags, the devices signed in to it and its connection to the outside assistant
// (Claude) with that connection's parts.
//
// These records are only read from the server's JSON answers, never written. Reading is
// strict: a required key that is absent or null fails, an optional key that is absent or null
// reads as none, a value of the wrong JSON kind fails wherever it stands (an optional field or
// a nested record included), and keys not named here are ignored. A failure inside a nested
// record fails every record that holds it: one bad device fails the whole account. Every
// failure is a `DecodeError`.
//
// The date fields stay the server's texts; the `…Date` readings turn them into points in time on
// demand (see `readServerDate`).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/date.h"
#include "core/base/json.h"

namespace kova {

struct AccountInfo {
  // One device signed in to the account, identified by its `id`.
  struct Device {
    std::string id;                          // "id", required
    std::string kind;                        // "kind", required; any text
    std::optional<std::string> name;         // "name"
    std::optional<std::string> signedInAt;   // "signed_in_at"
    std::optional<std::string> lastSeenAt;   // "last_seen_at"
    // "this": marks the device that the answer was made for (`this` is a C++ keyword). Required.
    bool isThis = false;

    friend bool operator==(const Device&, const Device&) = default;

    // The display name: the name when present and not empty, else "iPhone" for the kind
    // "phone", "Mac" for the kind "mac" (compared exactly, letter case included), else
    // "Device". Nothing is trimmed.
    std::string label() const;
    // `lastSeenAt` as a point in time; none when absent or not a date-time the server writes.
    std::optional<Date> lastSeenDate() const;

    static Device fromJSON(const json::Value& value);
  };

  // The account's connection to the assistant as a whole.
  struct Claude {
    // One assistant connection, identified by its `id`.
    struct Connection {
      std::string id;                          // "id", required
      std::string name;                        // "name", required
      std::optional<std::string> connectedAt;  // "connected_at"
      std::optional<std::string> lastUsedAt;   // "last_used_at"

      friend bool operator==(const Connection&, const Connection&) = default;

      std::optional<Date> connectedDate() const;
      std::optional<Date> lastUsedDate() const;

      static Connection fromJSON(const json::Value& value);
    };

    bool connected = false;                  // "connected", required
    std::optional<std::string> lastUsedAt;   // "last_used_at"
    std::optional<std::string> address;      // "address"
    std::vector<Connection> connections;     // "connections"; absent or null reads as empty

    friend bool operator==(const Claude&, const Claude&) = default;

    std::optional<Date> lastUsedDate() const;

    static Claude fromJSON(const json::Value& value);
  };

  std::string id;                       // "id", required
  std::optional<std::string> name;      // "name"
  std::optional<std::string> email;     // "email"
  std::vector<std::string> signIn;      // "sign_in", required: the providers, as the server spells them
  bool flashcards = false;              // "flashcards", required
  bool hasData = false;                 // "has_data", required
  std::vector<Device> devices;          // "devices", required (may be empty)
  Claude claude;                        // "claude", required

  friend bool operator==(const AccountInfo&, const AccountInfo&) = default;

  static AccountInfo fromJSON(const json::Value& value);
};

// A date-time text of the account server as a point in time: RFC 3339 without fractional
// seconds, that is "YYYY-MM-DDTHH:MM:SS" followed by "Z" or a numeric offset. None for an
// absent text, a bare date, an empty text, a fraction of a second, or anything else that does
// not read. Nothing is kept between readings.
std::optional<Date> readServerDate(const std::optional<std::string>& text);

}  // namespace kova

// The records are read only, so they take part in typed reading with a reader alone.
namespace kova::json {

template <>
struct Codec<AccountInfo> {
  static AccountInfo read(const Value& v) { return AccountInfo::fromJSON(v); }
};
template <>
struct Codec<AccountInfo::Device> {
  static AccountInfo::Device read(const Value& v) { return AccountInfo::Device::fromJSON(v); }
};
template <>
struct Codec<AccountInfo::Claude> {
  static AccountInfo::Claude read(const Value& v) { return AccountInfo::Claude::fromJSON(v); }
};
template <>
struct Codec<AccountInfo::Claude::Connection> {
  static AccountInfo::Claude::Connection read(const Value& v) { return AccountInfo::Claude::Connection::fromJSON(v); }
};

}  // namespace kova::json
