#include "core/variro/phone.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <unordered_set>
#include <utility>

#include "core/base/numbers.h"
#include "core/variro/engine.h"

namespace kova::VariroPhone {

namespace {

// The far future of the platform calendar (4001-01-01 00:00:00 UTC): the change moment of a
// schedule that has no window coming.
constexpr Date kDistantFuture = Date::distantFuture();

// The most schedules watched, and the most wakes a plan names.
constexpr std::size_t kMostScheduleWatches = 14;
constexpr std::size_t kMostWakes = 5;

// The longest span a one-shot watch may have: 6 days.
constexpr double kLongestWatch = 518400.0;

bool byUntilThenID(const VariroHold& a, const VariroHold& b) {
  if (a.until != b.until) return a.until < b.until;
  return a.scheduleID < b.scheduleID;
}

// Collects domains once each, in the order first seen, up to `mostSites`.
class Sites {
 public:
  void add(const std::vector<std::string>& domains) {
    for (const std::string& d : domains) {
      if (list_.size() >= mostSites) return;
      if (seen_.insert(d).second) list_.push_back(d);
    }
  }
  void add(const std::vector<BlockList>& lists) {
    for (const BlockList& l : lists) add(l.domains);
  }
  std::vector<std::string> take() { return std::move(list_); }

 private:
  std::vector<std::string> list_;
  std::unordered_set<std::string> seen_;
};

const BlockList* firstList(const std::vector<BlockList>& lists, const std::string& id) {
  for (const BlockList& l : lists) {
    if (l.id == id) return &l;
  }
  return nullptr;
}

// Whole seconds from 1970 to the moment, cut toward zero. Moments beyond the 64-bit range are
// held at its ends so that every moment gives a name.
std::string unixName(Date moment) {
  return "w." + std::to_string(clampToInt64(moment.sinceUnixEpoch(),
                                            std::numeric_limits<int64_t>::min(),
                                            std::numeric_limits<int64_t>::max()));
}

Components timeOfDay(int64_t minute) {
  Components c;
  c.hour = static_cast<int>(minute / 60);
  c.minute = static_cast<int>(minute % 60);
  return c;
}

Components moment(Date d, const Calendar& calendar) {
  DateComponents parts = calendar.components(d);
  Components c;
  c.year = parts.year;
  c.month = parts.month;
  c.day = parts.day;
  c.hour = parts.hour;
  c.minute = parts.minute;
  c.second = parts.second;
  return c;
}

// The first moment after `now` at which the schedule's blocking changes: the end of its window in
// force or the start of its next window, whichever comes first; the far future when neither
// exists.
Date changeMoment(const BlockSchedule& schedule, Date now, const Calendar& calendar) {
  Date change = kDistantFuture;
  bool found = false;
  if (std::optional<VariroWindow> current = schedule.currentWindow(now, calendar, 0)) {
    change = current->end;
    found = true;
  }
  if (std::optional<VariroWindow> next = schedule.nextWindow(now, calendar)) {
    if (!found || next->start < change) change = next->start;
  }
  return change;
}

Watch scheduleWatch(const BlockSchedule& schedule) {
  Watch w;
  w.name = "s." + schedule.id + "." + std::to_string(schedule.start) + "-" +
           std::to_string(schedule.end);
  int64_t start = schedule.start;
  // A schedule that ends when it starts blocks the whole day: watch up to the minute before.
  int64_t end = schedule.end == schedule.start ? BlockSchedule::normalizedMinute(start - 1)
                                               : int64_t{schedule.end};
  w.start = timeOfDay(start);
  w.end = timeOfDay(end);
  w.repeats = true;
  return w;
}

}  // namespace

std::vector<VariroHold> holds(const VariroInput& input, Date now, const Calendar& calendar,
                              double lead) {
  std::vector<VariroHold> first = VariroEngine::holds(input, now, calendar);
  if (!(lead > 0)) return first;

  std::map<std::string, VariroHold> table;
  for (const VariroHold& h : first) table.insert_or_assign(h.scheduleID, h);
  VariroInput carrying = input;
  carrying.holds = first;
  for (VariroHold& h : VariroEngine::holds(carrying, now + lead, calendar)) {
    std::string id = h.scheduleID;
    table.insert_or_assign(std::move(id), std::move(h));
  }

  std::vector<VariroHold> result;
  result.reserve(table.size());
  for (auto& [id, h] : table) result.push_back(std::move(h));
  std::sort(result.begin(), result.end(), byUntilThenID);
  return result;
}

Plan plan(const VariroInput& input, Date now, const Calendar& calendar, double lead) {
  Plan p;
  p.holds = holds(input, now, calendar, lead);
  VariroInput carrying = input;
  carrying.holds = p.holds;
  p.state = VariroEngine::state(carrying, now, calendar, lead);

  Sites sites;
  for (const VariroState::Block& b : p.state.blocks) {
    if (const VariroHold* h = b.source.asHeld()) sites.add(h->lists);
  }
  for (const VariroHold& h : p.holds) {
    if (h.until > now) sites.add(h.lists);
  }
  for (const VariroState::Block& b : p.state.blocks) {
    for (const std::string& id : b.lists) {
      if (const BlockList* l = firstList(input.variro.lists, id)) sites.add(l->domains);
    }
  }
  p.sites = sites.take();

  std::set<Date> wakes;
  auto wake = [&](Date d) {
    if (d > now) wakes.insert(d);
  };
  if (p.state.onBreak) wake(p.state.onBreak->endsAt);
  if (p.state.vacation) wake(p.state.vacation->endsAt);
  if (input.deepWork) wake(input.deepWork->until);
  for (const VariroHold& h : p.holds) wake(h.until);
  for (Date d : wakes) {
    if (p.wakes.size() >= kMostWakes) break;
    p.wakes.push_back(d);
  }

  std::set<std::string> ids = p.state.listIDs();
  p.lists.assign(ids.begin(), ids.end());
  p.locks = p.state.isHard();
  return p;
}

VariroInput input(const VariroInput& next, const std::optional<VariroInput>& previous,
                  const std::vector<VariroHold>& held, Date now, const Calendar& calendar) {
  VariroInput result = next;
  if (previous) {
    VariroInput carrying = *previous;
    carrying.holds = held;
    result.holds = VariroEngine::holds(carrying, now, calendar);
  } else {
    result.holds.clear();
    for (const VariroHold& h : held) {
      if (h.until > now) result.holds.push_back(h);
    }
  }
  return result;
}

std::vector<Watch> watches(const Variro& shield, const Plan& plan, Date now,
                           const Calendar& calendar) {
  struct Pending {
    const BlockSchedule* schedule;
    Date change;
  };
  std::vector<Pending> pending;
  pending.reserve(shield.schedules.size());
  for (const BlockSchedule& s : shield.schedules) {
    pending.push_back({&s, changeMoment(s, now, calendar)});
  }
  std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
    if (a.change != b.change) return a.change < b.change;
    return a.schedule->id < b.schedule->id;
  });

  std::vector<Watch> result;
  for (std::size_t i = 0; i < pending.size() && i < kMostScheduleWatches; ++i) {
    result.push_back(scheduleWatch(*pending[i].schedule));
  }
  for (Date wake : plan.wakes) {
    if (std::optional<Watch> w = watch(wake, now, calendar)) result.push_back(std::move(*w));
  }
  return result;
}

std::optional<Watch> watch(Date end, Date start, const Calendar& calendar) {
  double span = end - start;
  if (!(span > 1)) return std::nullopt;

  Watch w;
  w.name = unixName(end);
  Date watchedEnd = end;
  if (span < shortestWatch) {
    // The monitor refuses shorter intervals: watch the shortest one and let its warning fall on
    // the real end.
    watchedEnd = start + shortestWatch;
    int64_t r = clampToInt64(roundHalfAway(shortestWatch - span), 0,
                             static_cast<int64_t>(shortestWatch));
    Components warning;
    warning.minute = static_cast<int>(r / 60);
    warning.second = static_cast<int>(r % 60);
    w.warning = warning;
  } else if (span > kLongestWatch) {
    // The monitor refuses longer intervals: stop at a day's start and plan again from there.
    watchedEnd = calendar.startOfDay(start + kLongestWatch);
    w.name = unixName(watchedEnd);
  }
  w.start = moment(start, calendar);
  w.end = moment(watchedEnd, calendar);
  w.repeats = false;
  return w;
}

}  // namespace kova::VariroPhone
