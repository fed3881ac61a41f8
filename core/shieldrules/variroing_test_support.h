// Small builders shared by the tests of the shield's edit rules.
#pragma once

#include <string>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/calendar_test_support.h"
#include "core/base/date.h"
#include "core/model/app_data.h"
#include "core/shieldrules/variroing.h"

namespace kova::variroing_test {

using testing::berlin;

// Berlin wall-clock time in the week of Monday 1 June 2026 (day 1 = Monday … 7 = Sunday, 8 = the
// next Monday).
inline Date at(int day, int hour, int minute = 0) {
  return *berlin().date(2026, 6, day, hour, minute);
}

inline const std::vector<int> kEveryDay{1, 2, 3, 4, 5, 6, 7};

inline BlockList list(const std::string& id, const std::string& name,
                      std::vector<std::string> domains = {}, std::vector<MacApp> apps = {}) {
  BlockList l;
  l.id = id;
  l.name = name;
  l.domains = std::move(domains);
  l.macApps = std::move(apps);
  l.modifiedAt = Date(100);
  return l;
}

inline BlockSchedule schedule(const std::string& id, const std::string& name, VariroMode mode,
                              const std::string& listID, int start, int end,
                              std::vector<int> weekdays = kEveryDay) {
  return BlockSchedule(id, name, mode, listID, start, end, std::move(weekdays), Date(100));
}

// A document whose shield holds exactly these lists and schedules.
inline AppData document(std::vector<BlockList> lists, std::vector<BlockSchedule> schedules = {}) {
  AppData data;
  data.variro = Variro::empty();
  data.variro.lists = std::move(lists);
  data.variro.schedules = std::move(schedules);
  return data;
}

inline VariroHold hold(const std::string& scheduleID, const std::string& name,
                       std::vector<BlockList> lists, Date start, Date until) {
  return VariroHold{scheduleID, name, std::move(lists), start, until};
}

// An open focus session without pauses, started at `start`.
inline FocusSession focus(const std::string& id, const std::string& title, Date start) {
  FocusSession s;
  s.id = id;
  s.title = title;
  s.day = "2026-06-01";
  s.startedAt = start;
  s.modifiedAt = start;
  return s;
}

}  // namespace kova::variroing_test
