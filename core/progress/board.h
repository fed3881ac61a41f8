// The progress board: every tile of the document for one range of days, section by section.
//
// The board is computed afresh from the document on every call; nothing is stored. The focus
// and learning and deep-work-by-task sections are asked for separately.
#pragma once

#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"
#include "core/progress/metric.h"
#include "core/progress/progress_range.h"

namespace kova::ProgressBoard {

// The sections of the board in their order, each list in its own order, joined: the lift tiles
// (lift_metrics.h), the vitals tiles (vitals.h), then the nutrition tiles (nutrition_metrics.h).
// A document without workouts, day records and meals gives an empty board.
std::vector<Metric> metrics(const AppData& data, ProgressRange range, Date now,
                            const Calendar& calendar);

}  // namespace kova::ProgressBoard
