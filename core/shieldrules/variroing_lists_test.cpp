/*
 * Checks the list and schedule rules against small documents at one fixed time, Monday 10:00. The
 * builders below make a document with a soft block, a hard block or none in force, and can add a
 * break or deep work. Refusals run as tables: each row wraps a rule call in an `Action`, and
 * `expectRefusals` checks both the message and that the document stayed as it was. Accepted edits
 * are compared with a whole expected document, so a stray change elsewhere fails too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/base/uuid.h"
#include "core/model/app_data.h"
#include "core/shieldrules/variroing.h"
#include "core/shieldrules/variroing_test_support.h"

namespace kova {
namespace {

using namespace variroing_test;
using Holds = std::vector<VariroHold>;

// This is minute 600: inside the Work windows that start at 540, and before Evening at 1080.
const Date kNow = at(1, 10);  // Monday 10:00

BlockList work() { return list("w", "Work", {"a.com", "b.com"}, {MacApp{"com.x", "X"}}); }
BlockList news() { return list("n", "News", {"news.com"}); }

// Work is blocked softly from 9:00 to 12:00.
AppData softDoc() {
  return document({work(), news()}, {schedule("s", "Work", VariroMode::soft, "w", 540, 720),
                                     schedule("e", "Evening", VariroMode::soft, "n", 1080, 1200)});
}
// Work is blocked hard from 9:00 to 17:30.
AppData hardDoc() {
  return document({work(), news()}, {schedule("s", "Work", VariroMode::hard, "w", 540, 1050),
                                     schedule("e", "Evening", VariroMode::soft, "n", 1080, 1200)});
}
// Nothing is in force before the evening.
AppData freeDoc() {
  return document({work(), news()},
                  {schedule("e", "Evening", VariroMode::soft, "n", 1080, 1200)});
}
AppData withBreak(AppData d) {
  // Starts before `kNow` and ends after it, so the break is running and lifts the soft block.
  d.variro.currentBreak = VariroBreak{kNow - 60, kNow + 300};
  return d;
}
AppData withDeepWork(AppData d) {
  // Deep work stands for 4 hours of work, so a session begun at 9:00 lasts until 13:00 at the
  // earliest and covers `kNow`.
  d.focusSessions = {focus("f", "Essay", at(1, 9))};
  return d;
}

// Takes the record by value, so the document it came from keeps its own version.
BlockSchedule renamed(BlockSchedule s, const std::string& name) {
  s.name = name;
  return s;
}
BlockList edited(BlockList l, std::vector<std::string> domains, std::vector<MacApp> apps) {
  l.domains = std::move(domains);
  l.macApps = std::move(apps);
  return l;
}

using Action = std::function<void(AppData&, const Holds&)>;
// Captures by copy, so the action stays valid after the temporaries of a table row are gone. The
// body needs the `Variroing::` prefix because this helper shares the rule's name.
Action saveSchedule(BlockSchedule s) {
  return [=](AppData& d, const Holds& h) { Variroing::saveSchedule(s, d, h, kNow, berlin()); };
}
Action deleteSchedule(std::string id) {
  return [=](AppData& d, const Holds& h) { Variroing::deleteSchedule(id, d, h, kNow, berlin()); };
}
Action saveList(BlockList l, bool grows) {
  return [=](AppData& d, const Holds& h) { Variroing::saveList(l, grows, d, h, kNow, berlin()); };
}
Action deleteList(std::string id) {
  return [=](AppData& d, const Holds& h) { Variroing::deleteList(id, d, h, kNow, berlin()); };
}

// `data` is both the input and the expected result, since a refusal must leave the document as it
// was.
struct RefusalCase {
  const char* name;
  AppData data;
  Holds holds;
  Action act;
  std::string message;
};

void expectRefusals(const std::vector<RefusalCase>& cases) {
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The rule works on a copy, which leaves `c.data` as the reference for the comparison below.
    AppData data = c.data;
    try {
      c.act(data, c.holds);
      // Reached only when the rule did not throw. An exception of another type is not caught here
      // and fails the test through gtest.
      ADD_FAILURE() << "accepted";
    } catch (const Variroing::Refusal& r) {
      EXPECT_EQ(r.message(), c.message);
    }
    // Also catches a rule that changes the document first and throws afterwards.
    EXPECT_EQ(data, c.data);
  }
}

// ---- Fresh records ----

TEST(VariroingFreshTest, NewScheduleAndListTakeUnusedIds) {
  AppData data = document({work(), news()}, {schedule("aaaaaaaa", "Taken", VariroMode::hard, "n", 0, 60)});
  data.variro.lists.push_back(list("bbbbbbbb", "Taken too"));
  // The ids are the first eight characters in lower case. `newSchedule` draws "aaaaaaaa", which a
  // schedule has, then takes "bbbbbbbb"; `newList` draws "bbbbbbbb", which a list has, then takes
  // "aaaaaaaa".
  std::vector<std::string> uuids{"AAAAAAAA-0000-4000-8000-000000000000",
                                 "BBBBBBBB-0000-4000-8000-000000000000",
                                 "BBBBBBBB-0000-4000-8000-000000000000",
                                 "AAAAAAAA-0000-4000-8000-000000000000"};
  std::size_t next = 0;
  // `at` throws on a fifth request, so drawing more ids than planned fails the test.
  ScopedUUIDSource source([&] { return uuids.at(next++); });

  // The two rules read the system clock, so their stamps can only be bracketed between two
  // readings.
  Date before = Date::now();
  BlockSchedule s = Variroing::newSchedule(data);
  BlockList l = Variroing::newList(data);
  Date after = Date::now();

  EXPECT_EQ(s.id, "bbbbbbbb");  // "aaaaaaaa" is a schedule's; a list's id does not count
  EXPECT_EQ(s.name, "");
  EXPECT_EQ(s.mode, VariroMode::soft);
  EXPECT_EQ(s.listID, "w");
  EXPECT_EQ(s.start, 540);
  EXPECT_EQ(s.end, 720);
  EXPECT_EQ(s.weekdays, (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_GE(s.modifiedAt, before);
  EXPECT_LE(s.modifiedAt, after);

  EXPECT_EQ(l.id, "aaaaaaaa");  // "bbbbbbbb" is a list's; a schedule's id does not count
  EXPECT_EQ(l.name, "");
  EXPECT_TRUE(l.domains.empty());
  EXPECT_TRUE(l.macApps.empty());
  EXPECT_EQ(l.phone, std::nullopt);
  EXPECT_GE(l.modifiedAt, before);
  EXPECT_LE(l.modifiedAt, after);
  // The counts are those from before the calls: the fresh records were not stored.
  EXPECT_EQ(data.variro.schedules.size(), 1u);
  EXPECT_EQ(data.variro.lists.size(), 3u);
}

TEST(VariroingFreshTest, FreshScheduleWithoutListsNeedsOne) {
  AppData data = document({});
  BlockSchedule s = Variroing::newSchedule(data);
  EXPECT_EQ(s.listID, "");
  // The name is checked before the list, so without one the refusal would be about the name.
  s.name = "Mornings";
  expectRefusals({{"no list yet", data, {}, saveSchedule(s), "Pick what to block."}});
}

// ---- Refusals ----

TEST(VariroingScheduleTest, Refusals) {
  // Expected for a soft block and for deep work alike; a hard block gives the sentence with its
  // end instead.
  const std::string guard = "Schedules can be changed when nothing is blocked. Take a break first.";
  const std::string hard = "No breaks or vacation until 17:30.";
  // Valid as it stands, 6:00 to 8:00, so each row that alters it is refused for what it alters.
  BlockSchedule fresh = schedule("new", "Mornings", VariroMode::soft, "w", 360, 480);
  auto with = [&](std::function<void(BlockSchedule&)> change) {
    BlockSchedule s = fresh;
    change(s);
    return s;
  };
  // The free document has no schedule "s", so the hold alone keeps this block going, and its end,
  // 16:45, appears in the message.
  const Holds heldEvening{hold("s", "Work", {work()}, at(1, 9), at(1, 16, 45))};
  // Rows with two faults pin the order of the checks: name, days, length, list. In the weekday
  // row, start 1500 becomes 60, which leaves a long enough window, so only the days 9 and 0, both
  // dropped, cause the refusal.
  expectRefusals({
      {"blank name", freeDoc(), {}, saveSchedule(with([](auto& s) { s.name = " \n\r\n  "; })),
       "Give the schedule a name."},
      {"blank name before missing days", freeDoc(), {},
       saveSchedule(with([](auto& s) { s.name = ""; s.weekdays = {}; })),
       "Give the schedule a name."},
      {"no weekday survives cleaning", freeDoc(), {},
       saveSchedule(with([](auto& s) { s.start = 1500; s.weekdays = {9, 0}; })),
       "Pick at least one day."},
      {"14 minutes across midnight", freeDoc(), {},
       saveSchedule(with([](auto& s) { s.start = 1430; s.end = 4; })),
       "A schedule lasts at least 15 minutes."},
      {"too short before an unknown list", freeDoc(), {},
       saveSchedule(with([](auto& s) { s.end = 361; s.listID = "zz"; })),
       "A schedule lasts at least 15 minutes."},
      {"unknown list", freeDoc(), {}, saveSchedule(with([](auto& s) { s.listID = "zz"; })),
       "Pick what to block."},
      {"rename while soft", softDoc(), {},
       saveSchedule(renamed(softDoc().variro.schedules[0], "Focus")), guard},
      {"change another schedule while soft", softDoc(), {},
       saveSchedule(renamed(softDoc().variro.schedules[1], "Late")), guard},
      {"rename while deep work runs", withDeepWork(freeDoc()), {},
       saveSchedule(renamed(freeDoc().variro.schedules[0], "Late")), guard},
      {"rename while hard", hardDoc(), {},
       saveSchedule(renamed(hardDoc().variro.schedules[1], "Late")), hard},
      {"a hold keeps the block after its schedule went", freeDoc(), heldEvening,
       saveSchedule(renamed(freeDoc().variro.schedules[0], "Late")),
       "No breaks or vacation until 16:45."},
      {"delete while soft", softDoc(), {}, deleteSchedule("e"), guard},
      {"delete while hard", hardDoc(), {}, deleteSchedule("s"), hard},
      {"delete while a hold runs", freeDoc(), heldEvening, deleteSchedule("e"),
       "No breaks or vacation until 16:45."},
  });
}

TEST(VariroingListTest, Refusals) {
  const std::string grow = "Work is blocked right now. It can only grow until that ends.";
  const std::string hard = "No breaks or vacation until 17:30.";
  // The schedule now blocks Work, but its running hold still keeps a copy of News.
  const Holds newsHeld{hold("s", "Work", {news()}, at(1, 9), at(1, 17))};
  // The windows here and in the two documents below miss 10:00, so the refusals come from the use
  // of the list and not from a block in force.
  AppData usedTwice = freeDoc();
  usedTwice.variro.schedules = {schedule("m", "Mornings", VariroMode::soft, "w", 360, 420),
                                schedule("e", "Evenings", VariroMode::soft, "w", 1200, 1260)};
  AppData usedThrice = usedTwice;
  usedThrice.variro.schedules.push_back(schedule("x", "Nights", VariroMode::hard, "w", 0, 60));
  // The schedule and the list are both called Work; the name in the expected message is the
  // schedule's.
  AppData usedOnce = freeDoc();
  usedOnce.variro.schedules = {schedule("s", "Work", VariroMode::soft, "w", 1200, 1260)};
  // Without schedules nothing uses News, so a delete gets past that check and reaches the one for
  // blocks in force.
  AppData heldOnly = freeDoc();
  heldOnly.variro.schedules.clear();
  // No schedule "gone" exists, so the held block itself is in force until 11:00 and names News.
  // `newsHeld` differs: its schedule still exists and now names Work.
  const Holds heldBlock{hold("gone", "Old", {news()}, at(1, 9), at(1, 11))};

  // The rows with `grows` set but something removed show that the caller's word is not enough, and
  // the row with a domain added but `grows` false shows that the domains and apps are not enough
  // either.
  expectRefusals({
      {"blank name", freeDoc(), {}, saveList(list("new", "\n \t "), true),
       "Give the list a name."},
      {"a domain removed", softDoc(), {}, saveList(edited(work(), {"a.com"}, work().macApps), true),
       grow},
      {"an app removed", softDoc(), {}, saveList(edited(work(), work().domains, {}), true), grow},
      {"growth the caller does not vouch for", softDoc(), {},
       saveList(edited(work(), {"a.com", "b.com", "c.com"}, work().macApps), false), grow},
      {"the stored name, not the new one", softDoc(), {},
       saveList([] {
         // Dropping a.com is what gets this refused; a new name alone would pass as growth. The
         // message must still say Work, not Focus.
         BlockList l = edited(work(), {"b.com"}, work().macApps);
         l.name = "Focus";
         return l;
       }(), true),
       grow},
      {"every list under deep work", withDeepWork(freeDoc()), {},
       saveList(edited(work(), {}, {}), true), grow},
      {"in force while hard", hardDoc(), {}, saveList(edited(work(), {}, {}), true), hard},
      {"held while hard", hardDoc(), newsHeld, saveList(edited(news(), {}, {}), true), hard},
      {"delete, used by two", usedTwice, {}, deleteList("w"), "Mornings and Evenings use this list."},
      {"delete, used by three", usedThrice, {}, deleteList("w"),
       "Mornings and Evenings and Nights use this list."},
      {"delete, used by one", usedOnce, {}, deleteList("w"), "Work uses this list."},
      {"delete, used and in force", softDoc(), {}, deleteList("w"), "Work uses this list."},
      {"delete under deep work", withDeepWork(heldOnly), {}, deleteList("n"),
       "News is blocked right now."},
      {"delete, a held block names it", heldOnly, heldBlock, deleteList("n"),
       "News is blocked right now."},
  });
}

// ---- Schedules ----

// A schedule as typed, nothing normalized.
BlockSchedule raw(const std::string& name, int start, int end, std::vector<int> weekdays,
                  VariroMode mode = VariroMode::soft, const std::string& listID = "w") {
  // Fills the fields one by one instead of using the constructor that normalizes them, so values
  // such as start 1500 reach the rule as given.
  BlockSchedule s;
  s.id = "new";
  s.name = name;
  s.mode = mode;
  s.listID = listID;
  s.start = start;
  s.end = end;
  s.weekdays = std::move(weekdays);
  // Differs from `kNow`, so a save that failed to restamp the schedule would show.
  s.modifiedAt = Date(5);
  return s;
}

BlockSchedule stamped(BlockSchedule s, Date stamp = kNow) {
  s.modifiedAt = stamp;
  return s;
}

TEST(VariroingScheduleTest, SaveCleansAndStoresNewSchedules) {
  struct Row {
    const char* name;
    BlockSchedule given;
    BlockSchedule stored;  // stamped `kNow` on saving
  };
  // Minutes wrap around the day of 1440: 1500 becomes 60 and -30 becomes 1410. Weekdays lose
  // repeats and values outside the week, and come out sorted. Leading blanks go before the cut, so
  // 40 of the 50 letters remain; in the last row the cut at 40 leaves a trailing space, which is
  // trimmed to give 39.
  const Row rows[] = {
      {"minutes and weekdays brought into range",
       raw("  Mornings\n\r\nearly ", 1500, -30, {2, 9, 2, 0}, VariroMode::hard, "n"),
       raw("Mornings early", 60, 1410, {2}, VariroMode::hard, "n")},
      {"15 minutes across midnight", raw("Late", 1430, 5, {1}), raw("Late", 1430, 5, {1})},
      {"a whole day", raw("All day", 600, 600, {7, 1}), raw("All day", 600, 600, {1, 7})},
      {"a long name cut", raw(std::string(10, ' ') + std::string(50, 'x'), 0, 60, {3}),
       raw(std::string(40, 'x'), 0, 60, {3})},
      {"spaces inside the name kept, cut end trimmed",
       raw(std::string(39, 'x') + "  y", 0, 60, {3}), raw(std::string(39, 'x'), 0, 60, {3})},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new schedule only adds blocking: it is stored even while a hard block runs.
    AppData data = hardDoc();
    // Copied before the save, so the comparison also proves that the existing schedules were left
    // alone.
    AppData want = data;
    want.variro.schedules.push_back(stamped(r.stored));
    EXPECT_EQ(Variroing::saveSchedule(r.given, data, {}, kNow, berlin()), stamped(r.stored));
    EXPECT_EQ(data, want);
  }
}

TEST(VariroingScheduleTest, ChangingAStoredSchedule) {
  // Nothing in force: the change takes the stored one's place, with a new stamp.
  AppData data = freeDoc();
  // Puts another schedule in front, so Evening is at index 1 and the test can see that a change
  // keeps its position.
  data.variro.schedules.insert(data.variro.schedules.begin(),
                               schedule("m", "Mornings", VariroMode::soft, "w", 360, 420));
  AppData want = data;
  BlockSchedule change = renamed(data.variro.schedules[1], "Late evening ");
  change.mode = VariroMode::hard;
  change.end = 1260;
  EXPECT_EQ(Variroing::saveSchedule(change, data, {}, kNow, berlin()).name, "Late evening");
  // `change` was passed by value and still ends in a space, so the expected record needs the
  // cleaned name.
  want.variro.schedules[1] = stamped(renamed(change, "Late evening"));
  EXPECT_EQ(data, want);

  // A break lifts the soft block, so the schedule may change.
  data = withBreak(softDoc());
  BlockSchedule shorter = data.variro.schedules[0];
  // Ends at 11:00 instead of 12:00, a loosening that is accepted only because the break lifts the
  // block.
  shorter.end = 660;
  Variroing::saveSchedule(shorter, data, {}, kNow, berlin());
  EXPECT_EQ(data.variro.schedules[0], stamped(shorter));

  // Only the stamp (or what cleaning removes) differs: the stored one is returned untouched,
  // even while a hard block runs.
  data = hardDoc();
  want = data;
  // The blank and the line break vanish in cleaning, which leaves at most the stamp different. The
  // rule then returns before the guard that would refuse a real change here.
  BlockSchedule same = renamed(stamped(data.variro.schedules[0], at(1, 9)), " Work\n");
  EXPECT_EQ(Variroing::saveSchedule(same, data, {}, kNow, berlin()), want.variro.schedules[0]);
  EXPECT_EQ(data, want);
}

TEST(VariroingScheduleTest, DeleteLeavesATombstone) {
  // Without the break the soft block at 10:00 would refuse the delete.
  AppData data = withBreak(softDoc());
  // An older tombstone for the same id must be overwritten with `kNow`, while the unrelated one
  // keeps its date.
  data.deleted["schedule:s"] = Date(1);
  data.deleted["task:t"] = Date(2);
  Variroing::deleteSchedule("s", data, {}, kNow, berlin());
  ASSERT_EQ(data.variro.schedules.size(), 1u);
  EXPECT_EQ(data.variro.schedules[0].id, "e");
  EXPECT_EQ(data.deleted, (TombstoneMap{{"schedule:s", kNow}, {"task:t", Date(2)}}));

  // An id that is not there: nothing changes and nothing is refused, even while hard.
  data = hardDoc();
  AppData want = data;
  Variroing::deleteSchedule("zz", data, {}, kNow, berlin());
  EXPECT_EQ(data, want);
}

// ---- Lists ----

TEST(VariroingListTest, SaveCleansDomainsAndApps) {
  // One entry may hold several domains, split at spaces, commas, semicolons or tabs. A.COM and the
  // second b.org are repeats, the address is reduced to c.net, and "nonsense" and the empty entry
  // give nothing. Of the apps, the one without an identifier and the second com.a are dropped.
  BlockList given = list("new", "  Reading\n list ",
                         {"a.com b.org, A.COM", "https://www.c.net/path?q=1", "nonsense", "",
                          "b.org;d.io\te.dev"},
                         {MacApp{"", "Nameless"}, MacApp{"com.a", "A"}, MacApp{"com.b", "B"},
                          MacApp{"com.a", "A again"}});
  given.phone = PhoneChoice{2, 1, 0};
  given.modifiedAt = Date(7);
  BlockList expected = list("new", "Reading  list", {"a.com", "b.org", "c.net", "d.io", "e.dev"},
                            {MacApp{"com.a", "A"}, MacApp{"com.b", "B"}});
  expected.phone = PhoneChoice{2, 1, 0};
  expected.modifiedAt = kNow;

  // A new list is added even while a hard block runs.
  AppData data = hardDoc();
  AppData want = data;
  want.variro.lists.push_back(expected);
  // `grows` is false, yet the save passes: for a new id the flag is not consulted.
  EXPECT_EQ(Variroing::saveList(given, false, data, {}, kNow, berlin()), expected);
  EXPECT_EQ(data, want);

  // An empty list is fine.
  data = freeDoc();
  EXPECT_TRUE(Variroing::saveList(list("e", "Empty"), false, data, {}, kNow, berlin()).isEmpty());
  EXPECT_EQ(data.variro.lists.size(), 3u);
}

TEST(VariroingListTest, ChangesThatAreStored) {
  struct Row {
    const char* name;
    AppData data;
    Holds holds;
    BlockList change;
    bool grows;
  };
  // Reorders the domains, adds one domain and one app, and renames X. It still counts as growth
  // because each stored domain and app identifier is present.
  BlockList grown = edited(work(), {"b.com", "c.com", "a.com"}, {MacApp{"com.y", "Y"},
                                                                 MacApp{"com.x", "X renamed"}});
  BlockList renamedWork = work();
  renamedWork.name = "Focus";
  // Loses b.com and the app, so it can be stored only while Work is not in force.
  BlockList shrunk = edited(work(), {"a.com"}, {});
  // Ends exactly at `kNow`, the first moment at which a hold no longer counts.
  const Holds ended{hold("s", "Work", {news()}, at(1, 8), kNow)};
  const Row rows[] = {
      {"growth while soft", softDoc(), {}, grown, true},
      {"growth while hard", hardDoc(), {}, grown, true},
      {"renaming is growth", hardDoc(), {}, renamedWork, true},
      {"anything when nothing is in force", freeDoc(), {}, shrunk, false},
      {"anything during a break", withBreak(softDoc()), {}, shrunk, false},
      {"a list no block names while hard", hardDoc(), {}, edited(news(), {}, {}), false},
      {"a list an ended hold kept", hardDoc(), ended, edited(news(), {}, {}), false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    AppData data = r.data;
    BlockList stored = Variroing::saveList(r.change, r.grows, data, r.holds, kNow, berlin());
    EXPECT_EQ(stored.id, r.change.id);
    // The rows give their domains already in clean form, so they must come back unchanged and in
    // the same order.
    EXPECT_EQ(stored.domains, r.change.domains);
    EXPECT_EQ(stored.modifiedAt, kNow);
    AppData want = r.data;
    for (BlockList& l : want.variro.lists) {
      // The expected document is the old one with only this list replaced, at its old position.
      if (l.id == r.change.id) l = stored;
    }
    EXPECT_EQ(data, want);
  }
}

TEST(VariroingListTest, ASaveThatChangesNothingKeepsTheStamp) {
  AppData data = hardDoc();
  data.variro.lists[0].phone = PhoneChoice{1, 1, 1};
  AppData want = data;
  BlockList same = data.variro.lists[0];
  // Each edit below is undone by cleaning: the blanks are trimmed, the domains become a.com and
  // b.com, and the repeated com.x is dropped. With `grows` false under a hard block, the save
  // would be refused if the comparison with the stored list did not come first.
  same.name = " Work ";
  same.domains = {"A.com", "www.b.com"};
  same.macApps.push_back(MacApp{"com.x", "X twice"});
  same.modifiedAt = at(1, 9);
  EXPECT_EQ(Variroing::saveList(same, false, data, {}, kNow, berlin()), want.variro.lists[0]);
  EXPECT_EQ(data, want);

  // The phone's choice is part of the list: a different count is a change.
  same.phone = PhoneChoice{1, 1, 0};
  expectRefusals({{"a phone pick fewer", data, {}, saveList(same, false),
                   "No breaks or vacation until 17:30."}});
}

TEST(VariroingListTest, DeleteLeavesATombstone) {
  // News is held by a running hold, but the hold's schedule now blocks Work, so no block in
  // force names News: it may go; the hold keeps blocking its own copy.
  AppData data = hardDoc();
  // While Evening is there, the delete would be refused because a schedule uses News.
  data.variro.schedules.pop_back();  // the Evening schedule used News
  Holds newsHeld{hold("s", "Work", {news()}, at(1, 9), at(1, 17))};
  Variroing::deleteList("n", data, newsHeld, kNow, berlin());
  ASSERT_EQ(data.variro.lists.size(), 1u);
  EXPECT_EQ(data.variro.lists[0].id, "w");
  EXPECT_EQ(data.deleted, (TombstoneMap{{"blocklist:n", kNow}}));

  // An id that is not there: nothing changes.
  AppData want = data;
  // The list is already gone, so this second call returns early and the tombstone stays as it is.
  Variroing::deleteList("n", data, newsHeld, kNow, berlin());
  EXPECT_EQ(data, want);
}

}  // namespace
}  // namespace kova
