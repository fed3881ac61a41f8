#include "core/model/coach_state.h"

#include <gtest/gtest.h>

#include "core/base/errors.h"

namespace kova {
namespace {

TEST(CoachStateTest, JSON) {
  CoachState c{100, "2026-03-01", "", std::nullopt};
  EXPECT_EQ(json::encode(c), R"({"calorieShift":100,"reviewedOn":"2026-03-01","finding":""})");
  EXPECT_EQ(json::decode<CoachState>(json::encode(c)), c);
  c.goalWeight = 72.5;
  EXPECT_EQ(json::encode(c), R"({"calorieShift":100,"reviewedOn":"2026-03-01","finding":"","goalWeight":72.5})");
  EXPECT_EQ(json::decode<CoachState>(json::encode(c)), c);
  EXPECT_EQ(json::decode<CoachState>(R"({"calorieShift":1,"reviewedOn":"d","finding":"f","goalWeight":null})"),
            (CoachState{1, "d", "f", std::nullopt}));
  for (const char* text : {R"({"reviewedOn":"d","finding":"f"})", R"({"calorieShift":1,"finding":"f"})",
                           R"({"calorieShift":1,"reviewedOn":"d"})", R"({"calorieShift":1.5,"reviewedOn":"d","finding":"f"})"}) {
    EXPECT_THROW(json::decode<CoachState>(text), DecodeError) << text;
  }
}

}  // namespace
}  // namespace kova
