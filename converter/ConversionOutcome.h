#pragma once

#include "converter/ConversionCommand.h"
#include "converter/FFmpegReport.h"
#include "shared/ToolRunner.h"

#include <QString>

#include <optional>

namespace converter {

// How a converter run ended; also the program's exit status.
enum class RunOutcome : int {
  Created = 0,
  FFmpegFailed = 1,
  CannotStart = 2,
  Cancelled = 3,
  ClosedWithoutRun = 4,
  Refused = 5,      // the output could not be written safely, so FFmpeg was not started
  Incomplete = 6,   // the MP3 was made, but from only part of the input
  BroughtToFront = 7,  // a converter for the same video was open already and came to the front instead
};

// What one finished FFmpeg run amounts to. For FFmpegFailed `detail` is the reason in plain words; for
// Incomplete it says how much was converted; otherwise it is empty.
struct RunVerdict {
  RunOutcome outcome = RunOutcome::Created;
  QString detail;

  bool operator==(const RunVerdict&) const = default;
};

// Judges a run by what FFmpeg read and wrote: the request it ran, how the process ended and FFmpeg's
// report. `partialFile` is the name FFmpeg wrote to and `outputFile` the name the user knows, so that
// FFmpeg's words name the user's file. `pictureReach` is how far FFmpeg read the picture (the last
// position of BuildReachCommand's run), where that was looked at. A run whose FFmpeg did not start is
// CannotStart; one that failed, crashed or wrote no sound is FFmpegFailed; one that wrote sound but read
// the input only partly (sound and picture alike end well before the length its header states) is
// Incomplete.
RunVerdict JudgeRun(const ConversionRequest& request, const RunResult& result, const FFmpegReport& report,
                    const QString& partialFile, const QString& outputFile,
                    std::optional<double> pictureReach = std::nullopt);

// True when only how far the picture goes can tell a short run from a complete one: the run came out
// Incomplete and the input has a picture.
bool NeedsPictureReach(const ConversionRequest& request, const RunVerdict& verdict);

}  // namespace converter
