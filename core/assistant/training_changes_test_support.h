// Shared fixture of the tests of the training changes (tuning, corrections, logging, renaming):
// a document to change through `Changes::apply`, with a check that a refused change leaves the
// document's encoded bytes exactly as they were.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/assistant/apply_change.h"
#include "core/assistant/assistant_test_support.h"
#include "core/model/app_data.h"

namespace kova::testing {

// A refusal case of a table: what is asked and the sentence it is refused with.
struct RefusedCase {
  std::string what;  // names the case in a failure
  Change change;
  std::string sentence;
};

class TrainingChangeTest : public ::testing::Test {
 protected:
  CountingIDs ids;
  Date now = at(2026, 12, 25, 10, 0);  // today is 2026-12-25, a Friday
  AppData data;

  ChangeOutcome apply(const Change& change) { return Changes::apply(change, std::nullopt, data, now, berlin()); }

  // Each change is refused with its sentence and leaves the document's bytes as they were.
  void expectRefused(const std::vector<RefusedCase>& cases) {
    for (const RefusedCase& c : cases) {
      SCOPED_TRACE(c.what);
      const std::string before = data.encode();
      EXPECT_EQ(apply(c.change), ChangeOutcome::notMade(c.sentence));
      EXPECT_EQ(data.encode(), before);
    }
  }

  // The change is made; its message.
  std::string made(const Change& change) {
    const ChangeOutcome outcome = apply(change);
    EXPECT_TRUE(outcome.applied) << outcome.message;
    EXPECT_EQ(outcome, ChangeOutcome::made(outcome.message));
    return outcome.message;
  }
};

}  // namespace kova::testing
