// ffprobe's JSON answer on a video, as the converter reads it before converting (and as the list of many
// videos reads it, with the length), and the tags and command line made from what it found.
#include "converter/ConversionCommand.h"
#include "converter/InputProbe.h"
#include "converter/Mp3Tags.h"
#include "converter/batch/VideoLook.h"
#include "fuzz/FuzzEntries.h"
#include "shared/CommandLine.h"

#include <cstdlib>

void FuzzInputProbe(const QByteArray& input)
{
  const converter::InputFacts facts = converter::ReadProbeAnswer(input);
  if (facts.soundBitRate < 0) {
    std::abort();
  }
  converter::ConversionRequest request{QStringLiteral("/bin/ffmpeg"), QStringLiteral("/v/clip.flv"), QStringLiteral("192k"), 3};
  request.copySound = converter::SoundIsMp3(facts);
  request.soundBitRate = facts.soundBitRate;
  request.tags = converter::Mp3TagsFor(facts, request.inputFile);
  request.followPicture = facts.hasMovingPicture;
  const QStringList items = SplitCommandLine(converter::BuildFFmpegCommand(request, QStringLiteral("/m/clip.mp3")));
  // Every tag stays one item whatever it holds.
  for (const auto& [name, value] : request.tags) {
    if (!items.contains(name + QLatin1Char('=') + value)) {
      std::abort();
    }
  }
  converter::KbpsOf(facts.soundBitRate);

  const converter::VideoLook look = converter::ReadLookAnswer(input);
  if (look.length && !(*look.length >= 0)) {
    std::abort();
  }
  converter::SoundTrackText(look);
}
