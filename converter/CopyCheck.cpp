/*
 * Turns a run that copied the sound track into a failure when the written file holds no MP3
 * frames, so FFmpeg's success report is checked against the file itself.
 */
#include "converter/CopyCheck.h"

#include "converter/MpegAudioFrames.h"
#include "converter/OutputName.h"

namespace converter {

RunVerdict CheckCopiedSound(const ConversionRequest& request, const RunVerdict& verdict, const QString& writtenFile)
{
  const bool made = verdict.outcome == RunOutcome::Created || verdict.outcome == RunOutcome::Incomplete;
  if (!request.copySound || !made || HoldsMp3Frames(writtenFile)) {
    return verdict;
  }
  return {RunOutcome::FFmpegFailed,
          QStringLiteral("the sound track of %1 is named MP3 but holds no MP3 frames, so it cannot be copied")
              .arg(FileNamePart(request.inputFile))};
}

}  // namespace converter
