// The "Focus and learning" section of the board (deep work, cards reviewed, retention, one
// tile each) and the "Deep work by task" section (hours a week per task focused on).
//
// A day's deep work is its record's `deepWorkMinutes` / 60 plus the worked time, in hours, of
// the focus sessions stored under that day (a running one counts up to `now`, a paused one up
// to its pause). A task is the group title of a session's title (`Tasks::groupTitle`: the text
// before the first comma, trimmed, or the whole title when that leaves nothing), lower-cased in
// the root locale: that is its key, so titles differing only in letter case or in what follows
// the first comma count as one task. Its display name is the group title of the first session,
// in document order, with the key.
#pragma once

#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"
#include "core/progress/daily_metric.h"
#include "core/progress/metric.h"
#include "core/progress/progress_range.h"

namespace kova::ProgressBoard {

// The recorded part of deep work: `deepWorkMinutes` / 60 of every record that has it, hours.
DaySeries deepWorkByDay(const AppData& data);
// `cards` of every record that has it, 0 included.
DaySeries cardsByDay(const AppData& data);
// `retention` × 100 of every record whose `cards` is above 0 and that has a retention.
DaySeries retentionByDay(const AppData& data);

// The deep-work tile "mind.deep" ("Deep work", "Average per day", hours, empty days 0), the
// cards tile "mind.cards" ("Cards reviewed", "Average per day", cards, empty days 0) and the
// retention tile "mind.retention" ("Retention", "Cards recalled", points, "%", only days with a
// value), each in the "Focus and learning" section and left out when its builder gives none;
// then `taskMetrics`. A document without day records and focus sessions gives none.
std::vector<Metric> focusMetrics(const AppData& data, ProgressRange range, Date now,
                                 const Calendar& calendar);

// At most `taskLimit` task tiles, largest weekly average first (`sortByHeadline`). Each task's
// tile "task." + key ("Deep work per week", hours, "%.1f h") is built from its hours by day
// × 7, so its averages read as hours a week, with empty days 0 and every task's walk beginning
// at the first day of all focus sessions, so that all are averaged over the same days. A task
// without a point above 0 (no work in the range) is left out. The kept tiles' points then each
// hold the task's hours summed over the 7 days up to the point's day ("%.1f h", "The 7 days up
// to this day"); the tile's value, change and baseline stay those of the weekly series.
std::vector<Metric> taskMetrics(const AppData& data, ProgressRange range, Date now,
                                const Calendar& calendar);

}  // namespace kova::ProgressBoard
