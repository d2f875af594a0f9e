#pragma once

#include <QString>

namespace converter {

struct ConversionRequest {
  QString ffmpegPath;
  QString inputFile;
  QString bitRateCode;
  int secondsToSkip = 0;
};

// The FFmpeg command line: quoted program, -y -i "input" -acodec libmp3lame -ab <code>, "-ss N" only
// above 0 seconds, then the quoted output file. The code stands unquoted unless it would not read
// back as one item; an output path that starts with "-" is given as "./-..." so that FFmpeg cannot
// take it for an option.
QString BuildFFmpegCommand(const ConversionRequest& request, const QString& outputFile);

}  // namespace converter
