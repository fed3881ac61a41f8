// One pass of the shield helper: its whole decision at one moment.
//
// A pass takes what the helper remembers, an optional new input from the app, the present clock
// reading and the calendar, and gives what to block now, which apps to close, which newly
// blocked names to look up so that their open connections can be cut, and when to look again.
// It performs no effect; the keeper carries out its result.
//
// The cut window: a pass that blocks names that were not blocked before opens (or renews) a
// window of `cutWindow` seconds and hands those names out in `lookUpCut`; while it is open,
// `addingCut` gathers the addresses found for them. It closes at the first pass at or after its
// end, at any pass that unblocks a name, or when its end lies more than `cutWindow` ahead (a
// clock set back); the pass that finds it closed empties `cutAddresses`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/base/shared_list.h"
#include "core/shieldhelper/daemon_clock.h"
#include "core/shieldhelper/daemon_kept.h"
#include "core/variro/input.h"

namespace kova::VariroDaemon {

// The far future: the moment of a pass when nothing is scheduled (4001-01-01 00:00:00 UTC).
inline constexpr Date distantFuture = Date::distantFuture();

// The result of one pass.
struct Pass {
  Kept kept;                           // the memory after the pass
  SharedList<std::string> hosts;       // host names to block now, in the engine's order
  std::vector<std::string> apps;       // bundle identifiers of apps to close now, ascending
  SharedList<std::string> lookUpCut;   // names this pass newly blocked, to look up and cut
  bool isOn = false;                   // at least one block is in force
  bool isHard = false;                 // at least one block in force is hard
  Date next = distantFuture;           // the latest moment the next pass is due

  friend bool operator==(const Pass&, const Pass&) = default;
};

// One pass at `clock.wall`: corrects `kept` for a changed wall clock, takes the clock, cleans a
// new input with `sanitize` and merges it with `VariroEngine::accept`, renews the holds, drops
// the deep work, break and vacation that have ended, works out the state and the targets, keeps
// the cut window as described above, and gives the next moment due (the first wake, or the cut
// window's end when it comes earlier, or `distantFuture`).
Pass pass(const Kept& kept, const std::optional<VariroInput>& input, const Clock& clock,
          const Calendar& calendar);

// Seconds until the next pass: `next` − `now`, at most `closingDelay` while apps are to be
// closed, else `blockingDelay` while a block is in force, else `idleDelay`; at least 0.5.
double delay(const Pass& pass, Date now);

// A kept state at least as large as every one that passes without a new input can make from
// `kept`, list for list: every hard schedule of the input held at once (its hold, made when
// missing, with the schedule's list merged in, and the longer of the hold's and the schedule's
// names) and every list and hold blocked at once in `hosts`. The clock, the cut window and the
// numbers of the holds are left as they are: only their texts can grow, and by a bounded amount.
// Passes only drop what ended, renew holds from the schedules and lists the input has, and block
// a part of what that input and its holds name, so none of them holds a longer text anywhere.
Kept widest(const Kept& kept);

// `kept` with looked-up addresses taken into its cut window: when a window is open (`cutUntil`
// present, whatever its value), `cutAddresses` followed by `addresses` goes through
// `PacketFilter::addresses` and keeps at most the first `cutLimit`; with no window open the
// addresses are dropped and `kept` comes back unchanged. Taken by value, so that a caller that
// gives its own state up (`std::move`) has it changed in place rather than copied.
Kept addingCut(Kept kept, const std::vector<std::string>& addresses);

}  // namespace kova::VariroDaemon
