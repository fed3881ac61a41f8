/*
 * Pins down the meal and favourite rules through their public functions: text clean-up, the order
 * of the checks, in-place changes, tombstones, the favourite limit and the reading helpers. Edits
 * run on a fixture with one document, a fixed `now` and counted ids, so a test can name the exact
 * id, day and stamp it expects. Refused edits go through `refusal`, which compares the document
 * before and after and hands back the message to check. The totals test builds its document by
 * hand instead, because it needs stored values that the edit functions would refuse or not
 * produce.
 */
#include "core/daily/nutrition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/daily/daily_test_support.h"

namespace kova {
namespace {

using testing::at;
using testing::berlin;
using testing::countedID;

TEST(CleanTextTest, LineBreaksBecomeOneSpaceAndEndsAreTrimmed) {
  struct Case {
    const char* in;
    std::size_t limit;
    const char* out;
  };
  // A blank inside a piece is kept and the joining space is added to it: "Oat\n\n meal" splits
  // into "Oat", an empty piece that is dropped, and " meal", so the result has two spaces. The
  // limit applies after the joining and trimming, and a second trim follows the cut.
  const Case cases[] = {
      {"Oat\n\n meal", 80, "Oat  meal"},          // the break becomes a space, the space stays
      {"  two   spaces  ", 80, "two   spaces"},   // inner runs of spaces stay
      {" \n \r\n  ", 80, ""},
      {"a\r\nb", 80, "a b"},                      // CR LF is one break
      {"a\rb\vc\fd\u0085e\u2028f\u2029g", 80, "a b c d e f g"},
      {"\tTab\t", 80, "Tab"},
      {"\u00a0wide\u3000", 80, "wide"},           // space separators count as blanks
      {"abcdef", 3, "abc"},
      {"ab cdef", 3, "ab"},                       // a cut that ends in a space drops it
      {"abc", 0, ""},
      {"", 10, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Nutrition::cleanText(c.in, c.limit), c.out) << c.in;
}

TEST(CleanTextTest, TheLimitCountsUserPerceivedCharacters) {
  // "é" as e + U+0301, a flag, and an emoji with a skin tone: one character each.
  const std::string text = "e\u0301\U0001F1E9\U0001F1EA\U0001F44D\U0001F3FDx";
  // The text has four characters but eight code points, so a limit that counted code points or
  // bytes would cut inside the flag or lose the skin tone. With 3 only the final "x" goes.
  EXPECT_EQ(Nutrition::cleanText(text, 3), "e\u0301\U0001F1E9\U0001F1EA\U0001F44D\U0001F3FD");
  EXPECT_EQ(Nutrition::cleanText(text, 1), "e\u0301");
  // A name of 85 characters keeps 80; when the 80th is a space, 79.
  std::string long85 = std::string(79, 'a') + " " + std::string(5, 'b');
  // The cut keeps 79 letters and the space; the trim after the cut then takes the space.
  EXPECT_EQ(Nutrition::cleanText(long85, 80), std::string(79, 'a'));
  EXPECT_EQ(Nutrition::cleanText(std::string(85, 'a'), 80), std::string(80, 'a'));
}

class NutritionTest : public ::testing::Test {
 protected:
  // Favourites and meals draw from the same count, so the expected number depends on the order in
  // which a test creates its records: the first gets `countedID(1)`, whichever kind it is.
  testing::CountingIDs ids;
  const Date now = at(2026, 3, 7, 12, 0);
  AppData data;

  // Logs with fixed macros of 30, 40 and 20 g and an empty note. The update test repeats these
  // numbers to build a change that changes nothing, so altering them here breaks it.
  Meal log(std::string name, int64_t kcal = 500, std::optional<Date> when = std::nullopt) {
    return Nutrition::logMeal(name, "", kcal, 30, 40, 20, when, data, now, berlin());
  }
  // The refusal's message; the document must be left exactly as it was.
  std::string refusal(const std::function<void()>& operation) {
    // The copy is taken on entry, so a test may first damage `data` by hand; only what the
    // operation itself changes counts. The operation has to work on the fixture's `data`, or the
    // comparison proves nothing.
    const AppData before = data;
    try {
      operation();
    } catch (const Nutrition::Refusal& r) {
      EXPECT_EQ(data, before) << r.message();
      return r.message();
    }
    // Reached when the operation returns normally. The failure is not fatal and the empty string
    // is returned, so the caller's comparison with the expected message fails as well. An
    // exception of another type is not caught here and fails the test through the framework.
    ADD_FAILURE() << "no refusal";
    return "";
  }
};

TEST_F(NutritionTest, LoggingCleansTheTextsAndKeysTheMealByItsTime) {
  Meal m = Nutrition::logMeal(" Oat\n\n meal ", std::string(90, 'n'), 420, 12, 60, 9,
                              at(2026, 3, 6, 23, 30), data, now, berlin());
  // The time is 23:30 on the evening before `now`, so a day key taken from `now` instead of the
  // meal's time would give the 7th and fail below.
  EXPECT_EQ(m.id, countedID(1));
  EXPECT_EQ(m.name, "Oat  meal");
  EXPECT_EQ(m.note, std::string(80, 'n'));
  EXPECT_EQ(m.day, "2026-03-06");
  EXPECT_EQ(m.at, at(2026, 3, 6, 23, 30));
  EXPECT_EQ(m.modifiedAt, now);
  ASSERT_EQ(data.meals.size(), 1u);
  EXPECT_EQ(data.meals[0], m);
  // Without a time the meal is at now.
  EXPECT_EQ(log("Soup").at, now);
  EXPECT_EQ(data.meals[1].day, "2026-03-07");
}

TEST_F(NutritionTest, MealChecksRefuseInTheirOrder) {
  struct Case {
    const char* name;
    int64_t kcal, protein, carbs, fat;
    double offset;  // seconds from now
    const char* message;
  };
  // Most of the early rows break several rules at once, and the expected message shows which check
  // comes first. The first row has a blank name, -1 kcal, 501 g of protein and a time 400 s ahead,
  // yet only the name is reported; the next row mends the name and the calories are reported. The
  // last two rows lie one second outside the time window.
  const Case cases[] = {
      {" \n ", -1, 501, 0, 0, 400, "A meal needs a name."},
      {"x", -1, 501, 0, 0, 400, "A meal has between 0 and 5000 kcal."},
      {"x", 5001, 0, 0, 0, 0, "A meal has between 0 and 5000 kcal."},
      {"x", 0, 501, 0, 0, 400, "Protein, carbs and fat are between 0 and 500 g each."},
      {"x", 0, 0, -1, 0, 0, "Protein, carbs and fat are between 0 and 500 g each."},
      {"x", 0, 0, 0, 501, 0, "Protein, carbs and fat are between 0 and 500 g each."},
      {"x", 5000, 500, 500, 500, 301, "That time has not come yet."},
      {"x", 0, 0, 0, 0, -5'184'001, "That is more than 60 days back."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusal([&] {
                Nutrition::logMeal(c.name, "", c.kcal, c.protein, c.carbs, c.fat, now + c.offset,
                                   data, now, berlin());
              }),
              c.message)
        << c.name << " " << c.kcal << " " << c.offset;
  }
  // A time that is not a number lies in no window.
  EXPECT_EQ(refusal([&] { log("x", 1, Date(std::nan(""))); }), "That time has not come yet.");
  // The ends of every range are accepted.
  Nutrition::logMeal("x", "", 0, 0, 0, 0, now + 300, data, now, berlin());
  // Exactly 60 days of 86,400 seconds, the earliest time still accepted; one second more is
  // refused in the table above.
  Nutrition::logMeal("x", "", 5000, 500, 500, 500, now - 5'184'000, data, now, berlin());
  EXPECT_EQ(data.meals.size(), 2u);
}

TEST_F(NutritionTest, UpdateMergesChecksTheMergedMealAndRefusesNoChange) {
  Meal m = log("Oatmeal");
  // Only the time changes: the meal moves to that time's day, nothing else but the stamp.
  Date later = now + 60;
  // The stamp is `later` rather than `now`, so the test can tell a renewed `modifiedAt` from the
  // one written when the meal was logged.
  Meal moved = Nutrition::updateMeal(m.id, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                     std::nullopt, std::nullopt, at(2026, 3, 6, 20, 0), data, later,
                                     berlin());
  Meal expected = m;
  expected.at = at(2026, 3, 6, 20, 0);
  expected.day = "2026-03-06";
  expected.modifiedAt = later;
  EXPECT_EQ(moved, expected);
  EXPECT_EQ(data.meals[0], expected);

  // Giving the stored values again is no change.
  EXPECT_EQ(refusal([&] {
              // The name is cleaned before it is compared, so " Oatmeal\n" equals the stored
              // "Oatmeal". The stored stamp is `later` while this call passes `now`, so a
              // differing stamp alone must not count as a change.
              Nutrition::updateMeal(m.id, " Oatmeal\n", "", 500, 30, 40, 20, std::nullopt, data,
                                    now, berlin());
            }),
            "The meal is already like that.");
  EXPECT_EQ(refusal([&] {
              // The calories are also out of range, which shows that the id is looked up before
              // any amount is checked.
              Nutrition::updateMeal("nope", std::nullopt, std::nullopt, -1, std::nullopt,
                                    std::nullopt, std::nullopt, std::nullopt, data, now, berlin());
            }),
            "There is no meal \"nope\".");
  // The amounts are checked before the time.
  EXPECT_EQ(refusal([&] {
              Nutrition::updateMeal(m.id, std::nullopt, std::nullopt, 6000, std::nullopt,
                                    std::nullopt, std::nullopt, now + 1000, data, now, berlin());
            }),
            "A meal has between 0 and 5000 kcal.");
  EXPECT_EQ(refusal([&] {
              Nutrition::updateMeal(m.id, "Porridge", std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt, std::nullopt, now - 5'184'001, data, now,
                                    berlin());
            }),
            "That is more than 60 days back.");
  // A stored value already out of range is refused even when another field changes.
  data.meals[0].fat = 900;
  // The snapshot in `refusal` already holds the 900 g, so the test also shows that the refused
  // call neither repairs that value nor stores the new name.
  EXPECT_EQ(refusal([&] {
              Nutrition::updateMeal(m.id, "Porridge", std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt, std::nullopt, std::nullopt, data, now, berlin());
            }),
            "Protein, carbs and fat are between 0 and 500 g each.");
}

TEST_F(NutritionTest, RemovalsWriteTombstonesAndASecondRemovalIsRefused) {
  Meal a = log("A");
  Meal b = log("B");
  FavoriteMeal f = Nutrition::saveFavorite("Toast", 200, 5, 30, 4, data, now);
  // The result equals the meal as it was logged: the time of removal goes to the tombstone and not
  // into the returned record.
  EXPECT_EQ(Nutrition::removeMeal(a.id, data, now + 5), a);
  EXPECT_EQ(data.meals, std::vector<Meal>{b});
  EXPECT_EQ(data.deleted.at("meal:" + a.id), now + 5);
  EXPECT_EQ(Nutrition::removeFavorite(f.id, data, now + 6), f);
  EXPECT_TRUE(data.favoriteMeals.empty());
  EXPECT_EQ(data.deleted.at("favorite:" + f.id), now + 6);
  EXPECT_EQ(refusal([&] { Nutrition::removeMeal(a.id, data, now + 7); }),
            "There is no meal \"" + a.id + "\".");
  EXPECT_EQ(refusal([&] { Nutrition::removeFavorite(f.id, data, now + 7); }),
            "There is no favourite \"" + f.id + "\".");
  // The refused second removal was given `now + 7`; the tombstone still carries the time of the
  // first one.
  EXPECT_EQ(data.deleted.at("meal:" + a.id), now + 5);
}

TEST_F(NutritionTest, FavouritesMatchCaseInsensitivelyAndStopAtForty) {
  FavoriteMeal oat = Nutrition::saveFavorite("Oatmeal", 300, 10, 50, 6, data, now);
  // Together with "Oatmeal" these 39 names reach the limit of 40 exactly, so the saves that follow
  // run against a full list.
  for (int i = 1; i < 40; ++i) Nutrition::saveFavorite("F" + std::to_string(i), 1, 1, 1, 1, data, now);
  ASSERT_EQ(data.favoriteMeals.size(), 40u);

  // The same name in other letter case replaces the favourite in place, also at the limit.
  FavoriteMeal saved = Nutrition::saveFavorite("oatmeal", 320, 11, 52, 7, data, now + 9);
  EXPECT_EQ(saved.id, oat.id);
  EXPECT_EQ(saved.name, "oatmeal");
  EXPECT_EQ(saved.calories, 320);
  EXPECT_EQ(saved.modifiedAt, now + 9);
  EXPECT_EQ(data.favoriteMeals.front(), saved);
  EXPECT_EQ(data.favoriteMeals.size(), 40u);
  // Folding is Unicode's: "CAFÉ" names the favourite "café", "STRASSE" the favourite "straße".
  data.favoriteMeals[1].name = "caf\u00e9";
  data.favoriteMeals[2].name = "stra\u00dfe";
  // The names were set directly in the document, so the ids at positions 1 and 2 stay what they
  // were and identify the replaced entry. "ß" folds to the two letters "ss", which a
  // letter-by-letter lower-casing would not match.
  EXPECT_EQ(Nutrition::saveFavorite("CAF\u00c9", 1, 1, 1, 1, data, now).id, data.favoriteMeals[1].id);
  EXPECT_EQ(Nutrition::saveFavorite("STRASSE", 1, 1, 1, 1, data, now).id, data.favoriteMeals[2].id);
  EXPECT_EQ(data.favoriteMeals.size(), 40u);

  EXPECT_EQ(refusal([&] { Nutrition::saveFavorite("New", 1, 1, 1, 1, data, now); }),
            "Kova keeps at most 40 favourites. Remove one first.");
  // The checks of a meal come first.
  EXPECT_EQ(refusal([&] { Nutrition::saveFavorite("New", 1, 1, 1, 501, data, now); }),
            "Protein, carbs and fat are between 0 and 500 g each.");
  EXPECT_EQ(refusal([&] { Nutrition::saveFavorite("\n", 1, 1, 1, 1, data, now); }),
            "A meal needs a name.");
}

TEST_F(NutritionTest, LoggingAFavouriteCopiesItAtNow) {
  FavoriteMeal f = Nutrition::saveFavorite("Toast", 200, 5, 30, 4, data, now - 100);
  Meal m = Nutrition::logFromFavorite(f.id, data, now, berlin());
  // The favourite took the first id; the meal gets a fresh one instead of reusing it.
  EXPECT_EQ(m.id, countedID(2));
  EXPECT_EQ(m.name, "Toast");
  EXPECT_EQ(m.note, "");
  EXPECT_EQ(m.at, now);
  EXPECT_EQ(m.day, "2026-03-07");
  EXPECT_EQ((std::vector<int64_t>{m.calories, m.protein, m.carbs, m.fat}),
            (std::vector<int64_t>{200, 5, 30, 4}));
  // The whole record is compared, including its stamp of `now - 100`, so logging from a favourite
  // must not touch `modifiedAt` either.
  EXPECT_EQ(data.favoriteMeals, std::vector<FavoriteMeal>{f});

  EXPECT_EQ(refusal([&] { Nutrition::logFromFavorite("x", data, now, berlin()); }),
            "There is no favourite \"x\".");
  // Saving would refuse 5001 kcal, so the value is written directly to show that the checks run
  // again when the favourite is logged.
  data.favoriteMeals[0].calories = 5001;
  EXPECT_EQ(refusal([&] { Nutrition::logFromFavorite(f.id, data, now, berlin()); }),
            "A meal has between 0 and 5000 kcal.");
}

TEST(NutritionReadingTest, MealSlots) {
  struct Case {
    int hour, minute;
    const char* slot;
  };
  // The rows sit on the first and last minute of the slots and on the minute just after, because
  // the slot ends are inclusive: 14:29 is still lunch and 14:30 is a snack.
  const Case cases[] = {{3, 59, "Snack"},  {4, 0, "Breakfast"}, {10, 29, "Breakfast"},
                        {10, 30, "Snack"}, {11, 30, "Lunch"},   {14, 29, "Lunch"},
                        {14, 30, "Snack"}, {17, 30, "Dinner"},  {21, 29, "Dinner"},
                        {21, 30, "Snack"}, {0, 0, "Snack"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Nutrition::mealSlot(at(2026, 7, 1, c.hour, c.minute), berlin()), c.slot)
        << c.hour << ":" << c.minute;
  }
}

TEST(NutritionReadingTest, TotalsAndMealsGoByTheStoredDay) {
  AppData data;
  EXPECT_EQ(Nutrition::totals("2026-03-07", data), NutritionTotals{});
  EXPECT_TRUE(Nutrition::totalsByDay(data).empty());
  // Skips `logMeal`, so the stored day and the time may disagree. The macros 1, 2 and 3 differ so
  // that sums added to the wrong field show up.
  auto meal = [](std::string id, std::string day, double t, int64_t kcal) {
    Meal m;
    m.id = std::move(id);
    m.day = std::move(day);
    m.at = Date(t);
    m.name = "m";
    m.calories = kcal;
    m.protein = 1;
    m.carbs = 2;
    m.fat = 3;
    return m;
  };
  // "c" is stored on the 7th although its time lies on another day.
  data.meals = {meal("b", "2026-03-07", 100, 10), meal("a", "2026-03-07", 100, 20),
                meal("c", "2026-03-07", 1e9, 30), meal("d", "2026-03-08", 50, 40),
                meal("e", "2026-03-07", 50, 50)};
  // Four of the five meals carry this day: 10 + 20 + 30 + 50 = 110 kcal, and the macros are four
  // times 1, 2 and 3 g.
  EXPECT_EQ(Nutrition::totals("2026-03-07", data), (NutritionTotals{110, 4, 8, 12, 4}));
  auto byDay = Nutrition::totalsByDay(data);
  ASSERT_EQ(byDay.size(), 2u);
  EXPECT_EQ(byDay.at("2026-03-07"), Nutrition::totals("2026-03-07", data));
  EXPECT_EQ(byDay.at("2026-03-08"), (NutritionTotals{40, 1, 2, 3, 1}));
  std::vector<std::string> order;
  for (const Meal& m : Nutrition::meals("2026-03-07", data)) order.push_back(m.id);
  // "e" has the earliest time, 50. "a" and "b" share the time 100 and are ordered by id although
  // "b" is stored first, and "c" is last with its far later time.
  EXPECT_EQ(order, (std::vector<std::string>{"e", "a", "b", "c"}));

  // Stored amounts beyond any real meal do not overflow the sum.
  data.meals[0].calories = INT64_MAX;
  // The other three meals of the day would add 100 kcal to the largest 64-bit value; the sum stays
  // at that value instead of wrapping round.
  EXPECT_EQ(Nutrition::totals("2026-03-07", data).calories, INT64_MAX);
}

TEST(NutritionReadingTest, SummaryText) {
  EXPECT_EQ(Nutrition::summaryText(1234, 56), "1,234 kcal, 56 g protein");
  EXPECT_EQ(Nutrition::summaryText(999, 0), "999 kcal, 0 g protein");
  EXPECT_EQ(Nutrition::summaryText(12345, 100), "12,345 kcal, 100 g protein");
}

}  // namespace
}  // namespace kova
