/*
 * Sorts short lists of tiles and workout sessions and compares the resulting order of their ids.
 * The ids take no part in the sorting, so they show both where each element went and whether equal
 * elements kept their order. The number read from a headline is also checked by itself, since the
 * headline order rests on it.
 */
#include "core/progress/board_order.h"

#include <gtest/gtest.h>

namespace kova {
namespace {

using ProgressBoard::headlineNumber;
using ProgressBoard::sortByHeadline;
using ProgressBoard::sortByScore;
using ProgressBoard::sortByStart;

// Sets the fields the sorts read, plus the id that names the tile in the expectations; the others
// keep their defaults.
Metric tile(std::string id, std::string name, double score, std::string headline = "") {
  Metric m;
  m.id = std::move(id);
  m.name = std::move(name);
  m.score = score;
  m.headline = std::move(headline);
  return m;
}

std::vector<std::string> ids(const std::vector<Metric>& metrics) {
  std::vector<std::string> out;
  for (const Metric& m : metrics) out.push_back(m.id);
  return out;
}

TEST(BoardOrderTest, ScoreOrderIsLargerFirstThenName) {
  std::vector<Metric> metrics{tile("b", "B", 5), tile("c", "C", 12), tile("a", "A", 5)};
  sortByScore(metrics);
  EXPECT_EQ(ids(metrics), (std::vector<std::string>{"c", "a", "b"}));
}

TEST(BoardOrderTest, NamesCompareByCodePointOfTheirCanonicalForm) {
  // Upper case before lower case; "é" typed as e + U+0301 sorts as U+00E9, after "f"; equal
  // names and scores keep their order.
  std::vector<Metric> metrics{tile("decomposed", "e\u0301", 1), tile("f", "f", 1),
                              tile("lower", "a", 1), tile("upper", "B", 1),
                              tile("composed", "\u00E9", 1)};
  // Composition decides the place of the decomposed "é": as typed it begins with byte 0x65 and
  // would come before "f" (0x66), but its composed form begins with 0xC3 and comes after.
  sortByScore(metrics);
  EXPECT_EQ(ids(metrics),
            (std::vector<std::string>{"upper", "lower", "f", "decomposed", "composed"}));
}

TEST(BoardOrderTest, HeadlineNumbersReadWholeAfterDroppingHours) {
  struct Case {
    const char* headline;
    double number;
  };
  // Only a space followed by "h" is dropped, each time it occurs: "2 h h" becomes "2", but "3.5h"
  // stays as it is and does not read as a whole. " 3.5 h" fails on the leading space that remains,
  // and "nan" does read but counts as 0.
  const Case cases[] = {
      {"3.5 h", 3.5}, {"12.0 h", 12}, {"\u2013", 0},    {"1,200 kcal", 0}, {" 3.5 h", 0},
      {"3.5h", 0},    {"2 h h", 2},   {"1e3 h", 1000}, {"", 0},           {"nan h", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(headlineNumber(tile("x", "x", 0, c.headline)), c.number) << c.headline;
  }
}

TEST(BoardOrderTest, HeadlineOrderIsLargerFirstThenName) {
  std::vector<Metric> metrics{tile("dash", "A", 0, "\u2013"), tile("small", "Z", 0, "3.5 h"),
                              tile("big", "Y", 0, "12.0 h"), tile("kcal", "0", 0, "1,200 kcal"),
                              tile("tie", "M", 0, "3.5 h")};
  // The keys are 12, 3.5, 3.5, 0 and 0. "1,200 kcal" does not read, so it ties with the dash at 0
  // instead of leading the list, and the name "0" then puts it before "A".
  sortByHeadline(metrics);
  EXPECT_EQ(ids(metrics), (std::vector<std::string>{"big", "tie", "small", "kcal", "dash"}));
}

TEST(BoardOrderTest, StartOrderIsEarlierFirstAndStable) {
  auto session = [](std::string id, double at) {
    WorkoutSession s;
    s.id = std::move(id);
    s.startedAt = Date(at);
    return s;
  };
  // "first" and "second" start at the same moment, so only a stable sort is sure to keep them in
  // this order.
  std::vector<WorkoutSession> sessions{session("late", 30), session("first", 10),
                                       session("second", 10), session("mid", 20)};
  sortByStart(sessions);
  std::vector<std::string> order;
  for (const WorkoutSession& s : sessions) order.push_back(s.id);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "mid", "late"}));
}

}  // namespace
}  // namespace kova
