#include "core/shieldhelper/daemon_checks.h"

#include <gtest/gtest.h>

#include "core/shieldhelper/helper_install.h"
#include "core/variro/block_list_test_support.h"

namespace kova {
namespace {

using testing::list;

using Texts = std::vector<std::string>;

const Date kNow(820000000);  // 2026-12-26 16:26:40 UTC

BlockSchedule schedule(std::string id, std::string listID) {
  BlockSchedule s;
  s.id = std::move(id);
  s.name = "Work";
  s.mode = VariroMode::hard;
  s.listID = std::move(listID);
  s.start = 540;
  s.end = 1020;
  s.weekdays = {2, 3, 4, 5, 6};
  s.modifiedAt = Date(777);
  return s;
}

VariroInput inputWithLists(std::vector<BlockList> lists) {
  VariroInput in;
  in.variro.lists = std::move(lists);
  return in;
}

Texts ids(const VariroInput& in) {
  Texts out;
  for (const auto& l : in.variro.lists) out.push_back(l.id);
  return out;
}

TEST(SanitizeTest, LooksAtTheFirstFiftyListsEvenWhenSomeAreSkipped) {
  std::vector<BlockList> lists;
  lists.push_back(list("\u0007"));  // empty after cleaning: skipped, still looked at
  lists.push_back(list("l1"));
  lists.push_back(list("l1"));  // repeat: skipped
  for (int i = 3; i < 60; ++i) lists.push_back(list("l" + std::to_string(i)));
  VariroInput out = VariroDaemon::sanitize(inputWithLists(lists), kNow);
  ASSERT_EQ(out.variro.lists.size(), 48u);
  EXPECT_EQ(out.variro.lists.front().id, "l1");
  EXPECT_EQ(out.variro.lists.back().id, "l49");
}

TEST(SanitizeTest, IdentifiersLoseControlsThenAreCutAndDeduplicated) {
  std::string longID;
  for (int i = 0; i < 100; ++i) longID += "\u00e9";  // two bytes each
  std::string cut;
  for (int i = 0; i < 64; ++i) cut += "\u00e9";
  VariroInput out = VariroDaemon::sanitize(
      inputWithLists({list("a\u0007b"), list("ab"), list("a\u200bb\n"), list(longID), list(" x "), list("")}), kNow);
  // "ab" and "a<ZWSP>b<LF>" clean to the id of the first list; blanks are kept.
  EXPECT_EQ(ids(out), (Texts{"ab", cut, " x "}));

  // 64 controls, then real characters: cleaning comes before cutting.
  std::string controls(64, '\x01');
  out = VariroDaemon::sanitize(inputWithLists({list(controls + "keep")}), kNow);
  EXPECT_EQ(ids(out), (Texts{"keep"}));
}

TEST(SanitizeTest, DomainLimits) {
  struct Case {
    const char* what;
    Texts domains;
    std::size_t kept;
    std::string first, last;
  };
  Texts distinct250, lastHundredValid, valid799, valid800, repeats, repeatBeforeTheCap;
  for (int i = 0; i < 250; ++i) distinct250.push_back("site" + std::to_string(i) + ".test");
  // A repeat among the first 200 valid entries leaves room for the 201st.
  for (int i = 0; i < 250; ++i) {
    repeatBeforeTheCap.push_back("site" + std::to_string(i) + ".test");
    if (i == 98) repeatBeforeTheCap.push_back("WWW.site0.test");
  }
  for (int i = 0; i < 800; ++i) lastHundredValid.push_back("nodot" + std::to_string(i));
  for (int i = 0; i < 100; ++i) lastHundredValid.push_back("late" + std::to_string(i) + ".test");
  valid799 = Texts(799, "bad");
  valid799.push_back("edge.test");
  valid800 = Texts(800, "bad");
  valid800.push_back("beyond.test");
  for (int i = 0; i < 300; ++i) repeats.push_back(i % 2 ? "https://WWW.Same.test/x" : "same.test");
  repeats.push_back("other.test");
  const Case cases[] = {
      {"250 distinct valid domains keep the first 200", distinct250, 200, "site0.test", "site199.test"},
      {"only entries past the 800th are valid", lastHundredValid, 0, "", ""},
      {"the 800th entry is looked at", valid799, 1, "edge.test", "edge.test"},
      {"the 801st entry is not", valid800, 0, "", ""},
      {"repeats after normalizing count once", repeats, 2, "same.test", "other.test"},
      {"a repeat does not count towards the 200", repeatBeforeTheCap, 200, "site0.test", "site199.test"},
  };
  for (const auto& c : cases) {
    VariroInput out = VariroDaemon::sanitize(inputWithLists({list("l", c.domains)}), kNow);
    const auto& kept = out.variro.lists.at(0).domains;
    ASSERT_EQ(kept.size(), c.kept) << c.what;
    if (c.kept) {
      EXPECT_EQ(kept.front(), c.first) << c.what;
      EXPECT_EQ(kept.back(), c.last) << c.what;
    }
  }
}

TEST(SanitizeTest, AppLimits) {
  std::string id155(155, 'a');
  std::string id156(156, 'a');
  std::vector<MacApp> apps = {
      {id155, "Long"},
      {id156, "Too long"},
      {"com.example.has space", "Space"},
      {"", "Empty"},
      {"com.Example.Game_2-x", "\tGame\nTwo "},
      {"com.Example.Game_2-x", "Same id, other name"},
      {"com.example.game_2-x", "Other case is another id"},
      {"com.\u00e9xample", "Accent"},
  };
  VariroInput out = VariroDaemon::sanitize(inputWithLists({list("l", {}, apps)}), kNow);
  EXPECT_EQ(out.variro.lists.at(0).macApps,
            (std::vector<MacApp>{{id155, "Long"}, {"com.Example.Game_2-x", "Game Two"},
                                 {"com.example.game_2-x", "Other case is another id"}}));

  std::vector<MacApp> many;
  for (int i = 0; i < 399; ++i) many.push_back({"", "bad"});
  many.push_back({"edge.app", "Edge"});
  many.push_back({"beyond.app", "Beyond"});
  out = VariroDaemon::sanitize(inputWithLists({list("l", {}, many)}), kNow);
  EXPECT_EQ(out.variro.lists.at(0).macApps, (std::vector<MacApp>{{"edge.app", "Edge"}}));

  many.clear();
  for (int i = 0; i < 150; ++i) many.push_back({"app" + std::to_string(i), "A"});
  out = VariroDaemon::sanitize(inputWithLists({list("l", {}, many)}), kNow);
  ASSERT_EQ(out.variro.lists.at(0).macApps.size(), 100u);
  EXPECT_EQ(out.variro.lists.at(0).macApps.back().bundleID, "app99");
}

// A list that cleaning keeps as it stands (the helper's own kept lists, sent back at every pass)
// comes out sharing the input's domains and apps; one thing to clean in it and it is cleaned
// as ever.
TEST(SanitizeTest, WhatCleaningKeepsAsItStandsIsSharedNotMadeAgain) {
  Texts twoHundred;
  for (int i = 0; i < 200; ++i) twoHundred.push_back("site" + std::to_string(i) + ".test");
  Texts twoHundredAndOne = twoHundred;
  twoHundredAndOne.push_back("late.test");
  struct DomainCase {
    const char* what;
    Texts domains;
    Texts kept;
    bool shared;
  };
  const DomainCase domainCases[] = {
      {"bare names", {"b.test", "a.test"}, {"b.test", "a.test"}, true},
      {"the most kept", twoHundred, twoHundred, true},
      {"one more than kept", twoHundredAndOne, twoHundred, false},
      {"a repeat", {"a.test", "b.test", "a.test"}, {"a.test", "b.test"}, false},
      {"a repeat once lower-cased", {"a.test", "A.test"}, {"a.test"}, false},
      {"a www. name", {"www.a.test", "b.test"}, {"a.test", "b.test"}, false},
      {"an unusable name", {"a.test", "nodot"}, {"a.test"}, false},
  };
  for (const auto& c : domainCases) {
    VariroInput in = inputWithLists({list("l", c.domains)});
    VariroInput out = VariroDaemon::sanitize(in, kNow);
    const BlockList& kept = out.variro.lists.at(0);
    EXPECT_EQ(kept.domains, c.kept) << c.what;
    EXPECT_EQ(kept.domains.shares(in.variro.lists[0].domains), c.shared) << c.what;
  }

  struct AppCase {
    const char* what;
    std::vector<MacApp> apps;
    std::vector<MacApp> kept;
    bool shared;
  };
  std::vector<MacApp> hundred, hundredAndOne;
  for (int i = 0; i < 100; ++i) hundred.push_back({"com.example.app" + std::to_string(i), "App"});
  hundredAndOne = hundred;
  hundredAndOne.push_back({"com.example.late", "Late"});
  const AppCase appCases[] = {
      {"clean apps", {{"com.b", "B"}, {"com.a", "\u00c9t\u00e9"}}, {{"com.b", "B"}, {"com.a", "\u00c9t\u00e9"}}, true},
      {"the most kept", hundred, hundred, true},
      {"one more than kept", hundredAndOne, hundred, false},
      {"a name to trim", {{"com.a", "A "}}, {{"com.a", "A"}}, false},
      {"a name with a line break", {{"com.a", "Two\nlines"}}, {{"com.a", "Two lines"}}, false},
      {"an identifier twice", {{"com.a", "A"}, {"com.a", "Again"}}, {{"com.a", "A"}}, false},
      {"no identifier", {{"", "None"}, {"com.a", "A"}}, {{"com.a", "A"}}, false},
  };
  for (const auto& c : appCases) {
    VariroInput in = inputWithLists({list("l", {}, c.apps)});
    VariroInput out = VariroDaemon::sanitize(in, kNow);
    const BlockList& kept = out.variro.lists.at(0);
    EXPECT_EQ(kept.macApps, c.kept) << c.what;
    EXPECT_EQ(kept.macApps.shares(in.variro.lists[0].macApps), c.shared) << c.what;
  }
}

TEST(SanitizeTest, ListFields) {
  BlockList l = list("l1", {"A.test"});
  l.name = "\tWork\nmode ";
  l.modifiedAt = Date(12345.5);
  l.phone = PhoneChoice{1, 2, 3};
  VariroInput out = VariroDaemon::sanitize(inputWithLists({l}), kNow);
  const BlockList& kept = out.variro.lists.at(0);
  EXPECT_EQ(kept.name, "Work mode");
  EXPECT_EQ(kept.domains, (Texts{"a.test"}));
  EXPECT_FALSE(kept.phone);
  EXPECT_EQ(kept.modifiedAt, Date(12345.5));
}

TEST(SanitizeTest, CleanedText) {
  struct Case {
    std::string in, out;
  };
  std::string eighty(80, 'x');
  std::string accented;  // e + combining acute: one character of three bytes
  for (int i = 0; i < 85; ++i) accented += "e\u0301";
  std::string accented80;
  for (int i = 0; i < 80; ++i) accented80 += "e\u0301";
  const Case cases[] = {
      {"\tWork\nmode ", "Work mode"},
      {"a\r\nb", "a  b"},
      {"a\u2028b\u0085c\u000bd", "a b c d"},
      {"zero\u200bwidth", "zero width"},
      {"\u00a0\u3000 padded \u2003", "padded"},
      {eighty + "yz", eighty},
      {accented, accented80},
      {"\x01\x02", ""},
  };
  for (const auto& c : cases) {
    BlockList l = list("l1");
    l.name = c.in;
    EXPECT_EQ(VariroDaemon::sanitize(inputWithLists({l}), kNow).variro.lists.at(0).name, c.out) << c.in;
  }
}

TEST(SanitizeTest, Schedules) {
  VariroInput in = inputWithLists({list("l1")});
  BlockSchedule wrapped = schedule("s1", "l1");
  wrapped.start = -30;
  wrapped.end = 1470;
  wrapped.weekdays = {0, 3, 3, 8, 1};
  wrapped.name = "Deep\tfocus\n";
  BlockSchedule noList = schedule("s2", "\u0007");
  BlockSchedule repeat = schedule("s1\u200b", "l1");
  BlockSchedule unknownList = schedule("s3", "nowhere");
  unknownList.mode = VariroMode::soft;
  unknownList.start = 1500;
  unknownList.end = -1440;
  in.variro.schedules = {wrapped, noList, repeat, unknownList};
  VariroInput out = VariroDaemon::sanitize(in, kNow);
  ASSERT_EQ(out.variro.schedules.size(), 2u);
  const BlockSchedule& a = out.variro.schedules[0];
  EXPECT_EQ(a.id, "s1");
  EXPECT_EQ(a.name, "Deep focus");  // a tab is a control character too
  EXPECT_EQ(a.mode, VariroMode::hard);
  EXPECT_EQ(a.start, 1410);
  EXPECT_EQ(a.end, 30);
  EXPECT_EQ(a.weekdays, (std::vector<int>{1, 3}));
  EXPECT_EQ(a.modifiedAt, Date(777));
  const BlockSchedule& b = out.variro.schedules[1];
  EXPECT_EQ(b.listID, "nowhere");
  EXPECT_EQ(b.mode, VariroMode::soft);
  EXPECT_EQ(b.start, 60);
  EXPECT_EQ(b.end, 0);

  std::vector<BlockSchedule> many;
  for (int i = 0; i < 101; ++i) many.push_back(schedule("s" + std::to_string(i), "l1"));
  in.variro.schedules = many;
  out = VariroDaemon::sanitize(in, kNow);
  ASSERT_EQ(out.variro.schedules.size(), 100u);
  EXPECT_EQ(out.variro.schedules.back().id, "s99");
}

TEST(SanitizeTest, BreakVacationHoldsAndDeepWork) {
  VariroInput in = inputWithLists({list("l1")});
  in.variro.currentBreak = VariroBreak{Date(1), Date(2)};
  in.variro.vacation = VariroVacation{kNow, kNow + 86400 * 400};
  in.holds = {VariroHold{"s1", "Sent by the app", {list("l9")}, kNow, kNow + 3600}};
  in.deepWork = DeepWork{"  Essay\n", kNow + 20 * 3600};
  VariroInput out = VariroDaemon::sanitize(in, kNow);
  EXPECT_EQ(out.variro.currentBreak, in.variro.currentBreak);
  EXPECT_EQ(out.variro.vacation, in.variro.vacation);
  EXPECT_TRUE(out.holds.empty());
  EXPECT_EQ(out.deepWork, (DeepWork{"Essay", kNow + 43200}));

  struct Case {
    double until;
    std::optional<DeepWork> expected;
  };
  const Case cases[] = {
      {-1, std::nullopt},
      {0, std::nullopt},
      {0.25, DeepWork{"T", kNow + 0.25}},
      {43200, DeepWork{"T", kNow + 43200}},
      {43201, DeepWork{"T", kNow + 43200}},
  };
  for (const auto& c : cases) {
    in.deepWork = DeepWork{"T", kNow + c.until};
    EXPECT_EQ(VariroDaemon::sanitize(in, kNow).deepWork, c.expected) << c.until;
  }
  std::string longTitle(250, 'w');
  in.deepWork = DeepWork{longTitle, kNow + 60};
  EXPECT_EQ(VariroDaemon::sanitize(in, kNow).deepWork->title, std::string(200, 'w'));
}

TEST(SanitizeTest, DefaultListsAreNotAddedBack) {
  VariroInput in = inputWithLists({});
  EXPECT_TRUE(VariroDaemon::sanitize(in, kNow).variro.lists.empty());
}

TEST(DaemonChecksTest, IsBundleID) {
  struct Case {
    std::string text;
    bool ok;
  };
  const Case cases[] = {
      {"com.example.App", true}, {"a", true}, {std::string(155, 'Z'), true}, {std::string(156, 'Z'), false},
      {"", false}, {"com.example app", false}, {"com/example", false}, {"com.example\n", false},
      {"com.ex_ample-1.2", true}, {"com.\u00e9xample", false}, {"com.example;rm", false},
  };
  for (const auto& c : cases) EXPECT_EQ(VariroDaemon::isBundleID(c.text), c.ok) << c.text;
}

TEST(DaemonChecksTest, BundlePath) {
  struct Case {
    std::string path;
    std::optional<std::string> bundle;
  };
  const Case cases[] = {
      {"/Applications/Game.app/Contents/MacOS/Game", "/Applications/Game.app"},
      {"/Applications/My Game.app/Contents/MacOS/run me", "/Applications/My Game.app"},
      {"/usr/bin/python3", std::nullopt},
      {"/Applications/Game.app/Contents/Resources/helper", std::nullopt},
      {"/Applications/Game.app/Contents/MacOS/sub/tool", std::nullopt},
      {"/Applications/Game.app/Contents/Frameworks/X.app/Contents/MacOS/X", std::nullopt},
      {"/Applications/Game.APP/Contents/MacOS/Game", std::nullopt},
      {"/Applications/Game.app/contents/MacOS/Game", std::nullopt},
      {"Game.app/Contents/MacOS/Game", "Game.app"},
      {"/A.app/Contents/MacOS/", "/A.app"},
  };
  for (const auto& c : cases) EXPECT_EQ(VariroDaemon::bundlePath(c.path), c.bundle) << c.path;
}

TEST(DaemonChecksTest, MayClose) {
  const std::string app = VariroHelper::appIdentifier();
  const std::string helper = VariroHelper::label();
  struct Case {
    std::string path, id;
    bool ok;
  };
  const Case cases[] = {
      {"/Applications/Game.app", "com.example.game", true},
      {"/Users/me/Applications/Game.app", "com.example.game", true},
      {"/System/Library/CoreServices/Finder.app", "com.example.game", false},
      {"/System/iOSSupport/Apps/X.app", "com.example.game", false},
      {"/usr/local/X.app", "com.example.game", false},
      {"/Library/Apple/System/X.app", "com.example.game", false},
      {"/sbin/X.app", "com.example.game", false},
      {"/bin/X.app", "com.example.game", false},
      {"/Systems/Library/X.app", "com.example.game", true},
      {"/usrlocal/X.app", "com.example.game", true},
      {"/Library/Application Support/X.app", "com.example.game", true},
      {"Applications/Game.app", "com.example.game", false},
      {"", "com.example.game", false},
      {"/Applications/Kova.app", app, false},
      {"/Library/PrivilegedHelperTools/x.app", helper, false},
      {"/Applications/Kova.app", app + ".other", true},
  };
  for (const auto& c : cases) EXPECT_EQ(VariroDaemon::mayClose(c.path, c.id), c.ok) << c.path << " " << c.id;
}

TEST(DaemonChecksTest, RemovalRefusal) {
  Calendar berlin = *Calendar::named("Europe/Berlin");
  const Date now = *parseISO8601("2026-12-17T08:00:00Z");  // 9:00 in Berlin
  VariroDaemon::Clock clock{now, 1000, "boot"};
  auto keptWith = [&](std::vector<std::pair<double, double>> spans) {
    VariroDaemon::Kept k;
    int n = 0;
    for (auto [start, until] : spans) {
      k.input.holds.push_back(VariroHold{"s" + std::to_string(n++), "Hold", {}, now + start, now + until});
    }
    return k;
  };
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> holds;
    std::optional<std::string> refusal;
  };
  const Case cases[] = {
      {"no holds", {}, std::nullopt},
      {"ends in 10 s", {{-600, 10}}, "A hard block runs until 9:00. The helper can be removed after it."},
      {"ended a second ago", {{-600, -1}}, std::nullopt},
      {"ends right now", {{-600, 0}}, std::nullopt},
      {"the later of two is named", {{-600, 3600 * 12.5}, {-60, 65 * 60}},
       "A hard block runs until 21:30. The helper can be removed after it."},
      {"a later day shows the time only", {{-60, 86400 + 5 * 60}},
       "A hard block runs until 9:05. The helper can be removed after it."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VariroDaemon::removalRefusal(keptWith(c.holds), clock, berlin), c.refusal) << c.what;
  }
}

}  // namespace
}  // namespace kova
