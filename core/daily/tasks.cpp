/*
 * Edits and queries the task list of a document the caller owns. An edit finds its task by id,
 * runs its checks through the small helpers at the top and writes last. Positions come from
 * `order`: adding and moving take the number after the largest in the whole document, while
 * reordering deals out the numbers the listed tasks already hold. Days are compared as text, which
 * gives the right order for zero-padded keys.
 */
#include "core/daily/tasks.h"

#include <algorithm>
#include <limits>
#include <set>

#include "core/base/numbers.h"
#include "core/base/text.h"
#include "core/daily/nutrition.h"
#include "core/model/day_key.h"
#include "core/model/describe.h"
#include "core/model/short_id.h"
#include "core/model/tombstone.h"

namespace kova::Tasks {

namespace {

using Describe::quoted;

bool inMinutesRange(int64_t minutes) {
  return minutes >= minutesRange.lower && minutes <= minutesRange.upper;
}

// Emptiness is tested after cleaning, so a title of blanks and line breaks is refused like an
// empty one.
std::string cleanTitle(std::string_view title) {
  std::string cleaned = Nutrition::cleanText(title, titleLength);
  if (cleaned.empty()) throw Refusal("A task needs a name.");
  return cleaned;
}

// Refuses a day outside the date window with the message of the operation.
void checkWindow(std::string_view dayKey, const std::string& today, const Calendar& calendar,
                 std::string_view pastMessage) {
  if (checkDate(dayKey, today, calendar)) return;
  // `checkDate` only answers yes or no, so the reason is chosen here by comparing text. A key that
  // is not canonical can land on either side: "2025-1-5" sorts before today and gets the past
  // message.
  if (dayKey != today && dayKey < today) throw Refusal(std::string(dayKey) + std::string(pastMessage));
  throw Refusal("A task can be planned up to a year ahead.");
}

void checkRoom(std::string_view dayKey, const AppData& data) {
  auto onDay = std::count_if(data.tasks.begin(), data.tasks.end(),
                             [&](const DayTask& t) { return t.day == dayKey; });
  // Done tasks count as well. The check runs before the task is placed, hence `>=`: with 29 on the
  // day one more fits, with 30 none does.
  if (onDay >= maxPerDay) {
    throw Refusal("A day holds at most " + std::to_string(maxPerDay) + " tasks.");
  }
}

double largestOrder(const AppData& data) {
  // Starting below any number lets negative orders count too. An empty list returns this start
  // value, which `nextOrder` rules out beforehand.
  double largest = -std::numeric_limits<double>::infinity();
  for (const DayTask& t : data.tasks) largest = std::max(largest, t.order);
  return largest;
}

}  // namespace

// Returns the position because `remove` erases by it. The index holds until a task is erased.
std::size_t find(std::string_view id, const AppData& data) {
  for (std::size_t i = 0; i < data.tasks.size(); ++i) {
    if (data.tasks[i].id == id) return i;
  }
  throw Refusal("There is no task " + quoted(id) + ".");
}

DayTask task(std::string_view id, const AppData& data) { return data.tasks[find(id, data)]; }

bool checkDate(std::string_view dayKey, std::string_view todayKey, const Calendar& calendar) {
  std::optional<Date> today = DayKey::date(todayKey, calendar);
  if (!today) return false;
  std::optional<Date> day = DayKey::date(dayKey, calendar);
  if (!day) return false;
  // Writing the date back and comparing rejects other spellings of the same day. The text
  // comparisons below depend on the padded form.
  if (DayKey::key(*day, calendar) != dayKey) return false;
  if (dayKey != todayKey && dayKey < todayKey) return false;
  // For 2026-03-07 the limit is 2027-03-07, and that day itself is still allowed.
  const Date limit = DayKey::adding(daysAhead, *today, calendar);
  return !(dayKey > DayKey::key(limit, calendar));
}

double nextOrder(const AppData& data) {
  // Without this case the largest order would be minus infinity, and adding 1 would leave it
  // there.
  if (data.tasks.empty()) return 1;
  return largestOrder(data) + 1;
}

DayTask add(std::string_view title, int64_t minutes, std::string_view dayKey, AppData& data,
            Date now, const Calendar& calendar) {
  const std::string cleaned = cleanTitle(title);
  if (!inMinutesRange(minutes)) throw Refusal("A task takes between 5 minutes and 10 hours.");
  checkWindow(dayKey, DayKey::key(now, calendar), calendar,
              " is over. A task can be planned from today on.");
  checkRoom(dayKey, data);
  for (const DayTask& t : data.tasks) {
    // The cleaned title is compared, so extra blanks do not hide a duplicate.
    if (t.day == dayKey && !t.doneAt && unicode::caseFoldEquals(t.title, cleaned)) {
      throw Refusal(quoted(cleaned) + " is already on that day.");
    }
  }
  DayTask t;
  // The callback tells whether a task already holds the id. Ids must differ because `find` stops
  // at the first match.
  t.id = ShortID::make([&](std::string_view id) {
    return std::any_of(data.tasks.begin(), data.tasks.end(),
                       [&](const DayTask& other) { return other.id == id; });
  });
  t.title = cleaned;
  t.day = std::string(dayKey);
  t.plannedMinutes = minutes;
  // Taken before the task joins the list, so its own initial order plays no part.
  t.order = nextOrder(data);
  t.modifiedAt = now;
  data.tasks.push_back(t);
  return t;
}

DayTask remove(std::string_view id, AppData& data, Date now) {
  const std::size_t i = find(id, data);
  // The copy is made before the erase. It supplies the tombstone key and the result, even if `id`
  // is a view into the erased task.
  DayTask removed = data.tasks[i];
  data.tasks.erase(data.tasks.begin() + static_cast<std::ptrdiff_t>(i));
  data.deleted[Tombstone::task(removed.id)] = now;
  return removed;
}

DayTask rename(std::string_view id, std::string_view title, AppData& data, Date now) {
  const std::size_t i = find(id, data);
  std::string cleaned = cleanTitle(title);
  DayTask& t = data.tasks[i];
  t.title = std::move(cleaned);
  t.modifiedAt = now;
  return t;
}

DayTask setDone(std::string_view id, bool done, AppData& data, Date now) {
  DayTask& t = data.tasks[find(id, data)];
  // Ticking off twice keeps the first completion time, and the unchanged task does not look newer
  // to the sync merge.
  if (t.isDone() == done) return t;
  if (done) {
    t.doneAt = now;
  } else {
    t.doneAt.reset();
  }
  t.modifiedAt = now;
  return t;
}

DayTask move(std::string_view id, std::string_view dayKey, AppData& data, Date now,
             const Calendar& calendar) {
  const std::size_t i = find(id, data);
  // Comes before the window and room checks, so a task on a past or full day may be "moved" to
  // where it is.
  if (data.tasks[i].day == dayKey) return data.tasks[i];
  checkWindow(dayKey, DayKey::key(now, calendar), calendar,
              " is over. A task can be moved to today or later.");
  checkRoom(dayKey, data);
  DayTask& t = data.tasks[i];
  t.day = std::string(dayKey);
  // The task's own order counts here: if it already holds the largest, 5, it becomes 6.
  t.order = nextOrder(data);
  t.modifiedAt = now;
  return t;
}

DayTask setMinutes(std::string_view id, int64_t minutes, std::string_view fromDay, AppData& data,
                   Date now) {
  const std::size_t i = find(id, data);
  if (!inMinutesRange(minutes)) throw Refusal("A task takes between 5 minutes and 10 hours.");
  // Seconds are summed first and rounded once: 1800 + 870 seconds are 44.5 minutes, held as 45.
  double seconds = 0;
  for (const FocusSession& s : data.focusSessions) {
    if (s.taskID && *s.taskID == id && s.day < fromDay) seconds += s.worked(now);
  }
  // Stored sessions are read unchecked; the worked minutes are held so the sum stays in range.
  const int64_t worked = clampToInt64(roundHalfAway(seconds / 60), 0,
                                      std::numeric_limits<int64_t>::max() - minutesRange.upper);
  DayTask& t = data.tasks[i];
  // The cap on `worked` leaves room for the largest allowed `minutes`, so this sum cannot
  // overflow.
  t.plannedMinutes = worked + minutes;
  t.modifiedAt = now;
  return t;
}

void reorder(const std::vector<std::string>& ids, AppData& data, Date now) {
  std::set<std::string_view> seen;
  for (const std::string& id : ids) {
    if (!seen.insert(id).second) throw Refusal("A task is named twice in the new order.");
  }
  std::vector<std::size_t> indices;
  indices.reserve(ids.size());
  // All lookups finish before the first write, so an unknown id at the end of the list changes
  // nothing.
  for (const std::string& id : ids) indices.push_back(find(id, data));
  std::vector<double> slots;
  slots.reserve(indices.size());
  for (std::size_t i : indices) slots.push_back(data.tasks[i].order);
  // Tasks listed with orders 7, 2, 5 take 2, 5, 7 in that sequence.
  std::sort(slots.begin(), slots.end());
  // Sorting puts equal values side by side. Dealing them out again would leave two tasks without a
  // definite order.
  const bool tied = std::adjacent_find(slots.begin(), slots.end()) != slots.end();
  if (tied) {
    const double base = nextOrder(data);
    for (std::size_t k = 0; k < indices.size(); ++k) {
      DayTask& t = data.tasks[indices[k]];
      t.order = base + static_cast<double>(k);
      t.modifiedAt = now;
    }
    return;
  }
  for (std::size_t k = 0; k < indices.size(); ++k) {
    DayTask& t = data.tasks[indices[k]];
    if (t.order == slots[k]) continue;
    t.order = slots[k];
    t.modifiedAt = now;
  }
}

bool carryOver(std::string_view dayKey, AppData& data, Date now) {
  bool moved = false;
  for (DayTask& t : data.tasks) {
    // Done tasks stay on the day they were planned for. A second call with the same key finds
    // nothing to move and returns false.
    if (t.day < dayKey && !t.doneAt) {
      t.day = std::string(dayKey);
      t.modifiedAt = now;
      moved = true;
    }
  }
  return moved;
}

std::vector<DayTask> later(const AppData& data, Date moment, const Calendar& calendar) {
  const std::string tomorrow = DayKey::key(DayKey::adding(1, moment, calendar), calendar);
  std::vector<DayTask> out;
  for (const DayTask& t : data.tasks) {
    if (t.day > tomorrow) out.push_back(t);
  }
  // Tasks with equal day and order keep their stored sequence.
  std::stable_sort(out.begin(), out.end(), [](const DayTask& a, const DayTask& b) {
    if (a.day != b.day) return a.day < b.day;
    return a.order < b.order;
  });
  return out;
}

}  // namespace kova::Tasks
