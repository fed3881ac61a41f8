// Cleaning of the texts that arrive from outside the helper: names and titles, and identifiers.
//
// A name or title may hold any printable text but no control character and no line break, so
// that it can never break a log line or a file; an identifier keeps every other character but
// loses the controls. Both are cut to a bounded length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kova::VariroDaemon {

// The text with every control or format character (Unicode Cc, Cf) and every line break
// (U+000A … U+000D, U+0085, U+2028, U+2029) turned into a space, then trimmed of blanks (tab,
// Zs) at both ends. The caller cuts it to its length.
std::string cleanText(std::string_view text);

// The text without its control and format characters (Unicode Cc, Cf); nothing takes their
// place.
std::string stripControls(std::string_view text);

// `cleanText` of the text, cut to its first `characters` user-perceived characters.
std::string cleanedText(std::string_view text, std::size_t characters);
// Whether `cleanedText` gives the text back as it stands.
bool isCleanedText(std::string_view text, std::size_t characters);

// `stripControls` of the text, cut to its first `scalars` Unicode scalars. Empty means invalid.
std::string cleanedIdentifier(std::string_view text, std::size_t scalars);

}  // namespace kova::VariroDaemon
