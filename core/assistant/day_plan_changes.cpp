/*
 * Turns a request to plan a day into edits of the document and the sentence that reports them. The
 * day is resolved first, then each goal is settled and checked, then the goals are written, and
 * last the tasks are added one by one. A task can be refused after the goals are written, so
 * undoing the edits is left to the caller.
 */
#include "core/assistant/day_plan_changes.h"

#include <string>

#include "core/assistant/change_days.h"
#include "core/assistant/change_lookups.h"
#include "core/daily/goals.h"
#include "core/daily/tasks.h"
#include "core/model/day_key.h"
#include "core/model/describe.h"

namespace kova::Changes {

namespace {

constexpr int64_t kLatestMinute = 1439;

}  // namespace

ChangeOutcome planDay(std::string_view date, const PlanChange& plan, const std::vector<NewTask>& tasks, AppData& data,
                      Date now, const Calendar& calendar) {
  const std::string today = DayKey::key(now, calendar);
  const std::string key = planWindow(date, today, calendar);
  // The current goals include a plan already stored for the day; the usual ones are what the day
  // has without it.
  const DayGoals usual = Goals::goalSnapshot(key, data, calendar);
  const DayGoals current = Goals::dayGoals(key, data, calendar);
  auto takesUsual = [&](const char* part) { return plan.usual.contains(part); };

  // The fallback is settled first and a given value replaces it below. With 180 usual and 120
  // current, naming deep_work yields 180, and giving 60 as well yields 60.
  int64_t deepWork = takesUsual("deep_work") ? usual.deepWorkMinutes : current.deepWorkMinutes;
  int64_t bedtime = takesUsual("sleep_by") ? usual.sleepBy : current.sleepBy;
  if (plan.deepWorkMinutes) {
    if (!(*plan.deepWorkMinutes >= Goals::deepWorkRange.lower && *plan.deepWorkMinutes <= Goals::deepWorkRange.upper)) {
      throw Refusal("Deep work for a day is between none and 16 hours.");
    }
    deepWork = *plan.deepWorkMinutes;
  }
  if (plan.sleepBy) {
    if (!(*plan.sleepBy >= 0 && *plan.sleepBy <= kLatestMinute)) throw Refusal("That is not a time of day.");
    bedtime = *plan.sleepBy;
  }

  std::string message;
  const bool plans = plan.deepWorkMinutes || plan.training || plan.sleepBy || !plan.usual.empty();
  if (plans) {
    // Tests whether training was given, not whether it is true, so a given false plans a rest day.
    const bool training = plan.training ? *plan.training : takesUsual("training") ? usual.training : current.training;
    // Keeps only what differs from the usual goals, and writes nothing when the plan stays.
    Goals::planDay(deepWork, training, bedtime, key, data, now, calendar);
    // Read back after the write, so the sentence tells what the day now holds.
    const DayGoals planned = Goals::dayGoals(key, data, calendar);
    message = openingDayWord(key, today, calendar) + ": " +
              Goals::daySummary(static_cast<double>(planned.deepWorkMinutes), planned.training, planned.sleepBy) + ".";
  }

  if (!tasks.empty()) {
    std::string titles;
    std::string ids;
    for (const NewTask& task : tasks) {
      // Each task joins the document before the next is checked, so a repeated title within one
      // change is noticed.
      const DayTask added =
          Tasks::add(task.title, task.minutes.value_or(Tasks::defaultMinutes), key, data, now, calendar);
      if (!titles.empty()) {
        titles += ", ";
        ids += ", ";
      }
      // Quotes the title as stored, which can differ in spacing from the one given.
      titles += "\"" + added.title + "\"";
      ids += added.id;
    }
    if (!message.empty()) message += ' ';
    message += "Added " + titles;
    if (!plans) message += " to " + Describe::dayWord(key, today, calendar);
    message += tasks.size() == 1 ? ". Its id is " + ids + "." : ". Their ids are " + ids + ".";
  }
  return ChangeOutcome::made(message);
}

}  // namespace kova::Changes
