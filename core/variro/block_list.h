// A block list: a named set of web domains and Mac apps to block, with the counts of what the
// phone picked for it.
//
// The phone keeps its picks itself; the list records only how many there are (`PhoneChoice`).
// JSON reading of a list is lenient: only "id" is required, every other member takes its default
// when absent or null. `MacApp` and `PhoneChoice` require all their members.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/date.h"
#include "core/base/json.h"
#include "core/base/shared_list.h"

namespace kova {

// A Mac app on a block list. The helper closes running apps with this bundle identifier.
// Two apps are the same when both fields are equal.
struct MacApp {
  std::string bundleID;
  std::string name;

  friend bool operator==(const MacApp&, const MacApp&) = default;

  // Both members required.
  static MacApp fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

// Counts of what the phone picked for a list.
struct PhoneChoice {
  int apps = 0;
  int categories = 0;
  int sites = 0;

  // All three counts are 0.
  bool isEmpty() const { return apps == 0 && categories == 0 && sites == 0; }

  friend bool operator==(const PhoneChoice&, const PhoneChoice&) = default;

  // All three members required, each an integer.
  static PhoneChoice fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

struct BlockList {
  // The stamp of a list that was never saved: 1970-01-01 00:00:00 UTC.
  static constexpr Date unstamped = Date(-Date::unixOffset);

  std::string id;
  std::string name;
  SharedList<std::string> domains;  // bare lower-case host names when saved by the edit rules
  SharedList<MacApp> macApps;
  std::optional<PhoneChoice> phone;  // absent when the phone recorded no choice for the list
  Date modifiedAt = unstamped;

  // No domains and no apps; the phone's picks do not count.
  bool isEmpty() const { return domains.empty() && macApps.empty(); }

  friend bool operator==(const BlockList&, const BlockList&) = default;

  // "id" is required; "name" defaults to "", "domains" and "macApps" to empty, "phone" to none
  // and "modifiedAt" to `unstamped` when absent or null. A present value of the wrong kind is a
  // DecodeError.
  static BlockList fromJSON(const json::Value& v);
  // Members in the order id, name, domains, macApps, phone (only when present), modifiedAt.
  void writeJSON(json::Writer& w) const;
};

}  // namespace kova

template <>
struct std::hash<kova::MacApp> {
  std::size_t operator()(const kova::MacApp& app) const noexcept;
};
