// The fixture of the daily change tests: a document, a moment in Berlin, and changes applied to
// it the way the app applies them.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/assistant/apply_change.h"
#include "core/assistant/assistant_test_support.h"

namespace kova::testing {

class DailyChangeTest : public ::testing::Test {
 protected:
  CountingIDs ids;
  // Friday, Christmas Day, in winter time.
  Date now = at(2026, 12, 25, 10, 0);
  AppData data;

  ChangeOutcome apply(const Change& change) { return Changes::apply(change, std::nullopt, data, now, berlin()); }

  // The change is made; returns its message.
  std::string made(const Change& change) {
    const ChangeOutcome outcome = apply(change);
    EXPECT_TRUE(outcome.applied) << outcome.message;
    return outcome.message;
  }

  // The change is refused with that sentence and the document's encoded bytes stay as they were.
  void expectRefused(const Change& change, const std::string& message) {
    const std::string before = data.encode();
    EXPECT_EQ(apply(change), ChangeOutcome::notMade(message));
    EXPECT_EQ(data.encode(), before) << message;
  }
};

}  // namespace kova::testing
