/*
 * Runs the sign-in decision over a table in which the first row gives `replace` and later rows
 * change one or two of its inputs.
 */
#include "core/account/sign_in_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kova {
namespace {

TEST(SignInPlan, ReplacesOnlyDataOfAnotherAccountMeetingTheAccountsOwn) {
  struct Case {
    std::optional<std::string> lastAccount;
    bool deviceHasData;
    const char* account;
    bool accountHasData;
    SignInPlan plan;
  };
  // An empty last account is still an account: it differs from "acc-2" and gives `replace`, while
  // an absent one gives `join`.
  const Case cases[] = {
      {"acc-1", true, "acc-2", true, SignInPlan::replace},
      {"acc-1", true, "acc-1", true, SignInPlan::join},
      {"acc-1", true, "ACC-1", true, SignInPlan::replace},  // compared exactly
      {"", true, "acc-2", true, SignInPlan::replace},
      {std::nullopt, true, "acc-2", true, SignInPlan::join},
      {"acc-1", false, "acc-2", true, SignInPlan::join},
      {"acc-1", true, "acc-2", false, SignInPlan::join},
      {"acc-1", false, "acc-2", false, SignInPlan::join},
  };
  for (const Case& c : cases) {
    // The streamed inputs tell which row failed, since the loop sets no trace.
    EXPECT_EQ(planSignIn(c.lastAccount, c.deviceHasData, c.account, c.accountHasData), c.plan)
        << c.lastAccount.value_or("(none)") << " " << c.deviceHasData << " " << c.account << " " << c.accountHasData;
  }
}

}  // namespace
}  // namespace kova
