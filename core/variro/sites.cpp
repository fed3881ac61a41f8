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

// The byte order of the text `a1` followed by `a2` against `b1` followed by `b2`, as std::string
// compares them (negative, zero, positive), without joining either.
int compareJoined(std::string_view a1, std::string_view a2, std::string_view b1, std::string_view b2) {
  for (;;) {
    if (a1.empty()) {
      if (a2.empty()) return b1.empty() && b2.empty() ? 0 : -1;
      a1 = std::exchange(a2, std::string_view());
      continue;
    }
    if (b1.empty()) {
      if (b2.empty()) return 1;
      b1 = std::exchange(b2, std::string_view());
      continue;
    }
    const std::size_t n = std::min(a1.size(), b1.size());
    if (int order = a1.substr(0, n).compare(b1.substr(0, n)); order != 0) return order;
    a1.remove_prefix(n);
    b1.remove_prefix(n);
  }
}

}  // namespace

std::vector<std::string> expandViews(std::span<const std::string_view> domains) {
  // Each entry is normalized once; one that is bare already is used where it stands. The names
  // come in sorted runs, one for the domains, one for each prefix and one for the companions,
  // merged straight into the result: each name is made once, in its place.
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
  if (!std::is_sorted(bare.begin(), bare.end())) std::sort(bare.begin(), bare.end());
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

  // The runs, each a prefix before the names it walks.
  struct Run {
    std::string_view prefix;
    std::span<const std::string_view> names;
  };
  std::vector<std::string_view> otherViews(others.begin(), others.end());
  Run runs[] = {{"", bare}, {"m.", bare}, {"www.", bare}, {"", otherViews}};
  std::vector<std::string> hosts;
  hosts.reserve(3 * bare.size() + others.size());
  for (;;) {
    Run* least = nullptr;
    for (Run& run : runs) {
      if (run.names.empty()) continue;
      if (!least || compareJoined(run.prefix, run.names.front(), least->prefix, least->names.front()) < 0) {
        least = &run;
      }
    }
    if (!least) break;
    const std::string_view name = least->names.front();
    least->names = least->names.subspan(1);
    if (!hosts.empty() && compareJoined(hosts.back(), {}, least->prefix, name) == 0) continue;  // each once
    std::string& host = hosts.emplace_back();
    host.reserve(least->prefix.size() + name.size());
    host += least->prefix;
    host += name;
  }
  return hosts;
}

}  // namespace kova::VariroSites
