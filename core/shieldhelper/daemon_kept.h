// What the shield helper remembers from one pass to the next.
//
// The keeper holds one `Kept` in memory and the state file stores it between runs. Each pass
// takes it, corrects it for a changed wall clock (`shifted` by the `skew` of daemon_clock.h),
// and gives back the next one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/base/date.h"
#include "core/base/json.h"
#include "core/base/shared_list.h"
#include "core/shieldhelper/daemon_clock.h"
#include "core/variro/input.h"

namespace kova::VariroDaemon {

// The most addresses a cut window gathers.
inline constexpr std::size_t cutLimit = 4000;

struct Kept {
  // The app's input as last accepted, with the holds the helper records itself.
  VariroInput input = VariroInput{Variro{{}, {}, std::nullopt, std::nullopt}, std::nullopt, {}};
  // The clock reading of the last pass; absent before the first pass.
  std::optional<Clock> clock;
  // The host names the last pass blocked, in the engine's order.
  SharedList<std::string> hosts;
  // Public addresses whose connections are being cut: unique, ascending, at most `cutLimit`.
  // Empty after every pass whenever `cutUntil` is absent.
  std::vector<std::string> cutAddresses;
  // End of the current cut window; absent when none is open.
  std::optional<Date> cutUntil;

  // The empty kept state: a shield with no lists, no schedules, no break and no vacation, no
  // deep work, no holds, no clock, no hosts, no cut addresses and no cut window. A
  // default-made `Kept` is this state too.
  static Kept empty() { return Kept{}; }

  // The public addresses of `cutAddresses`, as `PacketFilter::addresses` gives them; the keeper
  // loads these into the packet-filter table.
  std::vector<std::string> tableAddresses() const;

  friend bool operator==(const Kept&, const Kept&) = default;

  // JSON keys in the order input, clock, hosts, cutAddresses, cutUntil. "input" is required;
  // "clock" and "cutUntil" are left out when absent and read as absent when missing (or null);
  // "hosts" and "cutAddresses" are always written and read as empty when missing (or null).
  // Unknown keys are ignored.
  static Kept fromJSON(const json::Value& value);
  void writeJSON(json::Writer& writer) const;
};

// A copy of `kept` with every hold's `start` and `until`, and `cutUntil` when present, moved by
// `seconds`. Nothing else moves: deep work, break, vacation, schedules and the kept clock stay.
Kept shifted(const Kept& kept, double seconds);

}  // namespace kova::VariroDaemon
