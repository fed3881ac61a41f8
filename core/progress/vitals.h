// The "Vitals" section of the board: body weight, time asleep and bedtime, each a day-by-day
// series of the document's day records turned into one tile.
#pragma once

#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"
#include "core/progress/daily_metric.h"
#include "core/progress/metric.h"
#include "core/progress/progress_range.h"

namespace kova::ProgressBoard {

// Every day record's `bodyWeight`, kg.
DaySeries weightByDay(const AppData& data);
// Every day record's `asleepMinutes` / 60, hours.
DaySeries asleepByDay(const AppData& data);
// Every day's bedtime in minutes after the start of its own day (1440 and more: after
// midnight): a recorded `bedtimeMinutes` whatever it is; otherwise, for a confirmed sleep, the
// minutes from the start of the day its key names in `calendar` to `sleepConfirmedAt` when they
// lie in 1140 … 1620 (19:00 to 03:00 the next morning); otherwise the day has none.
DaySeries bedtimeByDay(const AppData& data, const Calendar& calendar);

// Up to three tiles, in this order, each left out when its series is empty or starts with a
// key that is not a day key: "vital.weight" ("Body weight", "Average", kilograms),
// "vital.asleep" ("Time asleep", "Average per night", hours) and "vital.bedtime" ("Bedtime",
// "Average per night", clock); no filled days, no `since`.
std::vector<Metric> vitalMetrics(const AppData& data, ProgressRange range, Date now,
                                 const Calendar& calendar);

}  // namespace kova::ProgressBoard
