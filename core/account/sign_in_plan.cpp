/*
 * Decides by a single condition whose four parts must all hold for a replacement; `lastAccount` is
 * tested for a value before it is dereferenced.
 */
#include "core/account/sign_in_plan.h"

namespace kova {

SignInPlan planSignIn(const std::optional<std::string>& lastAccount, bool deviceHasData,
                      std::string_view account, bool accountHasData) {
  return deviceHasData && accountHasData && lastAccount && *lastAccount != account ? SignInPlan::replace
                                                                                   : SignInPlan::join;
}

}  // namespace kova
