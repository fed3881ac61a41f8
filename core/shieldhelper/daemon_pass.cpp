#include "core/shieldhelper/daemon_pass.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <string_view>

#include "core/shieldhelper/daemon_checks.h"
#include "core/shieldhelper/packet_filter.h"
#include "core/variro/engine.h"

namespace kova::VariroDaemon {

Pass pass(const Kept& keptBefore, const std::optional<VariroInput>& input, const Clock& clock,
          const Calendar& calendar) {
  const Date now = clock.wall;

  // The memory before the pass, corrected for a changed wall clock. The new one is built from it
  // field by field: its input and hosts are replaced below, and are not copied only to go.
  std::optional<Kept> corrected;
  if (auto amount = skew(keptBefore.clock, clock)) corrected = shifted(keptBefore, *amount);
  const Kept& before = corrected ? *corrected : keptBefore;
  Kept kept;
  kept.clock = clock;
  kept.cutAddresses = before.cutAddresses;
  kept.cutUntil = before.cutUntil;
  kept.input = input ? VariroEngine::accept(sanitize(*input, now), before.input, now, calendar) : before.input;
  VariroEngine::renewHolds(kept.input, now, calendar);

  if (kept.input.deepWork && kept.input.deepWork->until <= now) kept.input.deepWork.reset();
  if (kept.input.variro.currentBreak && kept.input.variro.currentBreak->endsAt <= now) {
    kept.input.variro.currentBreak.reset();
  }
  if (kept.input.variro.vacation && kept.input.variro.vacation->endsAt <= now) {
    kept.input.variro.vacation.reset();
  }

  VariroState state = VariroEngine::state(kept.input, now, calendar, 0);
  VariroEngine::Targets targets = VariroEngine::targets(kept.input, state, before.hosts);

  // The cut window. When the targets are the names blocked before (then they are that very list),
  // nothing was unblocked and nothing is new.
  if (kept.cutUntil && (*kept.cutUntil <= now || now < *kept.cutUntil - cutWindow)) kept.cutUntil.reset();
  SharedList<std::string> lookUpCut;
  if (!targets.hosts.shares(before.hosts)) {
    // The names blocked before, as a sorted vector of views (the kept names are in ascending
    // order already, unless a state file was written by hand); the new ones are in ascending
    // order, as `VariroSites::expand` gives them. Both sorted: one walk over each tells what was
    // unblocked and what is new.
    std::vector<std::string_view> old(before.hosts.begin(), before.hosts.end());
    if (!std::is_sorted(old.begin(), old.end())) std::sort(old.begin(), old.end());
    old.erase(std::unique(old.begin(), old.end()), old.end());
    bool unblocked = !std::includes(targets.hosts.begin(), targets.hosts.end(), old.begin(), old.end(), std::less<>());
    if (unblocked) kept.cutUntil.reset();
    // With nothing blocked before, every name is new: the list is shared rather than copied.
    lookUpCut = targets.hosts;
    if (!old.empty()) {
      std::vector<std::string> added;
      std::set_difference(targets.hosts.begin(), targets.hosts.end(), old.begin(), old.end(),
                          std::back_inserter(added), std::less<>());
      lookUpCut = std::move(added);
    }
  }
  if (!kept.cutUntil) kept.cutAddresses.clear();
  if (!lookUpCut.empty()) kept.cutUntil = now + cutWindow;

  kept.hosts = targets.hosts;  // shared with the pass's own

  Date next = state.wakes.empty() ? distantFuture : state.wakes.front();
  if (kept.cutUntil && *kept.cutUntil < next) next = *kept.cutUntil;

  Pass out;
  out.kept = std::move(kept);
  out.hosts = std::move(targets.hosts);
  out.apps = std::move(targets.apps);
  out.lookUpCut = std::move(lookUpCut);
  out.isOn = state.isOn();
  out.isHard = state.isHard();
  out.next = next;
  return out;
}

double delay(const Pass& pass, Date now) {
  double cap = !pass.apps.empty() ? closingDelay : pass.isOn ? blockingDelay : idleDelay;
  double wait = pass.next - now;
  return std::max(0.5, std::min(wait, cap));
}

Kept widest(const Kept& kept) {
  Kept out = kept;  // its lists shared, not copied
  VariroInput& input = out.input;
  for (const BlockSchedule& schedule : input.variro.schedules) {
    if (schedule.mode != VariroMode::hard) continue;
    std::vector<BlockList> lists;
    for (const BlockList& l : input.variro.lists) {
      if (l.id == schedule.listID) {
        lists.push_back(l);
        break;
      }
    }
    auto hold = std::find_if(input.holds.begin(), input.holds.end(),
                             [&](const VariroHold& h) { return h.scheduleID == schedule.id; });
    if (hold == input.holds.end()) {
      input.holds.push_back(VariroHold{schedule.id, schedule.name, std::move(lists), Date(0), Date(0)});
      continue;
    }
    // A renewal names the hold for its schedule; the text that writes longer counts.
    if (json::quoted(schedule.name).size() > json::quoted(hold->name).size()) hold->name = schedule.name;
    hold->lists = VariroEngine::mergeLists(hold->lists, lists);
  }
  VariroState all;
  all.now = Date::distantPast();  // every hold counts as running
  VariroState::Block every{VariroState::Source::deepWork(""), VariroMode::soft, {}, std::nullopt};
  for (const BlockList& l : input.variro.lists) every.lists.push_back(l.id);
  all.blocks.push_back(std::move(every));
  out.hosts = VariroEngine::targets(input, all).hosts;
  return out;
}

Kept addingCut(Kept kept, const std::vector<std::string>& addresses) {
  if (!kept.cutUntil) return kept;
  std::vector<std::string> all = std::move(kept.cutAddresses);
  all.insert(all.end(), addresses.begin(), addresses.end());
  all = PacketFilter::addresses(all);
  if (all.size() > cutLimit) all.resize(cutLimit);
  kept.cutAddresses = std::move(all);
  return kept;
}

}  // namespace kova::VariroDaemon
