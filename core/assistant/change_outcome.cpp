#include "core/assistant/change_outcome.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/text.h"

namespace kova {

namespace {

constexpr std::string_view kIdPhrases[] = {"Its id is ", "Their ids are "};

// The length of an id sentence that starts at `at` (an optional space, a phrase, a run without
// a full stop, the full stop), or 0 when none starts there. Every byte tested is ASCII, so the
// scan never stops inside a multi-byte character.
std::size_t idSentenceAt(std::string_view text, std::size_t at) {
  for (std::size_t space : {std::size_t{1}, std::size_t{0}}) {
    if (space == 1 && (at >= text.size() || text[at] != ' ')) continue;
    const std::string_view rest = text.substr(at + space);
    for (std::string_view phrase : kIdPhrases) {
      if (!rest.starts_with(phrase)) continue;
      const std::size_t stop = rest.find('.', phrase.size());
      if (stop != std::string_view::npos) return space + stop + 1;
    }
  }
  return 0;
}

}  // namespace

std::string ChangeOutcome::withoutIDs() const {
  const std::string_view text = message;
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (std::size_t n = idSentenceAt(text, i)) {
      i += n;
      continue;
    }
    out += text[i];
    ++i;
  }
  return unicode::trimBlanks(out);
}

std::string ChangeOutcome::shortMessage() const { return Changes::firstSentence(withoutIDs()); }

std::string ChangeOutcome::curlyQuoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  bool opening = true;
  for (char c : text) {
    if (c == '"') {
      out += opening ? "\u201C" : "\u201D";
      opening = !opening;
    } else {
      out += c;
    }
  }
  return out;
}

std::pair<std::string, std::string> ChangeOutcome::splitHead(std::string_view text) {
  const std::size_t at = text.find("\": ");
  if (at == std::string_view::npos) return {std::string(text), std::string()};
  return {std::string(text.substr(0, at + 1)), std::string(text.substr(at + 3))};
}

namespace Changes {

std::string firstSentence(std::string_view text) {
  const std::string_view shortened = text.ends_with('.') ? text.substr(0, text.size() - 1) : text;
  if (unicode::graphemeCount(shortened) <= 64) return std::string(shortened);
  // The scan runs over the text itself, so a final full stop can end the sentence.
  bool inQuotes = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') {
      inQuotes = !inQuotes;
    } else if (text[i] == '.' && !inQuotes && (i + 1 == text.size() || text[i + 1] == ' ')) {
      return std::string(text.substr(0, i));
    }
  }
  return std::string(text);
}

}  // namespace Changes
}  // namespace kova
