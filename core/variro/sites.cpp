#include "core/variro/sites.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <set>
#include <utility>

#include "core/base/byte_order.h"
#include "core/base/text.h"

namespace kova::VariroSites {

const std::vector<BlockList>& defaultLists() {
  static const std::vector<BlockList> lists = [] {
    BlockList social;
    social.id = "social";
    social.name = "Social media";
    social.domains = {"instagram.com", "facebook.com", "x.com",       "twitter.com",
                      "tiktok.com",    "reddit.com",   "snapchat.com", "threads.com",
                      "threads.net",   "pinterest.com", "linkedin.com", "youtube.com"};
    BlockList news;
    news.id = "news";
    news.name = "News";
    news.domains = {"spiegel.de", "zeit.de",  "faz.net",        "sueddeutsche.de",
                    "tagesschau.de", "welt.de", "bbc.com",      "bbc.co.uk",
                    "theguardian.com", "nytimes.com", "cnn.com", "news.ycombinator.com"};
    return std::vector<BlockList>{std::move(social), std::move(news)};
  }();
  return lists;
}

const std::map<std::string, std::vector<std::string>>& companions() {
  static const std::map<std::string, std::vector<std::string>> table = {
      {"instagram.com", {"cdninstagram.com"}},
      {"facebook.com", {"fb.com", "fbcdn.net", "messenger.com"}},
      {"x.com", {"twitter.com", "t.co", "api.twitter.com", "api.x.com", "twimg.com"}},
      {"twitter.com", {"x.com", "t.co", "api.twitter.com", "api.x.com", "twimg.com"}},
      {"youtube.com", {"youtu.be", "m.youtube.com", "music.youtube.com", "youtube-nocookie.com"}},
      {"reddit.com", {"redd.it", "old.reddit.com", "new.reddit.com"}},
      {"tiktok.com", {"tiktokcdn.com", "tiktokv.com"}},
      {"linkedin.com", {"licdn.com"}},
      {"threads.com", {"threads.net"}},
      {"threads.net", {"threads.com"}},
      {"pinterest.com", {"pinimg.com"}},
      {"snapchat.com", {"web.snapchat.com"}},
  };
  return table;
}

namespace {

bool isHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool isLetter(char c) { return c >= 'a' && c <= 'z'; }

// Keeps what follows the first occurrence of `marker`, when there is one.
void dropThrough(std::string& t, std::string_view marker) {
  std::size_t at = t.find(marker);
  if (at != std::string::npos) t.erase(0, at + marker.size());
}

// Whether one character (grapheme cluster) of pasted text, as its bytes stand, separates
// entries: one of the four separators, or a character that begins with a line break (U+000A …
// U+000D, U+0085, U+2028, U+2029). A character that begins with a bad byte begins with U+FFFD.
bool isSeparator(std::string_view c) {
  if (c == "," || c == " " || c == ";" || c == "\t") return true;
  if (c.empty()) return false;
  const unsigned char b = static_cast<unsigned char>(c[0]);
  if (b >= 0x0A && b <= 0x0D) return true;
  if (c.starts_with("\xC2\x85")) return true;
  return c.starts_with("\xE2\x80\xA8") || c.starts_with("\xE2\x80\xA9");
}

bool isASCII(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The character break iterator of the root locale, one per thread (ICU's iterators are not
// shared between threads); null when ICU cannot make one.
icu::BreakIterator* characterBreaks() {
  thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) made.reset();
    return made;
  }();
  return iterator.get();
}

// ICU counts positions in int32_t: a longer paste is walked in parts of at most this many bytes,
// each ending just after a line feed where it can (a line feed always ends a character).
constexpr std::size_t partBytes = std::size_t{1} << 30;

// Calls `visit` with the bytes of each character (grapheme cluster) of the text, in order, until
// it returns false. The break iterator walks the text as it stands, without a copy: it reads a
// bad byte sequence (each maximal subpart) as U+FFFD, as the lossy decoding does, so the
// characters are those of the decoded text. Only the characters visited are looked at.
template <typename Visit>
void eachCharacter(std::string_view text, Visit visit) {
  icu::BreakIterator* breaks = characterBreaks();
  while (!text.empty()) {
    std::string_view part = text.substr(0, partBytes);
    if (part.size() < text.size()) {
      std::size_t feed = part.rfind('\n');
      if (feed != std::string_view::npos) part = part.substr(0, feed + 1);
    }
    text.remove_prefix(part.size());
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = breaks != nullptr
                    ? utext_openUTF8(nullptr, part.data(), static_cast<int64_t>(part.size()), &status)
                    : nullptr;
    if (ut != nullptr && U_SUCCESS(status)) breaks->setText(ut, status);
    if (ut == nullptr || U_FAILURE(status)) {
      if (ut != nullptr) utext_close(ut);
      // Without ICU's rules each code point stands alone.
      for (std::size_t i = 0; i < part.size();) {
        int32_t at = static_cast<int32_t>(i);
        UChar32 ignored;
        U8_NEXT_OR_FFFD(part.data(), at, static_cast<int32_t>(part.size()), ignored);
        (void)ignored;
        std::size_t next = static_cast<std::size_t>(at);
        if (!visit(part.substr(i, next - i))) return;
        i = next;
      }
      continue;
    }
    bool more = true;
    int32_t begin = breaks->first();
    for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; end = breaks->next()) {
      more = visit(part.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
      if (!more) break;
      begin = end;
    }
    utext_close(ut);
    if (!more) return;
  }
}

}  // namespace

namespace {

// Whether a name of host characters only is usable as it stands: dotted, at most 253
// characters, no empty label, none over 63 characters or beginning or ending with "-", and a
// last label of letters only.
bool isUsable(std::string_view t) {
  if (t.size() > 253) return false;
  if (t.find('.') == std::string_view::npos) return false;
  std::size_t labelStart = 0;
  std::string_view last;
  while (true) {
    std::size_t dot = t.find('.', labelStart);
    std::string_view label =
        t.substr(labelStart, dot == std::string_view::npos ? std::string_view::npos : dot - labelStart);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    last = label;
    if (dot == std::string_view::npos) break;
    labelStart = dot + 1;
  }
  return std::all_of(last.begin(), last.end(), isLetter);
}

// Whether the entry is already a bare host name: nothing of it would be trimmed, lower-cased or
// cut, so it is usable exactly when `isUsable` says so. Kept lists hold such names, and they
// are normalized again at every pass.
bool isBare(std::string_view entry) {
  return !entry.empty() && entry.front() != '.' && entry.back() != '.' && !entry.starts_with("www.") &&
         std::all_of(entry.begin(), entry.end(), isHostChar);
}

}  // namespace

bool isNormal(std::string_view entry) { return isBare(entry) && isUsable(entry); }

std::optional<std::string> normalize(std::string_view entry) {
  if (isBare(entry)) {
    if (!isUsable(entry)) return std::nullopt;
    return std::string(entry);
  }
  std::string t = unicode::toLower(unicode::trimBlanksAndLineBreaks(entry));
  dropThrough(t, "://");
  dropThrough(t, "@");
  std::size_t cut = t.find_first_of("/?#:");
  if (cut != std::string::npos) t.erase(cut);
  while (t.starts_with("www.")) t.erase(0, 4);
  std::size_t first = t.find_first_not_of('.');
  if (first == std::string::npos) return std::nullopt;  // empty, or dots only: no dot remains
  t = t.substr(first, t.find_last_not_of('.') - first + 1);

  // Every character must be ASCII from here on, so bytes and characters count alike.
  if (t.find("..") != std::string::npos) return std::nullopt;
  if (!std::all_of(t.begin(), t.end(), isHostChar)) return std::nullopt;
  if (!isUsable(t)) return std::nullopt;
  return t;
}

std::vector<std::string> parse(std::string_view pasted) {
  std::vector<std::string> taken;
  std::set<std::string> seen;
  std::string piece;
  auto take = [&] {
    if (piece.empty()) return;
    if (auto host = normalize(piece); host && seen.insert(*host).second) {
      taken.push_back(std::move(*host));
    }
    piece.clear();
  };
  bool full = false;
  eachCharacter(pasted, [&](std::string_view character) {
    if (isSeparator(character)) {
      take();
      full = taken.size() >= limit;
      return !full;
    }
    // A bad byte sequence stands for U+FFFD, as everywhere text is read.
    if (isASCII(character)) {
      piece += character;
    } else {
      piece += unicode::decodeUTF8Lossy(character);
    }
    return true;
  });
  if (!full) take();
  return taken;
}

std::vector<std::string> expand(const std::vector<std::string>& domains) {
  std::vector<std::string_view> views(domains.begin(), domains.end());
  return expandViews(views);
}

namespace {

// Whether `text` is `prefix` followed by `name`.
bool isJoined(std::string_view text, std::string_view prefix, std::string_view name) {
  return text.size() == prefix.size() + name.size() && text.starts_with(prefix) && text.substr(prefix.size()) == name;
}

}  // namespace

SharedList<std::string> expandViews(std::span<const std::string_view> domains, const SharedList<std::string>& known) {
  // Each entry is normalized once; one that is bare already is used where it stands. The names
  // come in sorted runs, one for the domains, one for each prefix and one for the companions,
  // merged in one walk. While they match `known`, nothing is made; from the first that does not,
  // each name is made once, in its place.
  std::vector<std::string> cleaned;
  cleaned.reserve(domains.size());  // never moves, so views into it stay good
  std::vector<std::string_view> bare;
  bare.reserve(domains.size());
  for (std::string_view entry : domains) {
    if (isBare(entry)) {
      if (isUsable(entry)) bare.push_back(entry);
    } else if (std::optional<std::string> d = normalize(entry)) {
      cleaned.push_back(std::move(*d));
      bare.push_back(cleaned.back());
    }
  }
  if (!std::is_sorted(bare.begin(), bare.end())) sortBytewise(bare);
  bare.erase(std::unique(bare.begin(), bare.end()), bare.end());

  // The companions' table as a sorted vector of views of its entries, made once, so that a
  // domain is looked up without a copy of it.
  using Entry = std::pair<std::string_view, const std::vector<std::string>*>;
  static const std::vector<Entry> table = [] {
    std::vector<Entry> entries;
    for (const auto& [key, names] : companions()) entries.emplace_back(key, &names);
    return entries;
  }();
  std::vector<std::string> others;
  for (std::string_view d : bare) {
    auto it = std::lower_bound(table.begin(), table.end(), d,
                               [](const Entry& entry, std::string_view key) { return entry.first < key; });
    if (it != table.end() && it->first == d) {
      for (const std::string& c : *it->second) {
        others.push_back(c);
        others.push_back("www." + c);
      }
    }
  }
  std::sort(others.begin(), others.end());
  others.erase(std::unique(others.begin(), others.end()), others.end());

  // The names without a prefix: the domains and the companions, each once, in order.
  std::vector<std::string_view> plain;
  plain.reserve(bare.size() + others.size());
  std::set_union(bare.begin(), bare.end(), others.begin(), others.end(), std::back_inserter(plain));

  const std::vector<std::string>& given = known.items();
  std::size_t matched = 0;  // the names so far are the first `matched` of `known`
  bool matching = true;
  std::vector<std::string> hosts;
  auto emit = [&](std::string_view prefix, std::string_view name) {
    if (matching) {
      if (matched < given.size() && isJoined(given[matched], prefix, name)) {
        ++matched;
        return;
      }
      matching = false;
      hosts.reserve(3 * bare.size() + others.size());
      hosts.assign(given.begin(), given.begin() + static_cast<std::ptrdiff_t>(matched));
    }
    std::string& host = hosts.emplace_back();
    host.reserve(prefix.size() + name.size());
    host += prefix;
    host += name;
  };
  // Every name with a prefix sorts among the plain names that begin with that prefix (plain
  // "m.example.org" and "m." + "example.org" are one name): the plain names before them go
  // first, then both are merged, each name once.
  std::size_t p = 0;
  for (std::string_view prefix : {std::string_view("m."), std::string_view("www.")}) {
    while (p < plain.size() && plain[p] < prefix) emit({}, plain[p++]);
    std::size_t b = 0;
    for (;;) {
      const bool plainLeft = p < plain.size() && plain[p].starts_with(prefix);
      if (!plainLeft && b == bare.size()) break;
      const int order = !plainLeft ? -1 : b == bare.size() ? 1 : bare[b].compare(plain[p].substr(prefix.size()));
      if (order < 0) {
        emit(prefix, bare[b++]);
      } else {
        if (order == 0) ++b;
        emit({}, plain[p++]);
      }
    }
  }
  while (p < plain.size()) emit({}, plain[p++]);
  if (matching) {
    if (matched == given.size()) return known;
    hosts.assign(given.begin(), given.begin() + static_cast<std::ptrdiff_t>(matched));
  }
  return hosts;
}

std::vector<std::string> expandViews(std::span<const std::string_view> domains) {
  return std::move(expandViews(domains, {})).take();
}

}  // namespace kova::VariroSites
