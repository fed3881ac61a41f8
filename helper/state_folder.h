// The state folder: the one folder whose content decides what the helper holds at its start.
//
// What the helper reads there at its start it keeps in force, hard blocks included; so the
// folder must be one that only the helper could have filled. It is taken as it is only when the
// process's own user (root, for the daemon) owns it and neither its group nor anyone else may
// write to it. Anything else that stands at its path as a folder or a link (a folder another
// user made or may write to, a link to somewhere) is moved aside, never read, and a fresh folder
// takes its place.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kova::StateFolder {

// Where a folder that cannot be taken goes: its path with this and a number (the first not in
// use, from 1) after it.
inline constexpr std::string_view movedSuffix = ".moved-";

// Makes the folder at `path` one the helper may read, before anything in it is read. Nothing
// there, or something that is neither a folder nor a link (whose writes then fail), is left as
// it is; a folder the helper may take is taken. Otherwise what stands there is renamed to the
// first free `path` + `movedSuffix` + number, a fresh folder with permissions 0700 is made, and
// `log` is given one line that says why and where it went. Returns false when it had to be moved
// and could not be (also logged): nothing in it may be read then.
bool claim(const std::string& path, const std::function<void(const std::string&)>& log);

}  // namespace kova::StateFolder
