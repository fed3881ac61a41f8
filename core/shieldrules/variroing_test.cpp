/*
 * Pins down when breaks, vacations and changes to their limits are accepted or refused, and what
 * an accepted call stores. The cases are largely tables: each row builds a small document, one
 * loop runs the call on it, and SCOPED_TRACE names the row that failed. The moment, the calendar
 * and the holds go in as arguments next to the document, which the calls change in place. A
 * refusal arrives as an exception and must leave the document as it was. Many tests share one
 * moment, `kNow`, and documents in which a hard block, a soft block or nothing is in force at that
 * moment.
 */
#include "core/shieldrules/variroing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/model/app_data.h"
#include "core/shieldrules/variroing_test_support.h"

namespace kova {
namespace {

using namespace variroing_test;
using Variroing::Limit;
using Holds = std::vector<VariroHold>;

// ---- Limits ----

TEST(VariroingLimitTest, EachLimitsTitleRangeStepAndSetting) {
  // One limit with everything fixed about it. `lowest` and `highest` are the texts expected at the
  // two ends of `range`, so the unit and its singular are checked together: 300 s reads "5 min"
  // and 1 day reads "1 day".
  struct Row {
    Limit limit;
    std::string raw, title;
    Variroing::LimitRange range;
    int64_t step;
    std::string lowest, highest;
  };
  const Row rows[] = {
      {Limit::breakWait, "breakWait", "Wait before a break", {0, 300}, 5, "0 s", "5 min"},
      {Limit::longestBreak, "longestBreak", "Longest break", {1, 60}, 5, "1 min", "60 min"},
      {Limit::longestVacation, "longestVacation", "Longest vacation", {1, 30}, 1, "1 day",
       "30 days"},
  };
  // Fatal on purpose: the loop indexes `allLimits` by row number, so a differing size must stop
  // the test first. The rows also fix the order of `allLimits`, not just its contents.
  ASSERT_EQ(Variroing::allLimits.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.raw);
    EXPECT_EQ(Variroing::allLimits[i], r.limit);
    EXPECT_EQ(Variroing::text(r.limit), r.raw);
    EXPECT_EQ(Variroing::limitFromText(r.raw), r.limit);
    EXPECT_EQ(Variroing::title(r.limit), r.title);
    EXPECT_EQ(Variroing::range(r.limit), r.range);
    EXPECT_EQ(Variroing::step(r.limit), r.step);
    EXPECT_EQ(Variroing::text(r.limit, r.range.lowest), r.lowest);
    EXPECT_EQ(Variroing::text(r.limit, r.range.highest), r.highest);
    // The JSON form of a limit is its raw text in quotes, so changing a raw text also changes what
    // stored JSON can be read.
    EXPECT_EQ(json::decode<Limit>(json::quoted(r.raw)), r.limit);
  }
  // Near misses: the match is exact, so a different case, a mere prefix or a trailing space gives
  // no limit.
  for (const char* other : {"", "BreakWait", "breakwait", "longest", "breakWait "}) {
    EXPECT_EQ(Variroing::limitFromText(other), std::nullopt) << other;
  }
  // The same unknown text is an empty optional for `limitFromText` but an error when it comes from
  // JSON.
  EXPECT_THROW(json::decode<Limit>("\"longest\""), DecodeError);

  // Three different numbers, so a limit reading another limit's setting would show up.
  Settings s;
  s.breakWaitSeconds = 45;
  s.longestBreakMinutes = 25;
  s.longestVacationDays = 3;
  EXPECT_EQ(Variroing::value(Limit::breakWait, s), 45);
  EXPECT_EQ(Variroing::value(Limit::longestBreak, s), 25);
  EXPECT_EQ(Variroing::value(Limit::longestVacation, s), 3);
}

// Seconds turn into minutes only when they divide evenly: 120 gives "2 min", while 150, two and a
// half minutes, stays "150 s".
TEST(VariroingLimitTest, ValueTexts) {
  EXPECT_EQ(Variroing::text(Limit::breakWait, 20), "20 s");
  EXPECT_EQ(Variroing::text(Limit::breakWait, 150), "150 s");
  EXPECT_EQ(Variroing::text(Limit::breakWait, 120), "2 min");
  EXPECT_EQ(Variroing::text(Limit::longestBreak, 15), "15 min");
  EXPECT_EQ(Variroing::text(Limit::longestVacation, 2), "2 days");
}

TEST(VariroingRefusalTest, EqualWhenMessagesAreEqual) {
  EXPECT_EQ(Variroing::Refusal("A."), Variroing::Refusal("A."));
  EXPECT_FALSE(Variroing::Refusal("A.") == Variroing::Refusal("B."));
  // Bound to the general `kova::Refusal` to show that code knowing only that type still gets the
  // message through `what()`.
  const kova::Refusal& base = Variroing::Refusal("Nothing is blocked right now.");
  EXPECT_STREQ(base.what(), "Nothing is blocked right now.");
}

// ---- Deep work and the input ----

TEST(VariroingInputTest, DeepWorkLastsFourHoursOfWork) {
  // Paused time does not count as work, so it pushes the end back: 9:00 plus 4 hours plus 600 s is
  // 13:10.
  FocusSession plain = focus("f", "Essay", at(1, 9));
  plain.pausedSeconds = 600;
  EXPECT_EQ(Variroing::variroUntil(plain), at(1, 9) + 600 + 14400);

  // 1500 s of work and 300 s of rest: nine whole cycles and the tenth work part's rest.
  FocusSession pomodoro = focus("p", "Essay", at(1, 9));
  // 14400 s of work hold nine parts of 1500 s (13500 s) with 900 s left over. Nine cycles of 1800
  // s are 16200 s, and the remaining 900 s make 17100 s, so the end is 13:45.
  pomodoro.pomodoro = Pomodoro(1500, 300);
  EXPECT_EQ(Variroing::variroUntil(pomodoro), at(1, 9) + 17100);
}

TEST(VariroingInputTest, RunningFocusSessionBecomesDeepWork) {
  const Date now = at(1, 10);
  struct Row {
    const char* name;
    std::vector<FocusSession> sessions;
    std::optional<DeepWork> deepWork;
  };
  // Without its `endedAt` this session would run until 12:00 and count at 10:00, so the rows using
  // it show that ended sessions are passed over.
  FocusSession ended = focus("e", "Old", at(1, 8));
  ended.endedAt = at(1, 9);
  // Paused and not ended, so it is still an open session: it gives no deep work itself, yet it
  // stops the search for one.
  FocusSession paused = focus("p", "Paused", at(1, 9));
  paused.pausedAt = at(1, 9, 30);
  FocusSession early = focus("x", "Early", at(1, 5));        // 4 hours of work ended at 9:00
  FocusSession last = focus("l", "Essay", at(1, 9, 30));
  // 6:00 plus four hours is exactly `now`. The end is exclusive, so a session ending at this
  // moment is already over.
  FocusSession justOver = focus("j", "Over", at(1, 6));       // its end is now: over
  const Row rows[] = {
      {"no sessions", {}, std::nullopt},
      {"every session ended", {ended}, std::nullopt},
      {"paused", {paused}, std::nullopt},
      {"four hours of work done", {early}, std::nullopt},
      {"ends exactly now", {justOver}, std::nullopt},
      {"running", {ended, last}, DeepWork{"Essay", at(1, 13, 30)}},
      // Only the last open session counts, searching from the end: a paused one hides another.
      {"last open one is paused", {last, paused}, std::nullopt},
      {"last open one runs", {paused, last, ended}, DeepWork{"Essay", at(1, 13, 30)}},
  };
  // The shield and the holds must come through unchanged whatever the sessions are; only
  // `deepWork` differs from row to row.
  AppData data = document({list("w", "Work", {"a.com"})});
  Holds holds{hold("h", "Hard", {list("w", "Work")}, at(1, 9), at(1, 11))};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    data.focusSessions = r.sessions;
    VariroInput in = Variroing::inputFromAppData(data, holds, now);
    EXPECT_EQ(in.variro, data.variro);
    EXPECT_EQ(in.holds, holds);
    EXPECT_EQ(in.deepWork, r.deepWork);
  }
}

// Deep work covers the document's own lists "w" and "n", and the hold adds "x", which the document
// does not have. Deep work started at 9:00 runs until 13:00, yet `hardUntil` is 11:15: only the
// hold sets the hard end here.
TEST(VariroingInputTest, StateCountsDeepWorkAndHolds) {
  AppData data = document({list("w", "Work"), list("n", "News")});
  data.focusSessions = {focus("f", "Essay", at(1, 9))};
  Holds holds{hold("gone", "Mornings", {list("x", "Old")}, at(1, 8), at(1, 11, 15))};
  VariroState s = Variroing::state(data, holds, at(1, 10), berlin());
  EXPECT_EQ(s.now, at(1, 10));
  EXPECT_EQ(s.listIDs(), (std::set<std::string>{"w", "n", "x"}));
  EXPECT_EQ(s.hardUntil(), at(1, 11, 15));
  EXPECT_EQ(s.deepWorkTitle(), "Essay");
  // The same words as the refusal message, but without its closing full stop.
  EXPECT_EQ(Variroing::lockText(*s.hardUntil(), berlin()), "No breaks or vacation until 11:15");
}

// ---- Choices ----

TEST(VariroingChoicesTest, BreakChoices) {
  struct Row {
    int64_t longest;
    std::vector<int64_t> choices;
  };
  // The last choice is the longest break itself, and there are at most three. Small values give
  // fewer so that none repeats: 2 gives 1 and 2. Anything below 1 gives the single choice 1, and a
  // stored 90 is offered although the range ends at 60.
  const Row rows[] = {{15, {5, 10, 15}}, {60, {30, 45, 60}}, {7, {2, 5, 7}}, {3, {1, 2, 3}},
                      {1, {1}},          {0, {1}},           {-4, {1}},     {2, {1, 2}},
                      {90, {45, 60, 90}}};
  for (const Row& r : rows) {
    Settings s;
    s.longestBreakMinutes = r.longest;
    EXPECT_EQ(Variroing::breakChoices(s), r.choices) << r.longest;
  }
}

TEST(VariroingChoicesTest, VacationChoices) {
  Settings s;
  s.longestVacationDays = 3;
  EXPECT_EQ(Variroing::vacationChoices(s), (std::vector<int64_t>{1, 2, 3}));
  s.longestVacationDays = 0;
  EXPECT_EQ(Variroing::vacationChoices(s), (std::vector<int64_t>{1}));
  // A stored value far beyond the range offers no more than the range allows.
  s.longestVacationDays = int64_t{1} << 60;
  // The count is cut to the top of the range before the list is built; 2^60 entries would never
  // fit in memory.
  EXPECT_EQ(Variroing::vacationChoices(s).size(), 30u);
}

// ---- Refusals of breaks, vacations and limits ----

const Date kNow = at(1, 10);  // Monday 10:00

// Schedule times are minutes after midnight: 540 is 9:00 and 1050 is 17:30. The block therefore
// covers `kNow`.
AppData hardDoc() {  // a hard block from 9:00 to 17:30
  return document({list("w", "Work", {"a.com"})},
                  {schedule("s", "Work", VariroMode::hard, "w", 540, 1050)});
}
AppData softDoc() {  // a soft block from 9:00 to 12:00
  return document({list("w", "Work", {"a.com"})},
                  {schedule("s", "Work", VariroMode::soft, "w", 540, 720)});
}
// The evening block starts at minute 1080, eight hours after `kNow`. A refusal that speaks of
// something blocked must then come from a hold or from deep work.
AppData freeDoc() {  // nothing in force until 18:00
  return document({list("w", "Work", {"a.com"})},
                  {schedule("s", "Evening", VariroMode::hard, "w", 1080, 1200)});
}
// The break runs from 9:55 to 10:05, so it is in force at `kNow`. The document is taken by value,
// which lets these helpers be nested around a fresh one.
AppData withBreak(AppData d) {
  d.variro.currentBreak = VariroBreak{kNow - 300, kNow + 300};
  return d;
}
AppData withVacation(AppData d) {
  d.variro.vacation = VariroVacation{kNow - 3600, kNow + 3600};
  return d;
}
// Writes the settings directly instead of going through `setLimit`, so a row can hold a stored
// value outside the range, such as 0.
AppData withSettings(AppData d, int64_t longestBreak, int64_t longestVacation) {
  d.settings.longestBreakMinutes = longestBreak;
  d.settings.longestVacationDays = longestVacation;
  return d;
}

using Action = std::function<void(AppData&, const Holds&)>;
// Delays the call so that a table row can hold it. `minutes` is captured by copy because the
// action runs long after this function has returned.
Action startBreak(int64_t minutes) {
  return [=](AppData& d, const Holds& h) { Variroing::startBreak(minutes, d, h, kNow, berlin()); };
}
Action startVacation(int64_t days) {
  return [=](AppData& d, const Holds& h) { Variroing::startVacation(days, d, h, kNow, berlin()); };
}
Action setLimit(Limit limit, int64_t value) {
  return [=](AppData& d, const Holds& h) {
    Variroing::setLimit(limit, value, d, h, kNow, berlin());
  };
}

// One call that must be refused. `data` is both the starting document and the expected one
// afterwards.
struct RefusalCase {
  const char* name;
  AppData data;
  Holds holds;
  Action act;
  std::string message;
};

// The rows also fix which rule speaks first. A value outside its range is reported as such even
// during a hard block: a wait of -1 gives the range message. A running break lifts a soft block
// but not a hard one, a vacation lifts both, and neither lifts a hold. A break needs something in
// force to lift, while a vacation does not: with nothing blocked, a vacation of 0 days is refused
// for its length alone.
TEST(VariroingRefusalTest, BreaksVacationsAndLimits) {
  const std::string hard = "No breaks or vacation until 17:30.";
  const std::string soft = "This can be changed when nothing is blocked.";
  const std::string nothing = "Nothing is blocked right now.";
  // The hold's schedule id "gone" matches no schedule in the document, so the hold alone keeps the
  // block up until 16:45.
  const Holds heldUntil1645{hold("gone", "Mornings", {list("w", "Work")}, at(1, 8), at(1, 16, 45))};
  // Default limits: wait 20 s, longest break 15 min, longest vacation 7 days.
  const RefusalCase cases[] = {
      {"break while hard", hardDoc(), {}, startBreak(5), hard},
      {"vacation while hard", hardDoc(), {}, startVacation(1), hard},
      {"shorter wait while hard", hardDoc(), {}, setLimit(Limit::breakWait, 10), hard},
      {"longer break while hard", hardDoc(), {}, setLimit(Limit::longestBreak, 20), hard},
      {"longer vacation while hard", hardDoc(), {}, setLimit(Limit::longestVacation, 8), hard},
      {"break while hard, a break running", withBreak(hardDoc()), {}, startBreak(5), hard},
      {"break while a hold runs", freeDoc(), heldUntil1645, startBreak(5),
       "No breaks or vacation until 16:45."},
      {"vacation while a hold runs", withVacation(freeDoc()), heldUntil1645, startVacation(2),
       "No breaks or vacation until 16:45."},
      {"an ended hold counts for nothing",
       freeDoc(),
       {hold("gone", "Mornings", {list("w", "Work")}, at(1, 8), kNow)},
       startBreak(5),
       nothing},
      {"break with nothing in force", freeDoc(), {}, startBreak(5), nothing},
      {"second break", withBreak(softDoc()), {}, startBreak(5), nothing},
      {"break during a vacation", withVacation(hardDoc()), {}, startBreak(5), nothing},
      {"break too long", softDoc(), {}, startBreak(16), "A break lasts up to 15 minutes."},
      {"break of no minutes", softDoc(), {}, startBreak(0), "A break lasts up to 15 minutes."},
      {"break of negative minutes", softDoc(), {}, startBreak(-3),
       "A break lasts up to 15 minutes."},
      {"break over a stored longest of 0", withSettings(softDoc(), 0, 7), {}, startBreak(2),
       "A break lasts up to 0 minutes."},
      {"vacation too long", softDoc(), {}, startVacation(8), "A vacation lasts up to 7 days."},
      {"vacation of no days", freeDoc(), {}, startVacation(0), "A vacation lasts up to 7 days."},
      {"vacation over a longest of 1", withSettings(freeDoc(), 15, 1), {}, startVacation(2),
       "A vacation lasts up to 1 day."},
      {"vacation over a stored longest of 0", withSettings(freeDoc(), 15, 0), {}, startVacation(2),
       "A vacation lasts up to 0 days."},
      {"shorter wait while soft", softDoc(), {}, setLimit(Limit::breakWait, 0), soft},
      {"longer break while soft", softDoc(), {}, setLimit(Limit::longestBreak, 60), soft},
      {"longer vacation while deep work runs",
       [] {
         // Deep work from 9:00 runs until 13:00, so it alone makes the document count as blocked
         // at `kNow`. The refusal is the one for soft blocks.
         AppData d = freeDoc();
         d.focusSessions = {focus("f", "Essay", at(1, 9))};
         return d;
       }(),
       {},
       setLimit(Limit::longestVacation, 30),
       soft},
      {"wait above range", freeDoc(), {}, setLimit(Limit::breakWait, 301),
       "Wait before a break goes from 0 s to 5 min."},
      {"wait below range", hardDoc(), {}, setLimit(Limit::breakWait, -1),
       "Wait before a break goes from 0 s to 5 min."},
      {"longest break 0", freeDoc(), {}, setLimit(Limit::longestBreak, 0),
       "Longest break goes from 1 min to 60 min."},
      {"longest break 61", hardDoc(), {}, setLimit(Limit::longestBreak, 61),
       "Longest break goes from 1 min to 60 min."},
      {"longest vacation 31", freeDoc(), {}, setLimit(Limit::longestVacation, 31),
       "Longest vacation goes from 1 day to 30 days."},
      {"longest vacation 0", softDoc(), {}, setLimit(Limit::longestVacation, 0),
       "Longest vacation goes from 1 day to 30 days."},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The call works on a copy, since `c.data` is needed untouched for the comparison below.
    AppData data = c.data;
    try {
      c.act(data, c.holds);
      // Reached only when the call returned without throwing, which means that it accepted what it
      // should refuse.
      ADD_FAILURE() << "accepted";
    } catch (const Variroing::Refusal& r) {
      EXPECT_EQ(r.message(), c.message);
    }
    // A refusal is all or nothing, so each check has to come before the first write to the
    // document.
    EXPECT_EQ(data, c.data);
  }
}

// ---- Breaks ----

TEST(VariroingBreakTest, StartsAtOnceAndReplacesAnEarlierBreak) {
  AppData data = softDoc();
  Variroing::startBreak(15, data, {}, kNow, berlin());
  // 15 minutes are 900 s, so the break runs from 10:00 to 10:15. It starts at the moment of the
  // call; the wait before a break plays no part in this rule.
  EXPECT_EQ(data.variro.currentBreak, (VariroBreak{kNow, kNow + 900}));

  // A break and a vacation that have ended lift nothing, even while still stored.
  data = document({list("w", "Work")}, {schedule("s", "Work", VariroMode::soft, "w", 540, 720)});
  data.variro.currentBreak = VariroBreak{kNow - 7200, kNow - 3600};  // ended, still stored
  data.variro.vacation = VariroVacation{kNow - 7200, kNow - 60};      // ended, still stored
  Variroing::startBreak(1, data, {}, kNow, berlin());
  EXPECT_EQ(data.variro.currentBreak, (VariroBreak{kNow, kNow + 60}));
  // Starting a break does not tidy up: the vacation that ended a minute ago stays stored until
  // something else clears it.
  EXPECT_EQ(data.variro.vacation, (VariroVacation{kNow - 7200, kNow - 60}));

  // Deep work counts as blocked; a stored longest break below 1 still allows one minute.
  data = freeDoc();
  // With 0 stored, one minute is accepted here, while the refusal table shows two minutes being
  // turned down.
  data.settings.longestBreakMinutes = 0;
  data.focusSessions = {focus("f", "Essay", at(1, 9))};
  Variroing::startBreak(1, data, {}, kNow, berlin());
  EXPECT_EQ(data.variro.currentBreak, (VariroBreak{kNow, kNow + 60}));

  Variroing::endBreak(data);
  EXPECT_EQ(data.variro.currentBreak, std::nullopt);
  // Ending a break when none is stored is allowed and changes nothing. Callers need no check of
  // their own.
  Variroing::endBreak(data);
  EXPECT_EQ(data.variro.currentBreak, std::nullopt);
}

// ---- Vacations ----

TEST(VariroingVacationTest, EndsAtMidnightUnlessAWindowRunsOver) {
  struct Row {
    const char* name;
    std::vector<BlockSchedule> schedules;
    Date now;
    int64_t days;
    Date end;
  };
  // Weekdays in the windows count from 1 = Sunday, unlike the days of `at`, where 1 is Monday;
  // `{2}` is thus Monday. One day from Monday 10:00 is planned to end on Tuesday at 0:00. The
  // Monday window from 1320 (22:00) to 360 (6:00) crosses that midnight, so the vacation ends on
  // Tuesday at 6:00. A window whose start and end are equal lasts a whole day, and one that begins
  // exactly at the planned end does not count.
  const Row rows[] = {
      {"one day", {}, kNow, 1, at(2, 0)},
      {"three days", {}, kNow, 3, at(4, 0)},
      {"started just after midnight", {}, at(1, 0, 1), 1, at(2, 0)},
      {"overnight window on that weekday",
       {schedule("n", "Night", VariroMode::soft, "w", 1320, 360, {2})},
       kNow, 1, at(2, 6)},
      {"overnight window every day, hard one too",
       {schedule("d", "Day", VariroMode::soft, "w", 540, 1020),
        schedule("n", "Night", VariroMode::hard, "w", 1380, 420)},
       kNow, 3, at(4, 7)},
      {"all-day window beginning on the last day",
       {schedule("a", "All day", VariroMode::soft, "w", 720, 720, {4})},
       kNow, 3, at(4, 12)},
      {"window beginning on the day after the planned end",
       {schedule("n", "Night", VariroMode::soft, "w", 0, 360, {3})},
       kNow, 1, at(2, 0)},
      {"window ending exactly at midnight",
       {schedule("e", "Evening", VariroMode::soft, "w", 1260, 0, {2})},
       kNow, 1, at(2, 0)},
      {"the later of two windows wins",
       {schedule("n", "Night", VariroMode::soft, "w", 1320, 300, {2}),
        schedule("m", "Late night", VariroMode::soft, "w", 1380, 480, {2})},
       kNow, 1, at(2, 8)},
      // The clocks go back on Sunday 25 October 2026: the day still ends at midnight.
      {"over the change of the clocks", {}, *berlin().date(2026, 10, 24, 15, 0), 2,
       *berlin().date(2026, 10, 26, 0, 0)},
      // Longer vacations over a 25-hour and a 23-hour day: the night window of the last day
      // still runs over, however the days before it are walked.
      {"six days over the clocks going back",
       {schedule("n", "Night", VariroMode::soft, "w", 1320, 360)},
       *berlin().date(2026, 10, 20, 10, 0), 6, *berlin().date(2026, 10, 26, 6, 0)},
      {"six days over the clocks going forward",
       {schedule("n", "Night", VariroMode::soft, "w", 1320, 360)},
       *berlin().date(2026, 3, 24, 10, 0), 6, *berlin().date(2026, 3, 30, 6, 0)},
      {"a whole-day window from the last minute of the last day",
       {schedule("a", "All day", VariroMode::soft, "w", 1439, 1439, {1})},
       kNow, 7, at(8, 23, 59)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    AppData data = document({list("w", "Work")}, r.schedules);
    // The top of the range, so that no row is refused for its length.
    data.settings.longestVacationDays = 30;
    Variroing::startVacation(r.days, data, {}, r.now, berlin());
    EXPECT_EQ(data.variro.vacation, (VariroVacation{r.now, r.end}));
  }
}

TEST(VariroingVacationTest, ReplacesTheVacationAndEndsTheBreak) {
  AppData data = withBreak(softDoc());  // soft block lifted by a break: a vacation may start
  // This vacation still has a day to go. The new one is counted from `kNow` and not added to it:
  // two days from Monday end on Wednesday at 0:00.
  data.variro.vacation = VariroVacation{kNow - 86400, kNow + 86400};
  Variroing::startVacation(2, data, {}, kNow, berlin());
  EXPECT_EQ(data.variro.vacation, (VariroVacation{kNow, at(3, 0)}));
  // A vacation takes the place of a running break, so the two are not left in force side by side.
  EXPECT_EQ(data.variro.currentBreak, std::nullopt);

  Variroing::endVacation(data);
  EXPECT_EQ(data.variro.vacation, std::nullopt);
  Variroing::endVacation(data);
  EXPECT_EQ(data.variro.vacation, std::nullopt);
}

TEST(VariroingVacationTest, AStoredLongestFarBeyondItsRangeStillEnds) {
  // A longest vacation written by another program, far beyond the range: the rule must not
  // walk every day of the vacation.
  AppData data = document({list("w", "Work")},
                          {schedule("n", "Night", VariroMode::soft, "w", 1320, 360)});
  data.settings.longestVacationDays = int64_t{1} << 40;
  // 2^40 days are about 9.5e16 s, so the bound below is loose; what matters is that the call
  // returns promptly.
  Variroing::startVacation(int64_t{1} << 40, data, {}, kNow, berlin());
  // Fatal, because the next line reads through the optional.
  ASSERT_TRUE(data.variro.vacation);
  EXPECT_GT(data.variro.vacation->endsAt, kNow + 1e12);

  data.settings.longestVacationDays = INT64_MAX;
  // INT64_MAX days are about 8e23 s, far more than an `int64_t` can count (about 9.2e18). The
  // length in seconds must not be worked out in integers; the bound of 1e20 lies beyond that limit
  // too.
  Variroing::startVacation(INT64_MAX, data, {}, kNow, berlin());
  EXPECT_GT(data.variro.vacation->endsAt, kNow + 1e20);

  // 400 days: the end is still a midnight, or the morning after when a night window runs over.
  data.settings.longestVacationDays = 400;
  Variroing::startVacation(400, data, {}, kNow, berlin());
  // 365 days from 1 June 2026 lead to 1 June 2027, and 35 more to 6 July. The night window that
  // began on 5 July moves the end from 0:00 to 6:00.
  EXPECT_EQ(data.variro.vacation->endsAt, *berlin().date(2027, 7, 6, 6, 0));
}

TEST(VariroingExpireTest, ClearsWhatHasRunOut) {
  struct Row {
    const char* name;
    Date now;
    // The expected return value: whether the call removed anything.
    bool cleared;
    bool breakLeft, vacationLeft;
  };
  // The break ends first, at 10:05, and the vacation at 11:00. One row can therefore lose the
  // break alone and a later one both in a single call.
  const Date breakEnd = kNow + 300, vacationEnd = kNow + 3600;
  const Row rows[] = {
      {"before both ends", kNow, false, true, true},
      {"a second before the break's end", breakEnd - 1, false, true, true},
      {"at the break's end", breakEnd, true, false, true},
      {"at the vacation's end", vacationEnd, true, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    AppData data = withVacation(withBreak(softDoc()));
    // Ends are exclusive: a second before its end the break stays, and at the end itself it is
    // removed.
    EXPECT_EQ(Variroing::expire(data, r.now), r.cleared);
    EXPECT_EQ(data.variro.currentBreak.has_value(), r.breakLeft);
    EXPECT_EQ(data.variro.vacation.has_value(), r.vacationLeft);
  }
  AppData none = softDoc();
  EXPECT_FALSE(Variroing::expire(none, kNow));
}

// ---- Limits ----

TEST(VariroingLimitTest, TighteningAndUnchangedValuesAreAcceptedWhileBlocked) {
  struct Row {
    const char* name;
    AppData data;
    Limit limit;
    int64_t value;
  };
  // Stricter means a longer wait but a shorter break or vacation. Stricter and equal values pass
  // during a block; the defaults are 20 s and 15 min. The last two rows loosen a limit while a
  // break or a vacation lifts the block, which counts as nothing being blocked.
  const Row rows[] = {
      {"longer wait while hard", hardDoc(), Limit::breakWait, 300},
      {"shorter break while hard", hardDoc(), Limit::longestBreak, 1},
      {"shorter vacation while soft", softDoc(), Limit::longestVacation, 1},
      {"same wait while hard", hardDoc(), Limit::breakWait, 20},
      {"same break while soft", softDoc(), Limit::longestBreak, 15},
      {"shorter wait when free", freeDoc(), Limit::breakWait, 0},
      {"longer break on a break", withBreak(softDoc()), Limit::longestBreak, 60},
      {"longer vacation on a vacation", withVacation(hardDoc()), Limit::longestVacation, 30},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    AppData data = r.data;
    Variroing::setLimit(r.limit, r.value, data, {}, kNow, berlin());
    EXPECT_EQ(Variroing::value(r.limit, data.settings), r.value);
    // The starting document with just the one setting changed; comparing whole documents shows
    // that `setLimit` touches nothing else.
    AppData expected = r.data;
    switch (r.limit) {
      case Limit::breakWait: expected.settings.breakWaitSeconds = r.value; break;
      case Limit::longestBreak: expected.settings.longestBreakMinutes = r.value; break;
      case Limit::longestVacation: expected.settings.longestVacationDays = r.value; break;
    }
    EXPECT_EQ(data, expected);
  }
}

TEST(VariroingLimitTest, TheStepIsNotChecked) {
  AppData data = freeDoc();
  // The step for this limit is 5, yet 7 is stored as given and not rounded. The document has to be
  // a free one, because 7 is a shorter wait than the default 20.
  Variroing::setLimit(Limit::breakWait, 7, data, {}, kNow, berlin());
  Variroing::setLimit(Limit::longestBreak, 13, data, {}, kNow, berlin());
  EXPECT_EQ(data.settings.breakWaitSeconds, 7);
  EXPECT_EQ(data.settings.longestBreakMinutes, 13);
}

}  // namespace
}  // namespace kova
