/*
 * Pins down the exact wording that VariroText gives for blocking: moments in time, the status
 * pair, the blocked notice, break and vacation rules, durations, schedules and list summaries.
 * Builders at the top put blocks and states together by hand, so the wording is tested apart from
 * the logic that decides what is blocked; one test runs VariroEngine::state first to check that
 * the two fit together. Many tests are tables whose rows go through a single loop, with a label or
 * the input printed on failure. Times are built as Berlin wall-clock times and read back with the
 * same calendar, except where a test passes UTC to show the difference.
 */
#include "core/shieldrules/variro_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/base/calendar_test_support.h"
#include "core/variro/engine.h"

namespace kova {
namespace {

using testing::berlin;

using Block = VariroState::Block;
using Source = VariroState::Source;

// Berlin wall-clock time. Clocks move forward on Sunday 29 March 2026 (02:00 → 03:00) and back
// on Sunday 25 October 2026 (03:00 → 02:00). 1 June 2026 is a Monday.
Date berlinAt(int month, int day, int hour, int minute = 0, int second = 0) {
  // The year is fixed because the expected texts name weekdays, which would shift in another year.
  // The result is dereferenced without a check, so callers pass times the calendar can resolve.
  return *berlin().date(2026, month, day, hour, minute, second);
}
Date june(int day, int hour, int minute = 0) { return berlinAt(6, day, hour, minute); }

// The defaults run from 540 to 1020 minutes after midnight, 9:00 to 17:00, on all seven weekdays.
// The id is derived from the name, so two schedules with the same name share an id, and a hold can
// be tied to its schedule by using the same "id-" prefix.
BlockSchedule schedule(const std::string& name, VariroMode mode, const std::string& listID = "l",
                       int start = 540, int end = 1020) {
  return BlockSchedule("id-" + name, name, mode, listID, start, end, {1, 2, 3, 4, 5, 6, 7}, Date(0));
}

// The window is independent of the schedule's own hours, which stay at 9:00 to 17:00. A test that
// passes a window ending at 22:30 and expects "22:30" therefore also proves that the text reads
// the window and not the schedule.
Block scheduleBlock(const std::string& name, VariroMode mode, std::optional<VariroWindow> window,
                    std::vector<std::string> lists = {"l"}) {
  return Block{Source::schedule(schedule(name, mode)), mode, std::move(lists), window};
}

// Deep work is soft and has no window, so the texts for it can name no end time.
Block deepWorkBlock(const std::string& title, std::vector<std::string> lists = {"l"}) {
  return Block{Source::deepWork(title), VariroMode::soft, std::move(lists), std::nullopt};
}

// A hold is hard, and its block's window repeats the hold's own start and end, so both sources
// give the same end time. The id follows the pattern used by schedule().
Block heldBlock(const std::string& name, VariroWindow window, std::vector<std::string> lists = {"l"}) {
  VariroHold hold{"id-" + name, name, {}, window.start, window.end};
  return Block{Source::held(hold), VariroMode::hard, std::move(lists), window};
}

// Only the time is set. Tests add blocks, lifted blocks, a break, a vacation or a next window as
// needed; left as it is, the state reads as "Off".
VariroState stateAt(Date now) {
  VariroState s;
  s.now = now;
  return s;
}

// ---- until and at phrases ----

struct PhraseCase {
  const char* what;
  Date now;
  // The moment to be put into words. It may lie before now, as in the row for Sunday 31 May.
  Date d;
  // The phrase without the word "until", which the caller puts in front, as in "Until midnight"
  // for a vacation.
  const char* until;
  // This phrase brings its own preposition where it needs one: "at 18:00" and "on Friday at 8:00",
  // but plain "tomorrow at 8:00".
  const char* at;
};

// The two phrases differ most at midnight. An end at 0:00 on Wednesday 3 June is "the end of
// Tuesday" for until, which names the day that closes, but "on Wednesday at 0:00" for at, which
// names the day that opens. Only the very next midnight becomes plain "midnight".
TEST(VariroTextPhraseTest, UntilAndAtAcrossDaysMidnightAndDaylightSaving) {
  // Days must be told apart by calendar date, not by elapsed seconds. On 25 October, 0:10 to 23:50
  // is 24 h 40 min yet still today; from 28 March 23:45 to 29 March 23:30 is 22 h 45 min yet
  // already tomorrow. Times next to a clock change are reached by adding seconds: 1:30 plus 1800 s
  // lands on 3:00 in spring, and the first 2:30 plus 3600 s is the second 2:30 in autumn.
  const PhraseCase cases[] = {
      {"later today", june(1, 10), june(1, 18), "18:00", "at 18:00"},
      {"the last minute of today", june(1, 10), june(1, 23, 59), "23:59", "at 23:59"},
      {"a minute past midnight", june(1, 10), june(2, 0, 1), "tomorrow at 0:01", "tomorrow at 0:01"},
      {"tomorrow", june(1, 10), june(2, 8), "tomorrow at 8:00", "tomorrow at 8:00"},
      {"later in the week", june(1, 10), june(5, 8), "Friday at 8:00", "on Friday at 8:00"},
      {"the same weekday next week", june(1, 10), june(8, 9), "Monday at 9:00", "on Monday at 9:00"},
      {"an earlier day", june(1, 10), berlinAt(5, 31, 9), "Sunday at 9:00", "on Sunday at 9:00"},
      {"the coming midnight", june(1, 10), june(2, 0), "midnight", "tomorrow at 0:00"},
      {"the coming midnight, seconds away", berlinAt(6, 1, 23, 59, 30), june(2, 0), "midnight",
       "tomorrow at 0:00"},
      {"the midnight after tomorrow", june(1, 10), june(3, 0), "the end of Tuesday", "on Wednesday at 0:00"},
      {"midnight three days ahead", june(1, 10), june(4, 0), "the end of Wednesday",
       "on Thursday at 0:00"},
      {"midnight at the end of a week", june(1, 10), june(8, 0), "the end of Sunday", "on Monday at 0:00"},
      // Clocks move forward: the Sunday has 23 hours.
      {"spring: two midnights on, 47 hours away", berlinAt(3, 28, 12), berlinAt(3, 30, 0),
       "the end of Sunday", "on Monday at 0:00"},
      {"spring: tomorrow, less than a day away", berlinAt(3, 28, 23, 45), berlinAt(3, 29, 23, 30),
       "tomorrow at 23:30", "tomorrow at 23:30"},
      {"spring: the first minute after the gap", berlinAt(3, 29, 1, 30), berlinAt(3, 29, 1, 30) + 1800,
       "3:00", "at 3:00"},
      {"spring: the midnight ending the short day", berlinAt(3, 29, 10), berlinAt(3, 30, 0), "midnight",
       "tomorrow at 0:00"},
      // Clocks move back: the Sunday has 25 hours.
      {"autumn: today, more than 24 hours away", berlinAt(10, 25, 0, 10), berlinAt(10, 25, 23, 50),
       "23:50", "at 23:50"},
      {"autumn: the second 2:30", berlinAt(10, 25, 0, 10), berlinAt(10, 25, 2, 30) + 3600, "2:30",
       "at 2:30"},
      {"autumn: two midnights on, 24.5 hours away", berlinAt(10, 24, 23, 30), berlinAt(10, 26, 0),
       "the end of Sunday", "on Monday at 0:00"},
  };
  for (const auto& c : cases) {
    // The moment comes first and now second. Both are Dates, so the compiler would not notice a
    // swap.
    EXPECT_EQ(VariroText::until(c.d, c.now, berlin()), c.until) << c.what;
    EXPECT_EQ(VariroText::at(c.d, c.now, berlin()), c.at) << c.what;
  }
}

TEST(VariroTextPhraseTest, DaysAndClocksAreThoseOfTheCalendarPassedIn) {
  // 22:30 UTC on Monday is 0:30 on Tuesday in Berlin.
  Date now = Date::fromUnix(1780315200);  // 2026-06-01T12:00:00Z
  // 10.5 hours after 12:00 UTC is 22:30 UTC. That is the same day in UTC but past midnight in
  // Berlin, which is two hours ahead in June, so one pair of instants must yield two different
  // phrases.
  Date d = now + 10.5 * 3600;
  EXPECT_EQ(VariroText::until(d, now, Calendar::utc()), "22:30");
  EXPECT_EQ(VariroText::until(d, now, berlin()), "tomorrow at 0:30");
  EXPECT_EQ(VariroText::at(d, now, Calendar::utc()), "at 22:30");
  EXPECT_EQ(VariroText::at(d, now, berlin()), "tomorrow at 0:30");
  // Midnight in Berlin is 22:00 of the day before in UTC.
  Date midnight = june(2, 0);
  EXPECT_EQ(VariroText::until(midnight, june(1, 10), berlin()), "midnight");
  // The reference time, 10:00 in Berlin, is 8:00 UTC on the same Monday. In UTC the end is thus an
  // ordinary time of today, and the midnight wording must not appear.
  EXPECT_EQ(VariroText::until(midnight, june(1, 10), Calendar::utc()), "22:00");
}

// ---- status pair ----

struct StatusCase {
  const char* what;
  // The state carries its own time, which is why status() takes only a state and a calendar.
  VariroState state;
  // The label comes first, then the line below it.
  VariroText::Status expected;
};

// The rows fix an order of precedence: a hard block comes before deep work, a vacation and a
// break; a vacation before a break; and a break before the next window. "Off" is left for a state
// with none of these.
TEST(VariroTextStatusTest, FirstCaseThatApplies) {
  Date now = june(1, 10);  // Monday
  VariroWindow morning{june(1, 9), june(1, 12)};
  // This break ends at 0:30 on the following day, so that a later row can show how a break's end
  // is worded across midnight.
  VariroBreak brk{now, june(2, 0, 30)};
  VariroVacation vacation{now, june(2, 0)};
  // The schedule still says 9:00 while the window starts at 14:00. The expected "Work at 14:00"
  // shows that the time comes from the window.
  VariroState::Next nextToday{schedule("Work", VariroMode::soft), {june(1, 14), june(1, 17)}};
  VariroState::Next nextTomorrow{schedule("Work", VariroMode::soft), {june(2, 9), june(2, 17)}};
  // 8 June is a Monday like the current day. The text must name the weekday and not take the
  // window for one of today.
  VariroState::Next nextMonday{schedule("Work", VariroMode::soft), {june(8, 9), june(8, 17)}};

  std::vector<StatusCase> cases;
  // The state is taken by value, so each row keeps its own copy and the shared variable s can be
  // changed for the next row.
  auto add = [&](const char* what, VariroState s, std::string label, std::string line) {
    cases.push_back({what, std::move(s), {std::move(label), std::move(line)}});
  };

  VariroState s = stateAt(now);
  s.blocks = {deepWorkBlock("Essay")};
  add("deep work alone", s, "Now · Deep work", "Variro active");

  s = stateAt(now);
  // The deep work block stands second here, and the hard block stands second in a row below. A
  // lead by position in the list would fail both.
  s.blocks = {scheduleBlock("Evening", VariroMode::soft, VariroWindow{june(1, 9), june(1, 22)}),
              deepWorkBlock("Essay")};
  s.next = nextToday;
  add("deep work leads over a later soft window", s, "Now · Deep work", "Variro active");

  s = stateAt(now);
  s.blocks = {deepWorkBlock("Essay"), scheduleBlock("Lockdown", VariroMode::hard, morning)};
  s.vacation = vacation;
  s.onBreak = brk;
  add("a hard block leads over deep work, a vacation and a break", s, "Now · Lockdown", "Variro active");

  s = stateAt(now);
  s.blocks = {heldBlock("Evening lock", morning)};
  s.vacation = vacation;
  add("a hold in force through a vacation", s, "Now · Evening lock", "Variro active");

  s = stateAt(now);
  s.lifted = {scheduleBlock("Work", VariroMode::soft, morning)};
  s.vacation = vacation;
  s.onBreak = brk;
  s.next = nextTomorrow;
  add("a vacation outranks a break and the next schedule", s, "Vacation", "Until midnight");

  s = stateAt(now);
  s.vacation = VariroVacation{now, june(4, 0)};
  add("a vacation ending three midnights on", s, "Vacation", "Until the end of Wednesday");

  s = stateAt(now);
  s.vacation = VariroVacation{now, june(5, 8)};
  add("a vacation ending in the morning", s, "Vacation", "Until Friday at 8:00");

  s = stateAt(now);
  s.lifted = {scheduleBlock("Work", VariroMode::soft, morning)};
  s.onBreak = VariroBreak{now, june(1, 10, 15)};
  s.next = nextToday;
  add("a break", s, "Break", "Blocks again at 10:15");

  // Moving now to 23:50 puts the break's end, 0:30, on the next day. The general phrase would be
  // "tomorrow at 0:30", but a break's line gives the clock time alone.
  s = stateAt(june(1, 23, 50));
  s.onBreak = brk;
  add("a break ending tomorrow has no day word", s, "Break", "Blocks again at 0:30");

  add("nothing at all", stateAt(now), "Off", "Blocks during deep work");

  s = stateAt(now);
  s.next = nextToday;
  add("next today", s, "Next", "Work at 14:00");
  // The state is kept from the row before and only its next window is replaced, so the rows differ
  // in nothing but the day.
  s.next = nextTomorrow;
  add("next tomorrow", s, "Next", "Work tomorrow at 9:00");
  s.next = nextMonday;
  add("next in a week", s, "Next", "Work on Monday at 9:00");

  for (const auto& c : cases) {
    EXPECT_EQ(VariroText::status(c.state, berlin()), c.expected) << c.what;
  }
}

TEST(VariroTextStatusTest, FromTheEngine) {
  // A hold keeps blocking through a vacation that lifts its schedule's window.
  VariroInput in;
  in.variro.lists = {BlockList{"l", "Social", {"a.com"}, {}, std::nullopt, Date(0)}};
  // 1080 and 1320 minutes are 18:00 and 22:00, the same hours as the hold below.
  in.variro.schedules = {schedule("Evening lock", VariroMode::hard, "l", 1080, 1320)};
  in.variro.vacation = VariroVacation{june(1, 8), june(3, 0)};
  // The hold uses the id that schedule() derives from the name, so it belongs to this schedule. It
  // also brings its own lists and window.
  in.holds = {VariroHold{"id-Evening lock", "Evening lock", in.variro.lists, june(1, 18), june(1, 22)}};
  EXPECT_EQ(VariroText::status(VariroEngine::state(in, june(1, 19), berlin()), berlin()),
            (VariroText::Status{"Now · Evening lock", "Variro active"}));

  // Without the hold the vacation shows, and after it ends the next window does.
  in.holds.clear();
  // The same moment, 19:00 on Monday, is asked again, so only the missing hold can explain the
  // change. The vacation ends at 0:00 on Wednesday, which reads as the end of Tuesday.
  EXPECT_EQ(VariroText::status(VariroEngine::state(in, june(1, 19), berlin()), berlin()),
            (VariroText::Status{"Vacation", "Until the end of Tuesday"}));
  // This is the exact instant at which the vacation ends. The end is exclusive: the vacation no
  // longer counts, and the window at 18:00 is already one of today.
  EXPECT_EQ(VariroText::status(VariroEngine::state(in, june(3, 0), berlin()), berlin()),
            (VariroText::Status{"Next", "Evening lock at 18:00"}));
}

// ---- blocked notice ----

TEST(VariroTextNoticeTest, TitleAndBodyFromTheLeadingBlock) {
  // The body is built from the leading block, chosen in the same order as for the status. A window
  // adds "until" with a clock time, and a hard block adds ", with no breaks". The hold ending at
  // 0:05 on 2 June shows that the day is left out here too.
  Date now = june(1, 10);
  struct Case {
    const char* what;
    // An empty name turns into "This" in the title.
    std::string name;
    std::vector<Block> blocks;
    VariroText::Notice expected;
  } cases[] = {
      {"nothing leads", "", {}, {"This is blocked", "Open Kova to see what is on."}},
      {"named, nothing leads", "reddit.com", {}, {"reddit.com is blocked", "Open Kova to see what is on."}},
      {"deep work", "Safari", {deepWorkBlock("Essay")}, {"Safari is blocked", "You are in deep work on Essay."}},
      {"deep work without a title", "", {deepWorkBlock("")}, {"This is blocked", "You are in deep work."}},
      {"a soft window", "x.com",
       {scheduleBlock("Evening", VariroMode::soft, VariroWindow{june(1, 9), june(1, 22, 30)})},
       {"x.com is blocked", "Evening runs until 22:30."}},
      {"a hard window", "x.com",
       {scheduleBlock("Work", VariroMode::hard, VariroWindow{june(1, 9), june(1, 17)})},
       {"x.com is blocked", "Work runs until 17:00, with no breaks."}},
      {"a hard block without a window", "x.com", {scheduleBlock("Work", VariroMode::hard, std::nullopt)},
       {"x.com is blocked", "Work runs, with no breaks."}},
      {"a soft block without a window", "x.com", {scheduleBlock("Work", VariroMode::soft, std::nullopt)},
       {"x.com is blocked", "Work runs."}},
      {"a hold", "x.com", {heldBlock("Lockdown", VariroWindow{june(1, 8), june(2, 0, 5)})},
       {"x.com is blocked", "Lockdown runs until 0:05, with no breaks."}},
      {"a hard block leads over deep work", "x.com",
       {deepWorkBlock("Essay"), scheduleBlock("Work", VariroMode::hard, VariroWindow{june(1, 9), june(1, 17)})},
       {"x.com is blocked", "Work runs until 17:00, with no breaks."}},
      {"deep work leads over a soft window", "x.com",
       {scheduleBlock("Evening", VariroMode::soft, VariroWindow{june(1, 9), june(1, 22)}), deepWorkBlock("Essay")},
       {"x.com is blocked", "You are in deep work on Essay."}},
  };
  for (const auto& c : cases) {
    VariroState s = stateAt(now);
    s.blocks = c.blocks;
    EXPECT_EQ(VariroText::blockedNotice(c.name, s, berlin()), c.expected) << c.what;
  }
}

// A block that is lifted must not be named as the reason, even while its window runs. The body
// falls back to the text for a state in which nothing leads.
TEST(VariroTextNoticeTest, LiftedBlocksShowNothing) {
  VariroState s = stateAt(june(1, 10));
  s.lifted = {scheduleBlock("Work", VariroMode::soft, VariroWindow{june(1, 9), june(1, 17)})};
  s.onBreak = VariroBreak{june(1, 10), june(1, 10, 5)};
  EXPECT_EQ(VariroText::blockedNotice("x.com", s, berlin()),
            (VariroText::Notice{"x.com is blocked", "Open Kova to see what is on."}));
}

// ---- what a break opens ----

TEST(VariroTextBreakOpensTest, TheOneListOfTheSoftAndLiftedBlocks) {
  // Three lists are needed so that opening one of them differs from opening everything. Blocks
  // hold only list ids; the names shown are looked up here.
  Variro shield;
  shield.lists = {BlockList{"social", "Social media", {}, {}, std::nullopt, Date(0)},
                  BlockList{"news", "News", {}, {}, std::nullopt, Date(0)},
                  BlockList{"games", "Games", {}, {}, std::nullopt, Date(0)}};
  VariroWindow w{june(1, 9), june(1, 17)};
  struct Case {
    const char* what;
    // Blocks in force count only if they are soft, since a break does not open hard or held ones.
    std::vector<Block> blocks;
    // Lifted blocks count in either mode.
    std::vector<Block> lifted;
    const char* expected;
  } cases[] = {
      {"nothing in force or lifted", {}, {}, "Everything"},
      {"one soft block", {scheduleBlock("A", VariroMode::soft, w, {"news"})}, {}, "News"},
      {"a hard block does not count", {scheduleBlock("A", VariroMode::hard, w, {"news"})}, {}, "Everything"},
      {"a held block does not count", {heldBlock("A", w, {"news"})}, {}, "Everything"},
      {"a lifted block counts whatever its mode", {}, {scheduleBlock("A", VariroMode::hard, w, {"news"})},
       "News"},
      {"soft and hard blocks: only the soft one", {scheduleBlock("A", VariroMode::hard, w, {"social"}),
                                                   scheduleBlock("B", VariroMode::soft, w, {"games"})},
       {}, "Games"},
      {"two lists", {scheduleBlock("A", VariroMode::soft, w, {"news"})},
       {scheduleBlock("B", VariroMode::soft, w, {"social"})}, "Everything"},
      {"the same list twice", {scheduleBlock("A", VariroMode::soft, w, {"news"})},
       {scheduleBlock("B", VariroMode::hard, w, {"news"})}, "News"},
      {"an id without a list counts for nothing", {scheduleBlock("A", VariroMode::soft, w, {"gone"})},
       {scheduleBlock("B", VariroMode::soft, w, {"news"})}, "News"},
      {"only ids without lists", {scheduleBlock("A", VariroMode::soft, w, {"gone"})}, {}, "Everything"},
      {"deep work names every list", {}, {deepWorkBlock("Essay", {"social", "news", "games"})},
       "Everything"},
  };
  // The ids that count are joined, ids without a list are dropped and repeats merge. Exactly one
  // remaining list gives its name; none or several give "Everything". For example, {"gone"} and
  // {"news"} leave one list, so the answer is "News".
  for (const auto& c : cases) {
    VariroState s = stateAt(june(1, 10));
    s.blocks = c.blocks;
    s.lifted = c.lifted;
    EXPECT_EQ(VariroText::breakOpens(s, shield), c.expected) << c.what;
  }

  // With a single list, deep work opens just that list.
  Variro one;
  // The deep work block is the same kind as in the last row above. Only the number of lists it
  // names turns "Everything" into a list's name.
  one.lists = {BlockList{"social", "Social media", {}, {}, std::nullopt, Date(0)}};
  VariroState s = stateAt(june(1, 10));
  s.blocks = {deepWorkBlock("Essay", {"social"})};
  EXPECT_EQ(VariroText::breakOpens(s, one), "Social media");
}

// ---- rules of breaks, modes and vacations ----

TEST(VariroTextRuleTest, BreakAndModeRulesFollowTheWait) {
  struct Case {
    // Seconds. Zero and below mean no wait, so the texts drop the wait altogether and do not print
    // "0 s" or "-5 s".
    int64_t wait;
    const char* breakRule;
    const char* softRule;
  } cases[] = {
      {-5, "News opens at once, then blocks again on its own.", "You can take a break, or start a vacation."},
      {0, "News opens at once, then blocks again on its own.", "You can take a break, or start a vacation."},
      {5, "News opens after a 5 s wait, then blocks again on its own.",
       "You can take a break after a 5 s wait, or start a vacation."},
      {20, "News opens after a 20 s wait, then blocks again on its own.",
       "You can take a break after a 20 s wait, or start a vacation."},
      {60, "News opens after a 60 s wait, then blocks again on its own.",
       "You can take a break after a 60 s wait, or start a vacation."},
      {120, "News opens after a 2 min wait, then blocks again on its own.",
       "You can take a break after a 2 min wait, or start a vacation."},
      {300, "News opens after a 5 min wait, then blocks again on its own.",
       "You can take a break after a 5 min wait, or start a vacation."},
  };
  for (const auto& c : cases) {
    Settings settings;
    settings.breakWaitSeconds = c.wait;
    EXPECT_EQ(VariroText::breakRule(settings, "News"), c.breakRule) << c.wait;
    EXPECT_EQ(VariroText::modeRule(VariroMode::soft, settings), c.softRule) << c.wait;
    // The hard rule is checked for each wait because it must not change with the setting.
    EXPECT_EQ(VariroText::modeRule(VariroMode::hard, settings), "Runs to the end, with no breaks or vacation.")
        << c.wait;
  }
  // The length is given in minutes, unlike the wait above, which is in seconds.
  EXPECT_EQ(VariroText::breakLength("Everything", 5), "Everything opens for 5 min");
  EXPECT_EQ(VariroText::breakLength("Social media", 1), "Social media opens for 1 min");
  EXPECT_EQ(VariroText::vacationRule(),
            "Nothing is blocked until the end of the last day. You can end it early at any time.");
}

// ---- durations, counts and limit values ----

TEST(VariroTextValueTest, Durations) {
  // Minutes are used only from 120 s on and only when they come out whole. So 60 stays "60 s", 120
  // becomes "2 min", and 150 stays "150 s" because rounding would misstate it. There is no unit
  // for hours: 3600 gives "60 min". Negative values stay in seconds.
  struct Case {
    int64_t seconds;
    const char* expected;
  } cases[] = {{0, "0 s"},        {1, "1 s"},        {59, "59 s"},       {60, "60 s"},
               {90, "90 s"},      {119, "119 s"},    {120, "2 min"},     {150, "150 s"},
               {180, "3 min"},    {300, "5 min"},    {3600, "60 min"},   {-5, "-5 s"},
               {-120, "-120 s"}};
  for (const auto& c : cases) EXPECT_EQ(VariroText::duration(c.seconds), c.expected) << c.seconds;
}

TEST(VariroTextValueTest, MinutesDaysAndLimitValues) {
  EXPECT_EQ(VariroText::minutes(0), "0 min");
  EXPECT_EQ(VariroText::minutes(1), "1 min");
  EXPECT_EQ(VariroText::minutes(45), "45 min");

  // Anything below 2 reads "Today", since a vacation of one day ends with the current day.
  struct DaysCase {
    int64_t days;
    const char* expected;
  } days[] = {{-3, "Today"}, {0, "Today"}, {1, "Today"}, {2, "2 days"}, {30, "30 days"}};
  for (const auto& c : days) EXPECT_EQ(VariroText::vacationDays(c.days), c.expected) << c.days;

  using Variroing::Limit;
  // The limit decides the unit: seconds or whole minutes for the wait, minutes for a break and
  // days for a vacation. Values are formatted as given, with no clamping: 120 for the longest
  // break gives "120 min" although range() ends at 60. A vacation limit of 0 reads "0 days",
  // whereas vacationDays(0) reads "Today".
  struct LimitCase {
    Limit limit;
    int64_t value;
    const char* expected;
  } limits[] = {
      {Limit::breakWait, 0, "0 s"},          {Limit::breakWait, 20, "20 s"},
      {Limit::breakWait, 60, "60 s"},        {Limit::breakWait, 125, "125 s"},
      {Limit::breakWait, 300, "5 min"},      {Limit::longestBreak, 1, "1 min"},
      {Limit::longestBreak, 60, "60 min"},   {Limit::longestBreak, 120, "120 min"},
      {Limit::longestVacation, 1, "1 day"},  {Limit::longestVacation, 30, "30 days"},
      {Limit::longestVacation, 0, "0 days"}, {Limit::longestVacation, 2, "2 days"},
  };
  for (const auto& c : limits) {
    EXPECT_EQ(VariroText::limitValue(c.limit, c.value), c.expected)
        << Variroing::text(c.limit) << " " << c.value;
  }
}

// ---- schedules ----

TEST(VariroTextScheduleTest, Hours) {
  // Both ends are minutes after midnight and wrap around the day: 1500 is 25:00 and shows as 1:00,
  // and -30 shows as 23:30. An end before the start, as in 1320 to 360, is a window across
  // midnight and gets no extra mark.
  struct Case {
    int start;
    int end;
    const char* expected;
  } cases[] = {
      {540, 1020, "9:00–17:00"}, {0, 1439, "0:00–23:59"}, {1320, 360, "22:00–6:00"},
      {545, 545, "9:05–9:05"},   {1500, -30, "1:00–23:30"},  // stored values as read, not normalized
  };
  for (const auto& c : cases) {
    // The fields are assigned one by one, so the values reach hours() exactly as the row gives
    // them.
    BlockSchedule s;
    s.start = c.start;
    s.end = c.end;
    EXPECT_EQ(VariroText::hours(s), c.expected) << c.start << "-" << c.end;
  }
}

TEST(VariroTextScheduleTest, Days) {
  struct Case {
    // 1 is Sunday and 7 is Saturday. Other numbers are ignored and repeats count once, so {0, 8,
    // 3, 3} is just Tuesday.
    std::vector<int> weekdays;
    // The text starts the week on Monday and puts Sunday last. An unbroken run of three or more
    // days is shortened, so {6, 7, 1} is "Fri to Sun". {1, 2, 3} is split by that order and listed
    // as "Mon, Tue, Sun". A pair is listed, except Saturday with Sunday, which is "Weekends", and
    // a single day gets its full name.
    const char* expected;
  } cases[] = {
      {{}, "No days"},
      {{0, 8, -1}, "No days"},
      {{1, 2, 3, 4, 5, 6, 7}, "Every day"},
      {{7, 6, 5, 4, 3, 2, 1, 1}, "Every day"},
      {{1, 7}, "Weekends"},
      {{7, 1, 7, 9}, "Weekends"},
      {{2, 3, 4, 5, 6}, "Mon to Fri"},
      {{2, 3, 4, 5, 6, 7}, "Mon to Sat"},
      {{6, 7, 1}, "Fri to Sun"},
      {{4, 5, 6}, "Wed to Fri"},
      {{1, 2, 3}, "Mon, Tue, Sun"},
      {{7, 1, 2}, "Mon, Sat, Sun"},
      {{1, 2, 3, 4, 5, 6}, "Mon, Tue, Wed, Thu, Fri, Sun"},
      {{2, 4}, "Mon, Wed"},
      {{2, 4, 6}, "Mon, Wed, Fri"},
      {{2, 3}, "Mon, Tue"},
      {{6, 7}, "Fri, Sat"},
      {{1, 2}, "Mon, Sun"},
      {{0, 8, 3, 3}, "Tuesday"},
      {{1}, "Sunday"},
      {{7}, "Saturday"},
  };
  for (const auto& c : cases) {
    BlockSchedule s;
    s.weekdays = c.weekdays;  // as read from a document: not normalized
    std::string shown;
    // The raw numbers are printed, including invalid and repeated ones, so a failing row can be
    // found in the table.
    for (int w : c.weekdays) shown += std::to_string(w) + " ";
    EXPECT_EQ(VariroText::days(s), c.expected) << shown;
  }
}

// ---- summaries ----

TEST(VariroTextSummaryTest, ListSummary) {
  // Only the numbers of websites and apps matter for the summary, so the entries are generated
  // placeholders.
  auto list = [](int domains, int apps, std::optional<PhoneChoice> phone = std::nullopt) {
    BlockList l;
    l.id = "l";
    for (int i = 0; i < domains; ++i) l.domains.push_back("site" + std::to_string(i) + ".com");
    for (int i = 0; i < apps; ++i) l.macApps.push_back({"com.app" + std::to_string(i), "App"});
    l.phone = phone;
    return l;
  };
  EXPECT_EQ(VariroText::listSummary(list(0, 0)), "Empty");
  // What was chosen on the phone is not part of this summary. A list with only a phone choice
  // still reads "Empty", and phoneChoice() covers that part.
  EXPECT_EQ(VariroText::listSummary(list(0, 0, PhoneChoice{3, 1, 2})), "Empty");
  EXPECT_EQ(VariroText::listSummary(list(1, 2)), "1 website, 2 apps");
  EXPECT_EQ(VariroText::listSummary(list(3, 1)), "3 websites, 1 app");
  EXPECT_EQ(VariroText::listSummary(list(3, 0)), "3 websites");
  EXPECT_EQ(VariroText::listSummary(list(0, 1)), "1 app");
}

TEST(VariroTextSummaryTest, PhoneChoice) {
  struct Case {
    // The counts are given as apps, categories, websites, but the text puts categories first: {5,
    // 2, 1} reads "2 categories, 5 apps, 1 website". A missing choice and one with no positive
    // count read the same.
    std::optional<PhoneChoice> choice;
    const char* expected;
  } cases[] = {
      {std::nullopt, "Nothing chosen"},
      {PhoneChoice{0, 0, 0}, "Nothing chosen"},
      {PhoneChoice{1, 2, 0}, "2 categories, 1 app"},
      {PhoneChoice{5, 2, 1}, "2 categories, 5 apps, 1 website"},
      {PhoneChoice{0, 1, 0}, "1 category"},
      {PhoneChoice{0, 0, 3}, "3 websites"},
      {PhoneChoice{2, 0, 1}, "2 apps, 1 website"},
      // Counts read from a document may be negative; only counts above 0 are shown.
      {PhoneChoice{-1, 2, 0}, "2 categories"},
      {PhoneChoice{-1, 0, -4}, "Nothing chosen"},
  };
  for (const auto& c : cases) {
    // The counts are printed in the order in which the rows write them, so "5/2/1" points to
    // PhoneChoice{5, 2, 1}. The check comes first because an absent choice has no counts to read.
    std::string shown = c.choice ? std::to_string(c.choice->apps) + "/" + std::to_string(c.choice->categories) +
                                       "/" + std::to_string(c.choice->sites)
                                 : "none";
    EXPECT_EQ(VariroText::phoneChoice(c.choice), c.expected) << shown;
  }
}

}  // namespace
}  // namespace kova
