// The snapshot's shield object: what the shield blocks now and why, its lists, schedules and
// limits, each as a nlohmann tree of its own and as a node in the arena of a snapshot's tree.
//
// The state is the engine's at the snapshot's moment for the document's shield and its running
// focus session, with no holds: the hard blocks the helper keeps are not part of the document,
// so a block that stands only on a hold does not appear here.
#pragma once

#include <memory_resource>

#include <nlohmann/json.hpp>

#include "core/assistant/snapshot_tree.h"
#include "core/assistant/snapshot_values.h"
#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"
#include "core/variro/block_list.h"
#include "core/variro/schedule.h"
#include "core/variro/variro.h"

namespace kova::Snapshot {

// The "variro" object. Always: "active" (a block is in force), "status" (the label and line of
// `VariroText::status` joined by ": "), "lists" (stored order), "schedules" (by start, end and
// id) and the three limits "break_wait_seconds", "longest_break_minutes" and
// "longest_vacation_days". With a leading block, "blocking_because" ("Deep work" for deep work,
// never the session's title; else the schedule's name) and its "mode" ("hard" or "soft"). As
// date-time texts: "hard_until" while hard blocks run, "break_until" and "vacation_until" while
// a break or vacation is in force. "next" ("schedule" name and "at") when a window comes next.
nlohmann::json variro(const AppData& data, const Formatter& formatter, Date now, const Calendar& calendar);
Node variro(const AppData& data, const Formatter& formatter, Date now, const Calendar& calendar,
            std::pmr::memory_resource& arena);

// "id", "name", "websites" (its domains) and "mac_apps" (the apps' names, no bundle ids) in
// stored order; "chosen_on_phone" (`VariroText::phoneChoice`) when the phone picked a count
// above 0.
nlohmann::json variroList(const BlockList& list);
Node variroList(const BlockList& list, std::pmr::memory_resource& arena);

// "id", "name", "mode", "list" (the name of the shield's list with its `listID`, "" when no list
// has it), "from" and "to" (clock texts of `start` and `end`) and "days": the key of each weekday
// number in stored order (8 reads as "sun"; a number below 1 is skipped).
nlohmann::json variroSchedule(const BlockSchedule& schedule, const Variro& shield);
Node variroSchedule(const BlockSchedule& schedule, const Variro& shield, std::pmr::memory_resource& arena);

}  // namespace kova::Snapshot
