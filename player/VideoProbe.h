#pragma once

#include <QSize>
#include <QString>

#include <optional>

// The probe's command line: the quoted FFmpeg path, "-i" and the quoted video path.
QString BuildProbeCommand(const QString& ffmpegPath, const QString& videoPath);

// The extension as the file name spells it, from its last dot on ("" when the name has none).
QString FileExtension(const QString& path);

// The video's frame size in FFmpeg's report. Reads the report form of older FFmpeg releases ("Stream
// #0.0", fields up to "tbn" and "tbc") step by step for a ".flv" or ".mp4" file, and otherwise the current
// form ("Stream #0:0 ... Video: codec, pixel format, WxH ..."), where the first video stream's size counts,
// whatever the file's format.
std::optional<QSize> FindVideoFrameSize(const QString& report, const QString& extension);

// The older report form alone, read exactly as it was laid out.
std::optional<QSize> FindFrameSizeInLegacyReport(const QString& report, const QString& extension);

// The current report form alone.
std::optional<QSize> FindFrameSizeInCurrentReport(const QString& report);

// What FFmpeg's report tells of a file beyond its frame size.
struct ProbeFacts {
  bool hasVideo = false;
  bool hasAudio = false;
  // The size of a cover picture stored in the file, as sound files and audio-only MP4s carry one.
  std::optional<QSize> cover;
  // The length the file states in its header ("Duration: 00:01:23.45"), as FFmpeg reports it.
  std::optional<double> statedLength;
  // Why FFmpeg could not read the file (its own words), when it found no stream at all.
  QString failure;
};
ProbeFacts ReadProbeFacts(const QString& report, const QString& videoPath);

// The size the frame is shown at: non-square pixels (the first video stream's "[SAR a:b") widen or narrow
// it, and a rotation by a quarter turn ("displaymatrix: rotation of 90.00 degrees") turns it.
QSize ShownFrameSize(const QString& report, QSize frame);
