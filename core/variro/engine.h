// The shield engine: what is blocked at a moment, the holds that keep begun hard blocks in
// force, the guarded merge of a new input from the app, and what the helper must block.
//
// Every operation is a pure function of its arguments: the moment and the calendar (whose time
// zone decides what a day is) come from the caller, and the same arguments always give the same
// answer. Any thread may call them, concurrently.
#pragma once

#include <string>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/base/shared_list.h"
#include "core/variro/block_list.h"
#include "core/variro/input.h"

namespace kova::VariroEngine {

// The blocks in force at `now`, counting `lead` seconds before each window's start (only the
// phone plan passes a lead; everyone else passes 0). Order of `blocks` and `lifted`: the
// schedules in their order, each with its windows of the day before, the day and the day after;
// then deep work; then the holds in their order.
//
// A break lifts soft windows and deep work; a vacation lifts every window and deep work; neither
// lifts a hold. A break or vacation counts while its end lies after `now`, whenever it began.
// Wakes are the starts of next windows, the ends of windows in force, the end of deep work, the
// ends of running holds and the ends of the running break and vacation; the lead moves none.
VariroState state(const VariroInput& input, Date now, const Calendar& calendar, double lead = 0);

// The holds to keep after `now`: the input's holds still running, plus a hold for every hard
// schedule window in force (with copies of its lists). A hold seen again takes the schedule's
// name, widens its lists and moves its end later, never earlier; its start stays. Sorted by
// `until`, then by `scheduleID`.
std::vector<VariroHold> holds(const VariroInput& input, Date now, const Calendar& calendar);
// The same in place: `input.holds` becomes `holds(input, now, calendar)`, the holds that stay
// moved rather than copied.
void renewHolds(VariroInput& input, Date now, const Calendar& calendar);

// The input to keep when `next` arrives from the app while `kept` is in force. The kept holds
// always survive, whatever the app sent. While the kept input has a hard block in force, the
// kept hard schedules stay as they were, their lists can only grow (kept domains and apps first,
// a deleted list comes back at the end) and the kept vacation stays (a running one kept, any
// sent one dropped); everything else comes from `next`.
VariroInput accept(VariroInput next, const VariroInput& kept, Date now, const Calendar& calendar);

// What the helper blocks for a state: host names (for the hosts file and the packet filter) and
// the bundle identifiers of apps to close.
struct Targets {
  SharedList<std::string> hosts;  // `VariroSites::expand` of the blocked domains
  std::vector<std::string> apps;   // each once, ascending

  friend bool operator==(const Targets&, const Targets&) = default;
};

// The domains and apps of the blocks in force (a held block: its own copies and the current list
// of each id it names) and of every hold still running at `state.now`. Lifted blocks block
// nothing.
// Host names equal to `known` (in order) come back as `known` itself, sharing its names, so that
// a caller that blocks them already sees so at once.
Targets targets(const VariroInput& input, const VariroState& state, const SharedList<std::string>& known = {});

// `existing` with each of `added` merged in: a list whose id is already there (the first such)
// gets the union of domains and of apps and keeps its name, phone choice and stamp; any other
// list is appended whole.
std::vector<BlockList> mergeLists(const std::vector<BlockList>& existing,
                                  const std::vector<BlockList>& added);

// `first` as it stands, then each element of `second` that is in neither `first` nor already
// appended, in order. Texts compare exactly.
std::vector<std::string> unionDomains(const std::vector<std::string>& first,
                                      const std::vector<std::string>& second);

// The same over apps; two apps are the same when bundle identifier and name are both equal.
std::vector<MacApp> unionApps(const std::vector<MacApp>& first, const std::vector<MacApp>& second);

}  // namespace kova::VariroEngine
