// The address by which the browser hands a sign-in back to the app, as the browser and Google
// sign-in flows read it: its scheme and its query items.
//
// Only the first query item of a name counts: an attacker's page can add a second "state" or
// "code", and a later item must never fill in what the first left out. An item without "=" has
// no value.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/net/url.h"

namespace kova {

struct SignInCallback {
  std::optional<std::string> scheme;  // as written; none when the text has none or does not split
  std::vector<QueryItem> items;       // none when the text does not split or has no query

  // The callback's parts; a text that is no URL has neither scheme nor items.
  static SignInCallback read(std::string_view url);

  // Whether the scheme, in lower case, is the expected text in lower case.
  bool hasScheme(std::string_view expected) const;

  // The value of the first item whose name is exactly `name`; none when there is no such item
  // or that first item has no value, whatever later items hold.
  std::optional<std::string> first(std::string_view name) const;
};

}  // namespace kova
