#pragma once

#include <QString>

#include <optional>

namespace converter {

// What a finished FFmpeg run's report says about the conversion.
struct FFmpegReport {
  bool inputOpened = false;             // FFmpeg read the input and listed its streams
  bool inputHasSound = false;           // one of the input's streams is a sound track
  bool nothingEncoded = false;          // the output holds no sound at all
  std::optional<qint64> soundBytesWritten;  // bytes of sound written to the outputs, as FFmpeg sums them up
  std::optional<double> inputLength;    // the length FFmpeg announced for the input, in seconds
  std::optional<double> lastPosition;   // the furthest output position FFmpeg reported, in seconds
  QString failureCause;                 // FFmpeg's own explanation of a failure, if it gave one
  // FFmpeg could not write or finish an output (a full disk, a size limit). It ends with exit code 0
  // after such a failure when it only copies, so its words are what tell.
  bool writingFailed = false;
};

// Reads the report FFmpeg wrote to its standard error during one conversion.
FFmpegReport ReadFFmpegReport(const QString& report);

// "0:05", "12:34" or "1:02:03" for a number of seconds (whole seconds, rounded down).
QString ClockText(double seconds);

}  // namespace converter
