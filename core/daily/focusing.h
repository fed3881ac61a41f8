// Focus sessions: which one is running.
//
// The running session is the last session of the document's list, searching from the end,
// whose `endedAt` is absent. The shield, the assistant and the task rows all find it this way.
#pragma once

#include <optional>
#include <vector>

#include "core/model/app_data.h"
#include "core/model/focus_session.h"

namespace kova::Focusing {

// A copy of the running session, or none when the list is empty or every session has ended.
std::optional<FocusSession> running(const std::vector<FocusSession>& sessions);
// The running session of the document: `running(data.focusSessions)`.
std::optional<FocusSession> running(const AppData& data);

}  // namespace kova::Focusing
