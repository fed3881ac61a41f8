// How much memory a process holds, for the helper's tests and benchmarks.
#pragma once

#include <sys/types.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace kova::testing {

// The resident memory of the process `pid` in kB (VmRSS of /proc/<pid>/status); none when it
// cannot be read.
inline std::optional<long> residentKilobytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmRSS:", 0) != 0) continue;
    std::istringstream fields(line.substr(6));
    long kilobytes = 0;
    if (fields >> kilobytes) return kilobytes;
  }
  return std::nullopt;
}

// The number of threads of the process `pid` (Threads of /proc/<pid>/status); none when it
// cannot be read.
inline std::optional<long> threadCount(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Threads:", 0) != 0) continue;
    std::istringstream fields(line.substr(8));
    long count = 0;
    if (fields >> count) return count;
  }
  return std::nullopt;
}

}  // namespace kova::testing
