#include "helper/state_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace kova::StateFolder {

namespace {

// Why the entry at the path cannot be taken; none when it can.
std::optional<std::string> distrust(const struct stat& status) {
  if (S_ISLNK(status.st_mode)) return "The state folder was a link";
  if (status.st_uid != ::geteuid()) return "The state folder belonged to user " + std::to_string(status.st_uid);
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) return std::string("Others could write to the state folder");
  return std::nullopt;
}

}  // namespace

bool claim(const std::string& path, const std::function<void(const std::string&)>& log) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return true;
  if (!S_ISDIR(status.st_mode) && !S_ISLNK(status.st_mode)) return true;
  const std::optional<std::string> why = distrust(status);
  if (!why) return true;
  // Renamed, never followed or emptied: whatever it holds goes with it, links included.
  for (int n = 1; n <= 1000; ++n) {
    const std::string aside = path + std::string(movedSuffix) + std::to_string(n);
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno == EEXIST) continue;
      break;
    }
    // The keeper's first save makes the folder when this cannot; nothing of the old one is read.
    ::mkdir(path.c_str(), 0700);
    if (log) log(*why + ": it was moved aside to " + aside + " and a fresh one made.");
    return true;
  }
  if (log) log(*why + " and could not be moved aside: nothing in it is read.");
  return false;
}

}  // namespace kova::StateFolder
