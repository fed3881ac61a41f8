// The computer's time zone, also where /etc/localtime is a plain copy of a zone file.
//
// The zone is normally told by /etc/localtime, a link into the tz database's folder, or by the
// name in /etc/timezone. In containers and on some installs /etc/localtime is a regular file, a
// copy of one zone file, and /etc/timezone is missing or names another zone; the calendar would
// then fall back to UTC and every schedule would run at the wrong hours. So when /etc/localtime
// is not a link, its zone is the zone file of the tz database with the very same bytes: the one
// /etc/timezone names when it matches, else the first match in name order (zones with the same
// bytes have the same rules). The folder's "posix" and "right" variants are not looked at.
//
// Threads: may be called from several threads; the answer for a regular file is remembered
// until the file changes.
#pragma once

#include <optional>
#include <string>

#include "core/base/calendar.h"

namespace kova::SystemZone {

inline constexpr const char* localtimePath = "/etc/localtime";
inline constexpr const char* timezonePath = "/etc/timezone";
inline constexpr const char* zoneFolder = "/usr/share/zoneinfo";

// The name of the zone whose file in `folder` has the same bytes as the regular file
// `localtime`; `hint` (a zone name) wins when its file matches. None when `localtime` is a link,
// not a regular file, larger than 1 MiB or matches no zone file.
std::optional<std::string> nameByBytes(const std::string& localtime, const std::string& folder,
                                       const std::optional<std::string>& hint);

// The system calendar: `Calendar::system()`, except that a regular /etc/localtime is matched by
// its bytes (with /etc/timezone as the hint) first.
Calendar calendar();

}  // namespace kova::SystemZone
