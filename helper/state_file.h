// What the helper holds across restarts: the kept state and the packet filter's reference.
//
// The keeper keeps one `StateFile` in memory and writes it to the state file (the machine's
// `statePath`) after its passes. Because every pass puts a new clock reading into the kept
// state, a write that would change nothing but that reading waits up to `saveInterval` seconds
// of uptime, so a helper that passes every few seconds does not rewrite the file every time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/base/json.h"
#include "core/shieldhelper/daemon_kept.h"
#include "core/shieldhelper/daemon_pass.h"

namespace kova {

struct StateFile {
  // Everything the daemon remembers between passes.
  VariroDaemon::Kept kept;
  // The reference token that enabling the packet filter returned, and the boot session in which
  // it was taken; the token is good only within that boot session.
  std::optional<std::string> filterToken;
  std::optional<std::string> filterBoot;

  // Seconds of uptime a write that changes only the kept clock may wait.
  static constexpr double saveInterval = 60;

  // No token, no boot, and the empty kept state (a shield with no lists, no holds, no clock, no
  // hosts, no cut addresses and no cut window). A default-made `StateFile` is this too.
  static StateFile empty() { return StateFile{}; }

  friend bool operator==(const StateFile&, const StateFile&) = default;

  // JSON {"kept": {...}, "filterToken": "...", "filterBoot": "..."}, compact. "kept" is required;
  // the two texts are left out when absent and read as absent when missing or null. Other keys
  // are ignored.
  static StateFile fromJSON(const json::Value& value);
  void writeJSON(json::Writer& writer) const;

  // The state as compact JSON text; EncodeError when a number in it is not finite.
  std::string encoded() const;
  // The state read from JSON text; DecodeError when it is not one.
  static StateFile decoded(std::string_view text);

  // The most bytes the state file can take from this state until the next input arrives: the
  // encoding of the `VariroDaemon::widest` state, with room on top for what passes change in
  // place (`readingRoom` for the clock, the packet filter's token and boot and the cut window's
  // end, `addressRoom` for each address a cut window can gather, `numberRoom` for each date of a
  // hold). A state whose largest size is within `Files::stateLimit` can never make a state file
  // the next start cannot read. EncodeError when a number in it is not finite.
  std::size_t largestSize() const;
  static constexpr std::size_t readingRoom = 65536;
  static constexpr std::size_t addressRoom = 48;  // an IPv6 address's text, quoted, and a comma
  static constexpr std::size_t numberRoom = 24;   // "-1.7976931348623157e+308"

  // This state with the kept clock left out, for comparing what a write would change.
  StateFile withoutClock() const;

  // True when writing `file` may wait: something was `saved` at uptime `savedAt`, it differs
  // from `file` only in the kept clock, the uptime `now` has not gone back from `savedAt`, and
  // less than `saveInterval` seconds have passed since.
  // `sameInputAndHosts`: the caller knows that `saved` holds the kept input and hosts of `file`
  // already, so only the rest is compared.
  static bool mayWait(const StateFile& file, const std::optional<StateFile>& saved, double savedAt,
                      double now, bool sameInputAndHosts = false);
};

}  // namespace kova
