#include "helper/app_closer.h"

#include <algorithm>
#include <set>

#include "core/shieldhelper/daemon_checks.h"

namespace kova::AppCloser {

void closeBlocked(const Machine& machine, Asked& asked, const std::vector<std::string>& apps,
                  const VariroDaemon::Clock& clock) {
  if (apps.empty()) {
    asked.clear();
    return;
  }
  const double now = clock.uptime;
  std::set<int32_t> seen;
  for (const RunningProgram& program : machine.programs()) {
    if (program.uid == 0 || program.pid < 2) continue;
    std::optional<std::string> bundle = VariroDaemon::bundlePath(program.path);
    if (!bundle) continue;
    std::optional<std::string> identifier = machine.identifier(*bundle);
    if (!identifier || std::find(apps.begin(), apps.end(), *identifier) == apps.end()) continue;
    if (!VariroDaemon::mayClose(*bundle, *identifier)) continue;
    seen.insert(program.pid);
    auto found = asked.find(program.pid);
    if (found != asked.end()) {
      // An uptime that went back (a request "in the future") counts as waited long enough.
      const double askedAt = found->second;
      if (askedAt > now || now >= askedAt + hardAfter) machine.kill(program, true);
      continue;
    }
    asked[program.pid] = now;
    machine.kill(program, false);
    machine.log(std::string(closingText));
  }
  std::erase_if(asked, [&](const auto& entry) { return !seen.contains(entry.first); });
}

}  // namespace kova::AppCloser
