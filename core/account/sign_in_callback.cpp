/*
 * Splits the callback address once into its scheme and query items, then answers each question
 * from those stored parts.
 */
#include "core/account/sign_in_callback.h"

#include "core/base/text.h"

namespace kova {

SignInCallback SignInCallback::read(std::string_view url) {
  SignInCallback callback;
  std::optional<UrlParts> parts = UrlParts::split(url);
  if (!parts) return callback;
  callback.scheme = parts->scheme;
  callback.items = parts->queryItems();
  return callback;
}

bool SignInCallback::hasScheme(std::string_view expected) const {
  return scheme && unicode::toLower(*scheme) == unicode::toLower(expected);
}

std::optional<std::string> SignInCallback::first(std::string_view name) const {
  for (const QueryItem& item : items) {
    // Returns at the first match even when that item has no value: "code&code=x" gives none for
    // "code", not "x".
    if (item.name == name) return item.value;
  }
  return std::nullopt;
}

}  // namespace kova
