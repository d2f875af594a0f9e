/*
 * Turns a batch's rows, plus the folders the gathering could not read, into counts, a headline, a
 * list of problems and one exit outcome. The outcome is folded row by row through WorseOutcome,
 * which ranks each outcome by its position in one fixed list.
 */
#include "converter/batch/BatchSummary.h"

#include "converter/OutputName.h"

#include <QDir>

#include <array>

namespace converter {

namespace {

int Weight(RunOutcome outcome)
{
  // The position is the weight: Created 0, Incomplete 1, up to CannotStart 5.
  constexpr std::array kLightestFirst{RunOutcome::Created, RunOutcome::Incomplete, RunOutcome::Cancelled,
                                      RunOutcome::Refused, RunOutcome::FFmpegFailed, RunOutcome::CannotStart};
  for (std::size_t at = 0; at < kLightestFirst.size(); ++at) {
    if (kLightestFirst.at(at) == outcome) {
      return static_cast<int>(at);
    }
  }
  // An outcome outside the list, such as ClosedWithoutRun, weighs as much as Created.
  return 0;
}

}  // namespace

RunOutcome WorseOutcome(RunOutcome a, RunOutcome b)
{
  // On equal weight, `a` is kept.
  return Weight(b) > Weight(a) ? b : a;
}

BatchSummary SummarizeBatch(const std::vector<BatchRow>& rows, const QString& outputFolder,
                            const QStringList& unreadableFolders)
{
  BatchSummary summary;
  for (const BatchRow& row : rows) {
    const QString name = FileNamePart(row.video);
    switch (row.state) {
    case RowState::Created:
      ++summary.created;
      break;
    case RowState::Incomplete:
      ++summary.created;
      summary.problems << QStringLiteral("%1: created, but %2").arg(name, row.reason);
      break;
    case RowState::Failed:
    case RowState::Refused:
      ++summary.failed;
      summary.problems << QStringLiteral("%1: %2").arg(name, row.reason);
      break;
    // A row never reached (waiting or still running) counts as cancelled.
    case RowState::Waiting:
    case RowState::Running:
    case RowState::Cancelled:
      ++summary.cancelled;
      break;
    }
    // An unfinished row weighs as Cancelled whatever its stored outcome is, which defaults to
    // Created.
    const RunOutcome outcome = IsFinished(row.state) ? row.outcome : RunOutcome::Cancelled;
    summary.exitOutcome = WorseOutcome(summary.exitOutcome, outcome);
  }
  for (const QString& folder : unreadableFolders) {
    summary.problems << QStringLiteral("%1: the folder could not be read, its videos were left out")
                            .arg(QDir::cleanPath(folder));
    // A folder that could not be read weighs as a failed video.
    summary.exitOutcome = WorseOutcome(summary.exitOutcome, RunOutcome::FFmpegFailed);
  }
  // Example: "1 MP3 file created in /music, 2 failed, 1 folder could not be read".
  summary.headline = QStringLiteral("%1 MP3 %2 created in %3")
                         .arg(summary.created)
                         .arg(summary.created == 1 ? QStringLiteral("file") : QStringLiteral("files"))
                         .arg(QDir::cleanPath(outputFolder));
  if (summary.failed > 0) {
    summary.headline += QStringLiteral(", %1 failed").arg(summary.failed);
  }
  if (summary.cancelled > 0) {
    summary.headline += QStringLiteral(", %1 cancelled").arg(summary.cancelled);
  }
  if (!unreadableFolders.isEmpty()) {
    summary.headline += unreadableFolders.size() == 1
                            ? QStringLiteral(", 1 folder could not be read")
                            : QStringLiteral(", %1 folders could not be read").arg(unreadableFolders.size());
  }
  return summary;
}

}  // namespace converter
