#include "core/shieldhelper/clean_text.h"

#include "core/base/text.h"

namespace kova::VariroDaemon {

namespace {
bool isControlOrFormat(char32_t c) { return unicode::isControl(c) || unicode::isFormat(c); }

// Printable ASCII (U+0020 … U+007E): no control, format or line break to replace, each byte one
// character. Most names and identifiers are, and they are cleaned at every pass.
bool isPrintableASCII(std::string_view text) {
  for (char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}
}  // namespace

std::string cleanText(std::string_view text) {
  std::u32string scalars = unicode::codePoints(text);
  for (char32_t& c : scalars) {
    if (isControlOrFormat(c) || unicode::isLineBreak(c)) c = U' ';
  }
  return unicode::trimBlanks(unicode::fromCodePoints(scalars));
}

std::string stripControls(std::string_view text) {
  std::u32string scalars = unicode::codePoints(text);
  std::erase_if(scalars, isControlOrFormat);
  return unicode::fromCodePoints(scalars);
}

std::string cleanedText(std::string_view text, std::size_t characters) {
  if (isPrintableASCII(text) && (text.empty() || (text.front() != ' ' && text.back() != ' '))) {
    return std::string(text.substr(0, characters));
  }
  return unicode::graphemePrefix(cleanText(text), characters);
}

bool isCleanedText(std::string_view text, std::size_t characters) {
  if (isPrintableASCII(text)) {
    return text.size() <= characters && (text.empty() || (text.front() != ' ' && text.back() != ' '));
  }
  return cleanedText(text, characters) == text;
}

std::string cleanedIdentifier(std::string_view text, std::size_t scalars) {
  if (isPrintableASCII(text)) return std::string(text.substr(0, scalars));
  std::u32string cps = unicode::codePoints(stripControls(text));
  if (cps.size() > scalars) cps.resize(scalars);
  return unicode::fromCodePoints(cps);
}

}  // namespace kova::VariroDaemon
