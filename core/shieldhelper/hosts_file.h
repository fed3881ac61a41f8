// The helper's marked section of the system hosts file.
//
// The helper blocks host names by pointing each at the unspecified IPv4 and IPv6 addresses
// inside a section between two marker lines:
//
//   # BEGIN KOVA VARIRO
//   0.0.0.0<TAB>a.test
//   ::<TAB>a.test
//   # END KOVA VARIRO
//
// Every other line of the file belongs to the user and is kept as it stands. These functions
// work on texts only; reading and writing the file and flushing the name cache belong to the
// caller. A line is a marker when, with blanks (tab and Unicode space separators) trimmed from
// both ends, it equals the marker text exactly. A carriage return directly before the line break
// (a file saved with CRLF line ends) belongs to the line end: it is kept on the user's lines but
// does not hide a marker, an entry or a blank line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kova::HostsFile {

inline constexpr std::string_view begin = "# BEGIN KOVA VARIRO";
inline constexpr std::string_view end = "# END KOVA VARIRO";

// The names that may go into the section: lower-cased, kept when not empty, at most 253
// characters and made only of "abcdefghijklmnopqrstuvwxyz0123456789.-"; each once, ascending.
std::vector<std::string> clean(const std::vector<std::string>& names);
// How many names `clean` keeps; no copy is made when the names are clean already (each one
// that may go in as it is, ascending, none twice), as a pass gives them.
std::size_t cleanCount(const std::vector<std::string>& names);

// The new text of the hosts file: the user's lines of `text` in their order, with every old
// section removed (also one that lost its end marker: then the begin marker goes with the entry
// pairs directly after it that are written exactly as the section writes them, and every other
// line stays the user's), stray end markers removed and trailing blank lines dropped, ending in
// one line break; followed directly by the section for `clean(names)`, or by nothing when no
// name is left.
std::string render(const std::vector<std::string>& names, std::string_view text);

// The names written inside the marked sections of `text` (the second field of each line with at
// least two fields), as written, each once, ascending.
std::vector<std::string> listed(std::string_view text);

// True when the text already blocks exactly these names: `listed(text) == clean(names)`.
bool isCurrent(const std::vector<std::string>& names, std::string_view text);

}  // namespace kova::HostsFile
