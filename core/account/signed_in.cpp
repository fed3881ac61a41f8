/*
 * Builds the answer key by key, so a failing key leaves no partial answer.
 */
#include "core/account/signed_in.h"

namespace kova {

SignedIn SignedIn::fromJSON(const json::Value& value) {
  json::Object o = value.object();
  SignedIn s;
  s.token = o.get<std::string>("token");
  s.created = o.get<bool>("created");
  s.account = o.get<AccountInfo>("account");
  return s;
}

}  // namespace kova
