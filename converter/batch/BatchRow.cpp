/*
 * Two helpers over a row's state: which states end a row, and the text the list shows for each
 * state.
 */
#include "converter/batch/BatchRow.h"

#include <cmath>

namespace converter {

bool IsFinished(RowState state)
{
  return state != RowState::Waiting && state != RowState::Running;
}

QString StateText(const BatchRow& row)
{
  // The reason is appended only when one is set, as in "failed: no sound".
  const auto withReason = [&row](const QString& word) {
    return row.reason.isEmpty() ? word : QStringLiteral("%1: %2").arg(word, row.reason);
  };
  switch (row.state) {
  case RowState::Waiting:
    // Known to fail: it is not converted.
    return row.look && !row.look->problem.isEmpty() ? QStringLiteral("will be skipped: %1").arg(row.look->problem)
                                                    : QStringLiteral("waiting");
  case RowState::Running:
    // Rounding down makes 99.7% show as 99, so 100% never shows before the row ends.
    return QStringLiteral("converting %1%").arg(static_cast<int>(std::floor(row.fraction * 100)));
  case RowState::Created:
    return row.replacesExisting ? QStringLiteral("created (replaced the older MP3)") : QStringLiteral("created");
  case RowState::Incomplete:
    return withReason(QStringLiteral("created, incomplete"));
  case RowState::Failed:
    return withReason(QStringLiteral("failed"));
  case RowState::Refused:
    return withReason(QStringLiteral("not converted"));
  case RowState::Cancelled:
    return withReason(QStringLiteral("cancelled"));
  }
  // Reached only for a state value outside the enum.
  return {};
}

}  // namespace converter
