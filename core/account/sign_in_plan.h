// What the app does with the data on the device when the user signs in: join it to the
// account's, or replace it with the account's.
//
// `planSignIn` decides it. Data on the device that was synced with one account and is about to
// meet another account's data must not be merged into that other account: the device's copy
// is replaced. In every other case (a first sign-in, the same account again, or either side
// holding no data) the two are joined by the ordinary sync merge.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kova {

enum class SignInPlan { join, replace };

// `replace` exactly when the device holds data of its own, the account just signed in to holds
// data on the server, and the device last synced with an account (`lastAccount`) whose id
// differs from `account` (compared exactly); `join` otherwise.
SignInPlan planSignIn(const std::optional<std::string>& lastAccount, bool deviceHasData,
                      std::string_view account, bool accountHasData);

}  // namespace kova
