#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace converter {

struct ConversionRequest {
  QString ffmpegPath;
  QString inputFile;
  QString bitRateCode;
  int secondsToSkip = 0;
  // Copy the input's MP3 track as it is (no decoding, no encoding) instead of encoding at bitRateCode.
  bool copySound = false;
  // The copied track's bits per second (what a copy writes per second).
  int soundBitRate = 0;
  // The ID3 tags the MP3 carries, in order; nothing else of the input's metadata (the container's brands,
  // its technical entries) is carried over.
  QList<QPair<QString, QString>> tags{};
  // The input has a moving picture, whose end tells how far the input really goes where the sound ends
  // first (BuildReachCommand).
  bool followPicture = false;
};

// The FFmpeg command line: quoted program, -y -i "input", the tags (-map_metadata -1 and one
// -metadata "name=value" each), -acodec libmp3lame -ab <code> (or -acodec copy), "-ss N" only above
// 0 seconds, and the quoted output file. The code stands unquoted unless it would not read back as one
// item; an output path that starts with "-" is given as "./-..." so that FFmpeg cannot take it for an
// option.
QString BuildFFmpegCommand(const ConversionRequest& request, const QString& outputFile);

// An FFmpeg command line that reads the input's picture from the skipped seconds to its end into nothing:
// its report's last position says how far the input really goes.
QString BuildReachCommand(const ConversionRequest& request);

// Bits per second of the sound the command writes: the copied track's rate, or the code's ("192k" is
// 192000); 0 when the code names no rate.
int WrittenBitRate(const ConversionRequest& request);

// The quality code's bits per second ("128k" is 128000, "64k" 64000); nothing for any other text.
int BitRateOfCode(const QString& code);

}  // namespace converter
