// Reading an app bundle's identifier from its Info.plist.
//
// The helper closes blocked apps by their bundle identifier, and it runs as root while the
// bundles belong to the user, so the property list is read defensively: only a regular file of
// 1 byte to 1 MiB is read, opened without blocking (a FIFO put in its place cannot stall the
// helper), and only an identifier that passes `VariroDaemon::isBundleID` is believed.
//
// Texts are read with their length, never up to a first NUL, so an identifier that holds a NUL
// byte is refused whole, never cut short at it. The XML form is parsed by libplist. The binary
// form is read narrowly, by following the trailer's offsets to the top dictionary and to that
// one key and its value only: an object elsewhere in the file that libplist would refuse (an
// empty UTF-16 text, say) does not hide the identifier, and libplist's binary reader would give
// a text only up to its first NUL.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kova::BundleInfo {

// The largest property list that is read.
inline constexpr std::size_t plistLimit = 1048576;

// The "CFBundleIdentifier" text of the property list at `plistPath` (XML or binary form); none
// when the file cannot be opened, is not a regular file, is empty or larger than `plistLimit`,
// or when `identifierIn` its bytes gives none.
std::optional<std::string> readBundleIdentifier(const std::string& plistPath);

// The "CFBundleIdentifier" text of a property list's bytes: a binary one (starting "bplist00")
// read narrowly, any other parsed as XML. None when the bytes are empty or larger than
// `plistLimit`, the XML does not parse, the binary trailer, offsets or references lead outside
// the bytes, the top is not a dictionary, the identifier is missing or not text (nor ASCII, when
// written in UTF-16), or it fails `VariroDaemon::isBundleID` (which a NUL byte in it fails too).
std::optional<std::string> identifierIn(std::string_view bytes);

}  // namespace kova::BundleInfo
