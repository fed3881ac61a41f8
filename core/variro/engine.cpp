#include "core/variro/engine.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "core/base/byte_order.h"
#include "core/variro/sites.h"

namespace kova::VariroEngine {

namespace {

using Block = VariroState::Block;
using Source = VariroState::Source;

// The earliest date the platform calendar knows: the key of a block without a window.
constexpr Date kDistantPast = Date::distantPast();

Date keyOf(const Block& b) { return b.window ? b.window->end : kDistantPast; }

bool namesSchedule(const Block& b, const std::string& scheduleID) {
  std::optional<std::string> id = b.source.scheduleID();
  return id && *id == scheduleID;
}

const BlockList* firstList(const std::vector<BlockList>& lists, const std::string& id) {
  for (const BlockList& l : lists) {
    if (l.id == id) return &l;
  }
  return nullptr;
}

BlockList* firstList(std::vector<BlockList>& lists, const std::string& id) {
  for (BlockList& l : lists) {
    if (l.id == id) return &l;
  }
  return nullptr;
}

// The elements of `second` to append to `first`: those in neither `first` nor earlier in
// `second`, in their order. Keys are compared through `key`; sorted vectors of positions stand
// in for a tree of copies.
template <class T, class Key>
std::vector<const T*> appended(const std::vector<T>& first, const std::vector<T>& second, Key key) {
  // The common case: `second` repeats the start of `first` (a list sent again as it was kept).
  if (second.size() <= first.size() &&
      std::equal(second.begin(), second.end(), first.begin(),
                 [&](const T& a, const T& b) { return key(a) == key(b); })) {
    return {};
  }
  std::vector<const T*> known;
  known.reserve(first.size());
  for (const T& t : first) known.push_back(&t);
  auto less = [&](const T* a, const T* b) { return key(*a) < key(*b); };
  std::sort(known.begin(), known.end(), less);
  // The candidates sorted by key and then by position, so the first of equal ones comes first.
  std::vector<const T*> candidates;
  candidates.reserve(second.size());
  for (const T& t : second) candidates.push_back(&t);
  std::stable_sort(candidates.begin(), candidates.end(), less);
  std::vector<const T*> out;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i > 0 && !less(candidates[i - 1], candidates[i])) continue;  // a repeat within `second`
    if (std::binary_search(known.begin(), known.end(), candidates[i], less)) continue;
    out.push_back(candidates[i]);
  }
  std::sort(out.begin(), out.end());  // back into the order of `second`
  return out;
}

// `list` merged into `lists`: into the first list with its id (the union of domains and of
// apps, in place), or appended whole.
void mergeInto(std::vector<BlockList>& lists, const BlockList& list) {
  BlockList* found = firstList(lists, list.id);
  if (!found) {
    lists.push_back(list);
    return;
  }
  auto domain = [](const std::string& d) -> std::string_view { return d; };
  for (const std::string* d : appended(found->domains.items(), list.domains.items(), domain)) found->domains.push_back(*d);
  auto app = [](const MacApp& a) { return std::pair<std::string_view, std::string_view>(a.bundleID, a.name); };
  for (const MacApp* a : appended(found->macApps.items(), list.macApps.items(), app)) found->macApps.push_back(*a);
}

}  // namespace

VariroState state(const VariroInput& input, Date now, const Calendar& calendar, double lead) {
  const Variro& variro = input.variro;
  std::optional<VariroVacation> vacation;
  if (variro.vacation && variro.vacation->endsAt > now) vacation = variro.vacation;
  std::optional<VariroBreak> onBreak;
  if (variro.currentBreak && variro.currentBreak->endsAt > now) onBreak = variro.currentBreak;

  VariroState result;
  result.now = now;
  std::set<Date> wakes;

  for (const BlockSchedule& schedule : variro.schedules) {
    if (std::optional<VariroWindow> nw = schedule.nextWindow(now, calendar)) {
      wakes.insert(nw->start);
      // During a vacation, a window that ends before the vacation does is not worth naming.
      bool outlastsVacation = !vacation || nw->end > vacation->endsAt;
      if (outlastsVacation && (!result.next || nw->start < result.next->window.start)) {
        result.next = VariroState::Next{schedule, *nw};
      }
    }
    for (int offset : {-1, 0, 1}) {
      std::optional<Date> day = calendar.addingDays(now, offset);
      if (!day) continue;
      std::optional<VariroWindow> w = schedule.window(*day, calendar);
      if (!w || !w->contains(now, lead)) continue;
      wakes.insert(w->end);
      Block block{Source::schedule(schedule), schedule.mode, {schedule.listID}, *w};
      bool isLifted = vacation || (onBreak && schedule.mode == VariroMode::soft);
      (isLifted ? result.lifted : result.blocks).push_back(std::move(block));
    }
  }

  if (input.deepWork && input.deepWork->until > now) {
    wakes.insert(input.deepWork->until);
    Block block{Source::deepWork(input.deepWork->title), VariroMode::soft, {}, std::nullopt};
    for (const BlockList& l : variro.lists) block.lists.push_back(l.id);
    bool isLifted = vacation || onBreak;
    (isLifted ? result.lifted : result.blocks).push_back(std::move(block));
  }

  for (const VariroHold& hold : input.holds) {
    if (!(hold.until > now)) continue;
    wakes.insert(hold.until);
    bool covered = std::any_of(result.blocks.begin(), result.blocks.end(), [&](const Block& b) {
      return b.mode == VariroMode::hard && namesSchedule(b, hold.scheduleID) &&
             keyOf(b) >= hold.until;
    });
    if (covered) continue;
    Block block{Source::held(hold), VariroMode::hard, {}, VariroWindow{hold.start, hold.until}};
    for (const BlockList& l : hold.lists) block.lists.push_back(l.id);
    result.blocks.push_back(std::move(block));
    // The hold stands in for its schedule: a lifted window of it would only confuse.
    std::erase_if(result.lifted, [&](const Block& b) { return namesSchedule(b, hold.scheduleID); });
  }

  if (vacation) wakes.insert(vacation->endsAt);
  if (onBreak) wakes.insert(onBreak->endsAt);

  result.onBreak = onBreak;
  result.vacation = vacation;
  for (Date w : wakes) {
    if (w > now) result.wakes.push_back(w);
  }
  return result;
}

namespace {

// The holds to keep after `now`: `running` (the input's holds still running) renewed by the hard
// schedule windows in force in `current`, as `holds` describes. Only the schedule blocks of
// `current` count, and they do not depend on the input's holds.
std::vector<VariroHold> renewed(std::vector<VariroHold> running, const VariroInput& input, const VariroState& current) {
  std::map<std::string, VariroHold> table;
  for (VariroHold& hold : running) {
    if (hold.until > current.now) table.insert_or_assign(hold.scheduleID, std::move(hold));
  }

  for (const Block& block : current.blocks) {
    const BlockSchedule* schedule = block.source.asSchedule();
    if (block.mode != VariroMode::hard || !schedule || !block.window) continue;
    auto it = table.find(schedule->id);
    if (it != table.end()) {
      VariroHold& hold = it->second;
      hold.name = schedule->name;
      hold.until = std::max(hold.until, block.window->end);
      // `mergeLists` of the hold's lists with the block's, done in place.
      for (const std::string& id : block.lists) {
        if (const BlockList* l = firstList(input.variro.lists, id)) mergeInto(hold.lists, *l);
      }
    } else {
      std::vector<BlockList> collected;
      for (const std::string& id : block.lists) {
        if (const BlockList* l = firstList(input.variro.lists, id)) collected.push_back(*l);
      }
      table.emplace(schedule->id, VariroHold{schedule->id, schedule->name, std::move(collected),
                                             block.window->start, block.window->end});
    }
  }

  std::vector<VariroHold> result;
  result.reserve(table.size());
  for (auto& [id, hold] : table) result.push_back(std::move(hold));
  std::stable_sort(result.begin(), result.end(), [](const VariroHold& a, const VariroHold& b) {
    if (a.until != b.until) return a.until < b.until;
    return a.scheduleID < b.scheduleID;
  });
  return result;
}

}  // namespace

std::vector<VariroHold> holds(const VariroInput& input, Date now, const Calendar& calendar) {
  std::vector<VariroHold> running;
  for (const VariroHold& hold : input.holds) {
    if (hold.until > now) running.push_back(hold);
  }
  return renewed(std::move(running), input, state(input, now, calendar, 0));
}

void renewHolds(VariroInput& input, Date now, const Calendar& calendar) {
  std::vector<VariroHold> running = std::move(input.holds);
  input.holds.clear();
  // Without its holds the input has the same schedule blocks, and no held block copies a hold.
  VariroState current = state(input, now, calendar, 0);
  input.holds = renewed(std::move(running), input, current);
}

VariroInput accept(VariroInput next, const VariroInput& kept, Date now, const Calendar& calendar) {
  VariroInput result = std::move(next);
  result.holds = kept.holds;
  if (!state(kept, now, calendar, 0).isHard()) return result;

  // A hard block is in force: every hard schedule stays as kept, in its kept order.
  std::vector<BlockSchedule> keptHard;
  std::set<std::string> keptHardIDs;
  for (const BlockSchedule& s : kept.variro.schedules) {
    if (s.mode != VariroMode::hard) continue;
    keptHard.push_back(s);
    keptHardIDs.insert(s.id);
  }
  std::vector<BlockSchedule> schedules;
  for (const BlockSchedule& s : result.variro.schedules) {
    if (!keptHardIDs.count(s.id)) schedules.push_back(s);
  }
  schedules.insert(schedules.end(), keptHard.begin(), keptHard.end());
  result.variro.schedules = std::move(schedules);

  // Their lists can only grow.
  for (const BlockSchedule& s : keptHard) {
    const BlockList* keptList = firstList(kept.variro.lists, s.listID);
    if (!keptList) continue;
    if (BlockList* own = firstList(result.variro.lists, s.listID)) {
      // A list sent again as it was kept is its own union with it.
      if (own->domains != keptList->domains) own->domains = unionDomains(keptList->domains, own->domains);
      if (own->macApps != keptList->macApps) own->macApps = unionApps(keptList->macApps, own->macApps);
    } else {
      result.variro.lists.push_back(*keptList);
    }
  }

  // No vacation can be started, changed or ended early through an input.
  result.variro.vacation.reset();
  if (kept.variro.vacation && kept.variro.vacation->endsAt > now) {
    result.variro.vacation = kept.variro.vacation;
  }
  return result;
}

Targets targets(const VariroInput& input, const VariroState& state, const SharedList<std::string>& known) {
  // A list is taken once however many blocks and holds name it; its entries are views into the
  // input, sorted and made unique once at the end.
  // The lists taken so far, ordered by id, so that a list is compared only with those of its id.
  std::vector<const BlockList*> taken;
  std::vector<std::string_view> domains;
  std::vector<std::string_view> apps;
  auto byID = [](const BlockList* a, const BlockList* b) { return a->id < b->id; };
  auto take = [&](const BlockList& list) {
    auto [from, to] = std::equal_range(taken.begin(), taken.end(), &list, byID);
    // Held copies of a list mostly equal the list itself.
    for (auto t = from; t != to; ++t) {
      if (*t == &list || ((*t)->domains == list.domains && (*t)->macApps == list.macApps)) return;
    }
    taken.insert(to, &list);
    domains.insert(domains.end(), list.domains.begin(), list.domains.end());
    for (const MacApp& app : list.macApps) apps.push_back(app.bundleID);
  };
  for (const Block& block : state.blocks) {
    if (const VariroHold* hold = block.source.asHeld()) {
      for (const BlockList& l : hold->lists) take(l);
    }
    for (const std::string& id : block.lists) {
      if (const BlockList* l = firstList(input.variro.lists, id)) take(*l);
    }
  }
  for (const VariroHold& hold : input.holds) {
    if (!(hold.until > state.now)) continue;
    for (const BlockList& l : hold.lists) take(l);
  }
  sortBytewise(apps);
  apps.erase(std::unique(apps.begin(), apps.end()), apps.end());
  return Targets{VariroSites::expandViews(domains, known), std::vector<std::string>(apps.begin(), apps.end())};
}

std::vector<BlockList> mergeLists(const std::vector<BlockList>& existing,
                                  const std::vector<BlockList>& added) {
  std::vector<BlockList> result = existing;
  for (const BlockList& list : added) mergeInto(result, list);
  return result;
}

std::vector<std::string> unionDomains(const std::vector<std::string>& first,
                                      const std::vector<std::string>& second) {
  std::vector<std::string> result = first;
  auto key = [](const std::string& d) -> std::string_view { return d; };
  for (const std::string* d : appended(first, second, key)) result.push_back(*d);
  return result;
}

std::vector<MacApp> unionApps(const std::vector<MacApp>& first, const std::vector<MacApp>& second) {
  std::vector<MacApp> result = first;
  auto key = [](const MacApp& a) { return std::pair<std::string_view, std::string_view>(a.bundleID, a.name); };
  for (const MacApp* a : appended(first, second, key)) result.push_back(*a);
  return result;
}

}  // namespace kova::VariroEngine
