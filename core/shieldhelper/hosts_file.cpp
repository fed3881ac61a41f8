#include "core/shieldhelper/hosts_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

#include "core/base/lines.h"
#include "core/base/text.h"

namespace kova::HostsFile {

namespace {

// The line without the carriage return of a CRLF line end, trimmed of blanks.
std::string content(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return unicode::trimBlanks(line);
}

// A marker line holds the marker text itself; most lines do not, and are not trimmed to tell.
bool isMarker(std::string_view line, std::string_view marker) {
  return line.find(marker) != std::string_view::npos && content(line) == marker;
}

// The fields of a trimmed line, split at runs of spaces and tabs.
std::vector<std::string_view> fields(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// a–z, 0–9, "." and "-", looked up in a table: every byte of tens of thousands of names is.
bool isNameCharacter(char c) {
  static constexpr auto table = [] {
    std::array<bool, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '.' || b == '-';
    return t;
  }();
  return table[static_cast<unsigned char>(c)];
}

// The name of a line written exactly as the section writes its entries ("0.0.0.0" or "::", one
// tab, a name that `clean` keeps as it is; a carriage return of a CRLF line end allowed); empty
// for any other line.
std::string_view entryName(std::string_view line, std::string_view address) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() <= address.size() + 1 || !line.starts_with(address) || line[address.size()] != '\t') return {};
  std::string_view name = line.substr(address.size() + 1);
  if (name.size() > 253 || !std::all_of(name.begin(), name.end(), isNameCharacter)) return {};
  return name;
}

// How many lines from `at` are entry pairs of the section's own form: "0.0.0.0", a tab and a
// name, then "::", a tab and the same name. After a begin marker that lost its end marker only
// these go; a line the user wrote in any other way (a space instead of the tab, one address
// without the other) stays.
std::size_t entryRun(const std::vector<std::string_view>& lines, std::size_t at) {
  std::size_t j = at;
  while (j + 1 < lines.size()) {
    std::string_view name = entryName(lines[j], "0.0.0.0");
    if (name.empty() || entryName(lines[j + 1], "::") != name) break;
    j += 2;
  }
  return j - at;
}

bool isClean(std::string_view name) {
  return !name.empty() && name.size() <= 253 && std::all_of(name.begin(), name.end(), isNameCharacter);
}

}  // namespace

std::vector<std::string> clean(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  out.reserve(names.size());
  for (const auto& name : names) {
    if (isClean(name)) {
      out.push_back(name);
      continue;
    }
    std::string lower = unicode::toLower(name);
    if (!isClean(lower)) continue;
    out.push_back(std::move(lower));
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::size_t cleanCount(const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!isClean(names[i]) || (i > 0 && !(names[i - 1] < names[i]))) return clean(names).size();
  }
  return names.size();
}

std::string render(const std::vector<std::string>& names, std::string_view text) {
  std::vector<std::string_view> lines = splitLines(text);
  const std::size_t n = lines.size();

  // For every index, the first begin and end marker at or after it (n when none), so that
  // removing many sections stays linear in the length of the file.
  std::vector<bool> isBegin(n), isEnd(n);
  for (std::size_t k = 0; k < n; ++k) {
    isBegin[k] = isMarker(lines[k], begin);
    isEnd[k] = !isBegin[k] && isMarker(lines[k], end);
  }
  std::vector<std::size_t> nextBegin(n + 1, n), nextEnd(n + 1, n);
  for (std::size_t k = n; k-- > 0;) {
    nextBegin[k] = isBegin[k] ? k : nextBegin[k + 1];
    nextEnd[k] = isEnd[k] ? k : nextEnd[k + 1];
  }

  // Lines before the first begin marker are the user's; a section ends at its end marker, or,
  // when another begin marker or the end of the text comes first, after the entry lines that
  // directly follow its begin marker.
  std::vector<std::string_view> kept;
  std::size_t pos = 0;
  while (pos < n) {
    std::size_t i = nextBegin[pos];
    kept.insert(kept.end(), lines.begin() + static_cast<std::ptrdiff_t>(pos),
                lines.begin() + static_cast<std::ptrdiff_t>(i));
    if (i == n) break;
    std::size_t e = nextEnd[i + 1];
    std::size_t b = nextBegin[i + 1];
    if (e < n && e < b) {
      pos = e + 1;
    } else {
      pos = i + 1 + entryRun(lines, i + 1);
    }
  }
  // Stray end markers go as well.
  std::erase_if(kept, [](std::string_view line) { return isMarker(line, end); });
  while (!kept.empty() && content(kept.back()).empty()) kept.pop_back();

  std::string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < kept.size(); ++k) {
    if (k > 0) out += '\n';
    out += kept[k];
  }
  if (!out.empty()) out += '\n';

  // The pass gives its names clean and ascending already: then they are written as they stand.
  const bool asGiven = std::all_of(names.begin(), names.end(), [](const std::string& n) { return isClean(n); }) &&
                       std::adjacent_find(names.begin(), names.end(), std::greater_equal<>()) == names.end();
  std::vector<std::string> cleaned;
  if (!asGiven) cleaned = clean(names);
  const std::vector<std::string>& blocked = asGiven ? names : cleaned;
  if (!blocked.empty()) {
    // The section is sized first and then written in place: for tens of thousands of names,
    // appending piece by piece costs more than the bytes themselves.
    std::size_t size = out.size() + begin.size() + end.size() + 2;
    for (const auto& h : blocked) size += 2 * h.size() + 13;
    std::size_t at = out.size();
    out.resize(size);
    auto put = [&](std::string_view piece) {
      std::memcpy(out.data() + at, piece.data(), piece.size());
      at += piece.size();
    };
    put(begin);
    put("\n");
    for (const auto& h : blocked) {
      put("0.0.0.0\t");
      put(h);
      put("\n::\t");
      put(h);
      put("\n");
    }
    put(end);
    put("\n");
  }
  return out;
}

std::vector<std::string> listed(std::string_view text) {
  std::vector<std::string> names;
  bool inside = false;
  for (std::string_view line : splitLines(text)) {
    if (isMarker(line, begin)) {
      inside = true;
    } else if (isMarker(line, end)) {
      inside = false;
    } else if (inside) {
      std::string c = content(line);
      auto f = fields(c);
      if (f.size() >= 2) names.emplace_back(f[1]);
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

bool isCurrent(const std::vector<std::string>& names, std::string_view text) {
  return listed(text) == clean(names);
}

}  // namespace kova::HostsFile
