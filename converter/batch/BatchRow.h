#pragma once

#include "converter/ConversionOutcome.h"
#include "converter/batch/VideoLook.h"

#include <QString>

#include <optional>

namespace converter {

// Where one video of a batch stands.
enum class RowState {
  Waiting,     // not started yet
  Running,     // FFmpeg converts it now
  Created,     // its MP3 is in place
  Incomplete,  // its MP3 is in place, made from only part of the video
  Failed,      // no MP3: FFmpeg failed, could not start, or found no sound
  Refused,     // no MP3: it could not be written safely, so FFmpeg was not started
  Cancelled,   // no MP3: the batch was cancelled or stopped before it was done
};

struct BatchRow {
  QString video;       // the video's absolute path
  QString output;      // the MP3 it becomes
  bool replacesExisting = false;  // an MP3 of that name was in the output folder before the run
  std::optional<VideoLook> look;  // once ffprobe has looked at the video
  RowState state = RowState::Waiting;
  // For a finished row: how its run ended, as the one-file converter's outcome.
  RunOutcome outcome = RunOutcome::Created;
  QString reason;      // why it failed or is incomplete, in plain words
  double fraction = 0;  // the share done while it runs, 0 to 1
};

// Whether the row's conversion is over (whichever way).
bool IsFinished(RowState state);

// The state as the list shows it: "waiting", "converting 42%", "created", "failed: <reason>", ...
QString StateText(const BatchRow& row);

}  // namespace converter
