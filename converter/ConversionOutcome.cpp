/*
 * Turns a finished FFmpeg run into a RunVerdict by checking, in a fixed order, whether FFmpeg
 * started, crashed, found a sound track, failed, wrote any sound and read far enough. The first
 * check that applies decides, so a crash is reported even when the report also names a cause.
 * NeedsPictureReach tells the caller when a second judgement, given how far the picture reached,
 * is worth another run.
 */
#include "converter/ConversionOutcome.h"

#include "converter/OutputName.h"

#include <algorithm>
#include <cmath>

namespace converter {

namespace {

// A conversion that ends this much short of the input's stated length did not read it all.
constexpr double kShortfallTolerance = 1.0;
// Less sound than this written after the skipped seconds is only the encoder's padding at the end.
constexpr double kLeastSoundWritten = 0.25;

// When the report gives no byte count, its nothingEncoded flag decides. Otherwise the bytes are
// turned into seconds: at 128000 bps, 3000 bytes are 0.1875 s, below 0.25, so no sound. With an
// unknown rate of 0, only a count of zero or less counts as no sound.
bool WroteNoSound(const ConversionRequest& request, const FFmpegReport& report)
{
  if (!report.soundBytesWritten) {
    return report.nothingEncoded;
  }
  const qint64 bytes = *report.soundBytesWritten;
  if (bytes <= 0) {
    return true;
  }
  const int bitRate = WrittenBitRate(request);
  return bitRate > 0 && bytes * 8.0 / bitRate < kLeastSoundWritten;
}

}  // namespace

RunVerdict JudgeRun(const ConversionRequest& request, const RunResult& result, const FFmpegReport& report,
                    const QString& partialFile, const QString& outputFile, std::optional<double> pictureReach)
{
  const QString input = FileNamePart(request.inputFile);
  if (!result.started) {
    return {RunOutcome::CannotStart, {}};
  }
  if (result.crashed) {
    return {RunOutcome::FFmpegFailed, QStringLiteral("FFmpeg stopped unexpectedly")};
  }
  // A missing sound track counts only when FFmpeg did open the input; an input that failed to open
  // falls through to the exit-code check.
  if (report.inputOpened && !report.inputHasSound) {
    return {RunOutcome::FFmpegFailed, QStringLiteral("%1 has no sound track").arg(input)};
  }
  if (result.exitCode != 0 || report.writingFailed) {
    QString cause = report.failureCause;
    // FFmpeg's message names the partial file it wrote to; it is rewritten to name the file the
    // user asked for.
    if (!partialFile.isEmpty()) {
      cause.replace(partialFile, outputFile);
    }
    return {RunOutcome::FFmpegFailed,
            cause.isEmpty() ? QStringLiteral("FFmpeg ended with exit code %1").arg(result.exitCode) : cause};
  }
  if (WroteNoSound(request, report)) {
    if (request.secondsToSkip > 0) {
      return {RunOutcome::FFmpegFailed, QStringLiteral("no sound is left after skipping the first %1 seconds of %2")
                                            .arg(request.secondsToSkip)
                                            .arg(input)};
    }
    return {RunOutcome::FFmpegFailed, QStringLiteral("FFmpeg wrote no sound from %1").arg(input)};
  }
  // Example: a stated length of 300 s and a skip of 10 give 290 expected; reaching 288.5 is below
  // 289 and gives Incomplete, while reaching 289.2, or a picture reach of 290, gives Created.
  // Without either number the run counts as complete.
  if (report.inputLength && report.lastPosition) {
    const double expected = *report.inputLength - request.secondsToSkip;
    const double reached = std::max(*report.lastPosition, pictureReach.value_or(0));
    if (reached < expected - kShortfallTolerance) {
      return {RunOutcome::Incomplete,
              QStringLiteral("only %1 of %2 converted").arg(ClockText(reached), ClockText(std::round(expected)))};
    }
  }
  return {RunOutcome::Created, {}};
}

bool NeedsPictureReach(const ConversionRequest& request, const RunVerdict& verdict)
{
  return verdict.outcome == RunOutcome::Incomplete && request.followPicture;
}

}  // namespace converter
