#pragma once

#include "converter/ConversionOutcome.h"
#include "converter/batch/BatchRow.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace converter {

// What a batch amounts to, from its rows alone.
struct BatchSummary {
  int created = 0;    // MP3 files in place (incomplete ones included)
  int failed = 0;     // videos that gave no MP3 (failed or refused)
  int cancelled = 0;  // videos not converted because the run was cancelled or stopped
  // "38 MP3 files created in <folder>, 2 failed" (", 5 cancelled" where some were).
  QString headline;
  // One line per video that failed or came out incomplete: "<video name>: <reason>"; then one per folder
  // that could not be read.
  QStringList problems;
  // The program's exit status: Created (0) when every video gave a whole MP3, else the one-file
  // converter's outcome of the worst row.
  RunOutcome exitOutcome = RunOutcome::Created;
};

// `unreadableFolders` are the folders given (or met below them) whose videos could not be listed: their
// videos gave no MP3 either.
BatchSummary SummarizeBatch(const std::vector<BatchRow>& rows, const QString& outputFolder,
                            const QStringList& unreadableFolders = {});

// Of two outcomes, the one that weighs more for the user: FFmpeg that cannot start (nothing can work)
// over failed videos, over refused ones, over a cancelled run, over incomplete MP3s, over created ones.
RunOutcome WorseOutcome(RunOutcome a, RunOutcome b);

}  // namespace converter
