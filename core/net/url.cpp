/*
 * Splits a URL or relative reference into its parts, puts parts together again, and converts query
 * items to and from their percent-encoded form. Splitting goes from left to right, cutting off
 * scheme, authority, path, query and fragment in turn, and gives up at the first part with a
 * character that is not allowed there. The parts keep their escapes as written; decoding happens
 * only when query items are read. `build` runs its result through `split` again, so both follow
 * one set of rules.
 */
#include "core/net/url.h"

#include <charconv>
#include <cstdint>

namespace kova {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(char c) {
  switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')':
    case '*': case '+': case ',': case ';': case '=':
      return true;
    default:
      return false;
  }
}
// A character a path segment, query or fragment may hold besides "/" and "?": pchar without
// the percent-escapes, which are checked on their own.
bool isPchar(char c) { return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@'; }

// Expects a character that `isHex` accepts; `percentDecode` makes sure of that through `escapeAt`.
int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// A "%" at i followed by two hexadecimal digits.
bool escapeAt(std::string_view text, std::size_t i) {
  // The bound requires both digits to lie inside the text: in "%4" at index 0, 2 is not below the
  // size 2, so the escape is refused without reading past the end.
  return i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2]);
}

// Every character is allowed by `allowed`, or starts a percent-escape of two hex digits.
template <class Allowed>
bool validText(std::string_view text, Allowed allowed) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      if (!escapeAt(text, i)) return false;
      // Skips the two digits, and the loop's own step passes the "%", so an escape is consumed as
      // three characters.
      i += 2;
    } else if (!allowed(c)) {
      return false;
    }
  }
  return true;
}

bool validScheme(std::string_view s) {
  if (s.empty() || !isAlpha(s.front())) return false;
  for (char c : s) {
    if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool validPort(std::string_view port) {
  if (port.empty()) return true;  // "host:" names the scheme's default port
  for (char c : port) {
    if (!isDigit(c)) return false;
  }
  unsigned long value = 0;
  // Digits too many for the type give an error code instead of a wrapped number, so a very long
  // port is refused too. 65535 passes, 65536 does not, and leading zeros are accepted.
  auto [p, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  return ec == std::errc() && p == port.data() + port.size() && value <= 65535;
}

// An IP literal between the brackets: an IPv6 address (hex digits, ":" and "." for an
// embedded IPv4 part, at least one ":") or the future form "v" hex "." text.
bool validIpLiteral(std::string_view s) {
  if (s.empty()) return false;
  if (s.front() == 'v' || s.front() == 'V') {
    std::size_t dot = s.find('.');
    // `dot == 1` means no digit between "v" and the dot. So "v.x" and "v1." are refused, while
    // "v1.x" passes.
    if (dot == std::string_view::npos || dot == 1 || dot + 1 == s.size()) return false;
    for (std::size_t i = 1; i < dot; ++i) {
      if (!isHex(s[i])) return false;
    }
    for (std::size_t i = dot + 1; i < s.size(); ++i) {
      if (!isUnreserved(s[i]) && !isSubDelim(s[i]) && s[i] != ':') return false;
    }
    return true;
  }
  if (s.find(':') == std::string_view::npos) return false;
  for (char c : s) {
    if (!isHex(c) && c != ':' && c != '.') return false;
  }
  return true;
}

bool validAuthority(std::string_view authority) {
  std::string_view rest = authority;
  // The first "@" ends the user part. A second one is left in the host, where it is not allowed,
  // so "a@b@c" is refused.
  std::size_t at = rest.find('@');
  if (at != std::string_view::npos) {
    std::string_view userinfo = rest.substr(0, at);
    if (!validText(userinfo, [](char c) { return isUnreserved(c) || isSubDelim(c) || c == ':'; })) return false;
    rest.remove_prefix(at + 1);
  }
  std::string_view port;
  if (!rest.empty() && rest.front() == '[') {
    std::size_t close = rest.find(']');
    // For "[::1]:80" the bracket closes at index 4, the literal is the 3 characters "::1", and
    // ":80" is left for the port.
    if (close == std::string_view::npos || !validIpLiteral(rest.substr(1, close - 1))) return false;
    std::string_view after = rest.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return false;
      port = after.substr(1);
    }
  } else {
    // Cutting at the first ":" leaves any further one in the port, which takes digits only, so an
    // IPv6 address without brackets is refused. An empty host is accepted.
    std::size_t colon = rest.find(':');
    std::string_view host = rest.substr(0, colon);
    if (!validText(host, [](char c) { return isUnreserved(c) || isSubDelim(c); })) return false;
    if (colon != std::string_view::npos) port = rest.substr(colon + 1);
  }
  return validPort(port);
}

// No `keep` function used in this code lets "%" through, so a literal "%" becomes "%25" and
// decoding gives back the original text.
void appendEncoded(std::string& out, std::string_view text, bool (*keep)(char)) {
  static constexpr char digits[] = "0123456789ABCDEF";
  for (char c : text) {
    if (keep(c)) {
      out += c;
    } else {
      // `char` may be signed, and a negative value would index outside `digits`. As an unsigned
      // byte, 0xE9 gives the indices 14 and 9, hence "%E9".
      auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += digits[byte >> 4];
      out += digits[byte & 0x0F];
    }
  }
}

// "&" is encoded because it separates items, and "#" because it would end the query. "=" may stay
// in a value, since `queryItems` cuts at the first one; a name must have it encoded.
bool keepInQueryValue(char c) {
  if (isUnreserved(c)) return true;
  switch (c) {
    case '!': case '$': case '\'': case '(': case ')': case '*': case '+':
    case ',': case ';': case '=': case ':': case '@': case '/': case '?':
      return true;
    default:
      return false;
  }
}
bool keepInQueryName(char c) { return c != '=' && keepInQueryValue(c); }

}  // namespace

std::optional<UrlParts> UrlParts::split(std::string_view text) {
  if (text.empty()) return std::nullopt;
  UrlParts parts;
  std::string_view rest = text;

  // A ":" marks a scheme only when it comes before any "/", "?" or "#": "a/b:c" is a path, while
  // "a:b" has the scheme "a".
  std::size_t delimiter = rest.find_first_of(":/?#");
  if (delimiter != std::string_view::npos && rest[delimiter] == ':') {
    // Without a scheme, the first segment of a relative path may not hold a ":".
    std::string_view scheme = rest.substr(0, delimiter);
    if (!validScheme(scheme)) return std::nullopt;
    parts.scheme = std::string(scheme);
    rest.remove_prefix(delimiter + 1);
  }

  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    std::size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    if (!validAuthority(authority)) return std::nullopt;
    parts.authority = std::string(authority);
    rest.remove_prefix(authority.size());
  }

  std::size_t pathEnd = rest.find_first_of("?#");
  std::string_view path = rest.substr(0, pathEnd);
  if (!validText(path, [](char c) { return isPchar(c) || c == '/'; })) return std::nullopt;
  parts.path = std::string(path);
  rest.remove_prefix(path.size());

  auto queryOrFragment = [](char c) { return isPchar(c) || c == '/' || c == '?'; };
  if (!rest.empty() && rest.front() == '?') {
    rest.remove_prefix(1);
    std::string_view query = rest.substr(0, rest.find('#'));
    if (!validText(query, queryOrFragment)) return std::nullopt;
    // "a?" stores an empty query and "a" stores none, so the bare "?" survives a rebuild.
    parts.query = std::string(query);
    rest.remove_prefix(query.size());
  }
  if (!rest.empty()) {  // rest starts with "#"
    std::string_view fragment = rest.substr(1);
    if (!validText(fragment, queryOrFragment)) return std::nullopt;
    parts.fragment = std::string(fragment);
  }
  return parts;
}

std::optional<std::string> UrlParts::build() const {
  std::string text;
  if (scheme) text += *scheme + ":";
  if (authority) text += "//" + *authority;
  text += path;
  if (query) text += "?" + *query;
  if (fragment) text += "#" + *fragment;
  // Parts can be valid alone and still read differently once joined. Authority "h" with path "x"
  // gives "//hx", whose authority is "hx"; a lone path "a:b" gains a scheme. Such parts yield no
  // URL, and neither do parts that join to an empty text.
  std::optional<UrlParts> back = split(text);
  if (!back || *back != *this) return std::nullopt;
  return text;
}

std::string UrlParts::host() const {
  if (!authority) return {};
  std::string_view rest = *authority;
  // The user part goes first because it may hold a ":" itself: in "u:p@h:80" the cut for the port
  // would otherwise return "u".
  std::size_t at = rest.find('@');
  if (at != std::string_view::npos) rest.remove_prefix(at + 1);
  if (!rest.empty() && rest.front() == '[') {
    // The brackets stay in the result. If the closing one is missing, `npos + 1` wraps to 0 and
    // the host is empty.
    return std::string(rest.substr(0, rest.find(']') + 1));
  }
  return std::string(rest.substr(0, rest.find(':')));
}

std::vector<QueryItem> UrlParts::queryItems() const {
  std::vector<QueryItem> items;
  if (!query || query->empty()) return items;
  std::string_view rest = *query;
  // A piece with a malformed escape is kept as it stands, so one bad item does not lose the
  // others.
  auto decoded = [](std::string_view t) { return percentDecode(t).value_or(std::string(t)); };
  while (true) {
    std::size_t amp = rest.find('&');
    std::string_view piece = rest.substr(0, amp);
    std::size_t eq = piece.find('=');
    QueryItem item;
    item.name = decoded(piece.substr(0, eq));
    // "a=b=c" gives the value "b=c", "a=" an empty value, and "a" no value at all.
    if (eq != std::string_view::npos) item.value = decoded(piece.substr(eq + 1));
    items.push_back(std::move(item));
    // The test comes after the item is stored, so the text behind the last "&" counts too: "a&"
    // gives a second item with an empty name.
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return items;
}

void UrlParts::setQueryItems(std::span<const QueryItem> items) {
  if (items.empty()) {
    // Encoding an empty list would give an empty query, which `build` writes as a trailing "?";
    // removing the query avoids that.
    query.reset();
  } else {
    query = encodeQuery(items);
  }
}

std::string encodeQuery(std::span<const QueryItem> items) {
  std::string out;
  for (const QueryItem& item : items) {
    // The first item is told by its address, not by `out` being empty, since an empty first name
    // adds no text and still needs the "&" after it.
    if (&item != items.data()) out += '&';
    appendEncoded(out, item.name, keepInQueryName);
    if (item.value) {
      out += '=';
      appendEncoded(out, *item.value, keepInQueryValue);
    }
  }
  return out;
}

std::string encodeQueryName(std::string_view name) {
  std::string out;
  appendEncoded(out, name, keepInQueryName);
  return out;
}

std::string encodeQueryValue(std::string_view value) {
  std::string out;
  appendEncoded(out, value, keepInQueryValue);
  return out;
}

std::string encodePathSegment(std::string_view segment) {
  std::string out;
  // "/" is encoded as "%2F", so the text stays a single segment whatever it holds.
  appendEncoded(out, segment, isUnreserved);
  return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // One malformed escape fails the whole text; no partly decoded result is returned.
    if (!escapeAt(text, i)) return std::nullopt;
    // "%2F" gives 2 * 16 + 15 = 47, the character "/". A "+" is copied unchanged above and does
    // not become a space.
    out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
    i += 2;
  }
  return out;
}

}  // namespace kova
