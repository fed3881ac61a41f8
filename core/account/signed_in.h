// The account server's answer to a successful sign-in: the bearer token of the new session,
// whether the sign-in created the account, and the account. Only read from JSON, as strictly as
// `AccountInfo` (core/account/account_info.h): all three keys are required, and a bad account
// fails the whole answer with a `DecodeError`.
#pragma once

#include <string>

#include "core/account/account_info.h"
#include "core/base/json.h"

namespace kova {

struct SignedIn {
  std::string token;     // "token": the bearer token of the new session
  bool created = false;  // "created": true when this sign-in created the account
  AccountInfo account;   // "account"

  friend bool operator==(const SignedIn&, const SignedIn&) = default;

  static SignedIn fromJSON(const json::Value& value);
};

}  // namespace kova

namespace kova::json {

template <>
struct Codec<SignedIn> {
  static SignedIn read(const Value& v) { return SignedIn::fromJSON(v); }
};

}  // namespace kova::json
