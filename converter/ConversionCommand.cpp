/*
 * Builds the FFmpeg command lines the converter runs, each as one string, and turns a quality code
 * into bits per second. BuildFFmpegCommand makes the run that encodes or copies the sound.
 * BuildReachCommand makes a second run that only reads the picture. WrittenBitRate gives JudgeRun
 * the rate it needs to tell how many seconds the written bytes hold.
 */
#include "converter/ConversionCommand.h"

#include "shared/Quoting.h"

#include <QRegularExpression>
#include <QStringList>

namespace converter {

QString BuildFFmpegCommand(const ConversionRequest& request, const QString& outputFile)
{
  QStringList items{QuoteArgument(request.ffmpegPath), QStringLiteral("-y"), QStringLiteral("-i"),
                    QuoteArgument(request.inputFile)};
  if (!request.tags.isEmpty()) {
    // "-map_metadata -1" drops all of the input's metadata before the -metadata entries are added,
    // so the MP3 carries the listed tags only; with no tags, FFmpeg's default copying of metadata
    // stays.
    items << QStringLiteral("-map_metadata") << QStringLiteral("-1");
    for (const auto& [name, value] : request.tags) {
      items << QStringLiteral("-metadata") << QuoteArgument(name + QLatin1Char('=') + value);
    }
  }
  if (request.copySound) {
    items << QStringLiteral("-acodec") << QStringLiteral("copy");
  } else {
    items << QStringLiteral("-acodec") << QStringLiteral("libmp3lame") << QStringLiteral("-ab")
          << CommandLineItem(request.bitRateCode);
  }
  // Placed after -i, -ss is an output option, so FFmpeg reads and discards the first N seconds
  // instead of seeking in the input.
  if (request.secondsToSkip > 0) {
    items << QStringLiteral("-ss") << QString::number(request.secondsToSkip);
  }
  // For example, "-out.mp3" is written as "./-out.mp3", while "out.mp3" and "/tmp/-a.mp3" stand as
  // they are.
  const bool looksLikeOption = outputFile.startsWith(QLatin1Char('-'));
  items << QuoteArgument(looksLikeOption ? QStringLiteral("./") + outputFile : outputFile);
  return items.join(QLatin1Char(' '));
}

QString BuildReachCommand(const ConversionRequest& request)
{
  QStringList items{QuoteArgument(request.ffmpegPath), QStringLiteral("-i"), QuoteArgument(request.inputFile)};
  if (request.secondsToSkip > 0) {
    items << QStringLiteral("-ss") << QString::number(request.secondsToSkip);
  }
  // "0:V:0" selects the input's first video stream that is not an attached picture; "-f null -"
  // reads it through and writes nothing.
  items << QStringLiteral("-map") << QStringLiteral("0:V:0") << QStringLiteral("-c") << QStringLiteral("copy")
        << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
  return items.join(QLatin1Char(' '));
}

int BitRateOfCode(const QString& code)
{
  // The pattern takes one to four digits with no leading zero, then a lowercase k: "192k" gives
  // 192000, while "0k", "192K", "0128k" and "10000k" give 0.
  static const QRegularExpression kilobits(QStringLiteral("^([1-9][0-9]{0,3})k$"));
  const QRegularExpressionMatch match = kilobits.match(code);
  return match.hasMatch() ? match.captured(1).toInt() * 1000 : 0;
}

int WrittenBitRate(const ConversionRequest& request)
{
  // In copy mode the rate is the input track's, so it is 0 when the input's rate is unknown.
  return request.copySound ? request.soundBitRate : BitRateOfCode(request.bitRateCode);
}

}  // namespace converter
