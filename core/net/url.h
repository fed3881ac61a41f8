// URLs taken apart into their components and put together again, and the percent-encoding of
// query items and path segments.
//
// `UrlParts::split` reads a URL reference by the generic syntax of RFC 3986: an optional scheme,
// an optional authority after "//", a path, an optional query after "?" and an optional fragment
// after "#". Every component is kept exactly as written, percent-escapes included: nothing is
// resolved, decoded, lower-cased or normalised, so "." and ".." segments and a closing slash
// stay. A text that the grammar does not allow does not split: a character outside the URL
// alphabet (a space, a control character, a byte above 0x7F, `"<>\^`{|}`), a "%" not followed
// by two hexadecimal digits, a bad scheme, a ":" in the first segment of a path without scheme,
// a port that is not a number up to 65535, or a host that is neither a name nor a bracketed
// IP literal.
//
// Query items, one rule for every caller: a name or value keeps the unreserved characters
// (letters, digits, "-", ".", "_", "~") and ! $ ' ( ) * + , ; = : @ / ? as they are, except that
// "=" is encoded in a name; a space becomes "%20" (never "+"); every other byte becomes "%"
// and two upper-case hexadecimal digits. "+" stays raw, so a receiver that reads "+" as a space
// needs it replaced by "%2B" afterwards. A path segment keeps only the unreserved characters;
// everything else, the slash included, is encoded.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kova {

// One item of a query: a name and, unless the item has no "=", a value; both decoded.
struct QueryItem {
  std::string name;
  std::optional<std::string> value;

  friend bool operator==(const QueryItem&, const QueryItem&) = default;
};

// The components of one URL, each as written (percent-encoded), without their delimiters.
struct UrlParts {
  std::optional<std::string> scheme;     // before ":"
  std::optional<std::string> authority;  // after "//": [userinfo "@"] host [":" port]
  std::string path;                      // may be empty
  std::optional<std::string> query;      // after "?"
  std::optional<std::string> fragment;   // after "#"

  friend bool operator==(const UrlParts&, const UrlParts&) = default;

  // The components of a URL reference; none when the text is not one (see above).
  static std::optional<UrlParts> split(std::string_view text);

  // The URL text of the components, or none when they do not make a URL that splits back into
  // the same components (a component holding a character it may not hold, a path that does
  // not start with "/" after an authority, a path starting "//" without one ...). Components
  // that came from `split` always build.
  std::optional<std::string> build() const;

  // The host of the authority (between any userinfo and port), as written; empty when there is
  // no authority.
  std::string host() const;

  // The items of the query, split at "&" and at the first "=" of each, names and values
  // decoded. No query, or an empty one, has no items; "a&&b" has an empty middle item.
  std::vector<QueryItem> queryItems() const;

  // Replaces the query with the items, encoded and joined (`encodeQuery`); no items set no
  // query at all.
  void setQueryItems(std::span<const QueryItem> items);
};

// The items as query text: each name and value encoded, "=" between them (left out for an item
// without value), "&" between items, no leading "?".
std::string encodeQuery(std::span<const QueryItem> items);

// One query-item name or value encoded by the rule above.
std::string encodeQueryName(std::string_view name);
std::string encodeQueryValue(std::string_view value);

// One path segment encoded: only the unreserved characters stay.
std::string encodePathSegment(std::string_view segment);

// The bytes of a percent-encoded text: each "%" and two hexadecimal digits becomes that byte;
// other characters stay, "+" included. None when a "%" is not followed by two hexadecimal
// digits.
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace kova
