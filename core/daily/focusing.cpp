#include "core/daily/focusing.h"

namespace kova::Focusing {

std::optional<FocusSession> running(const std::vector<FocusSession>& sessions) {
  for (auto it = sessions.rbegin(); it != sessions.rend(); ++it) {
    if (!it->endedAt) return *it;
  }
  return std::nullopt;
}

std::optional<FocusSession> running(const AppData& data) { return running(data.focusSessions); }

}  // namespace kova::Focusing
