#pragma once

#include "converter/InputProbe.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace converter {

// What the batch shows and needs of a video before converting it: its tracks and tags, and its length.
struct VideoLook {
  InputFacts facts;
  std::optional<double> length;  // seconds, as ffprobe reads the container
  // Why the video cannot be converted, where the look found it out ("silent.mp4 has no sound track", "not a
  // regular file", ffprobe's own words); empty for a video that can be. Such a video is skipped.
  QString problem{};
};

// The look at a path that names no regular file (a named pipe, a device): nothing is read from it, since
// reading could wait for ever.
VideoLook NoRegularFileLook();

// Whether a path that exists names something other than a regular file or a folder.
bool IsOtherThanRegularFile(const QString& path);

// The ffprobe command line for a VideoLook: the tracks and tags of ProbeCommandLine and the length.
QString LookCommandLine(const QString& ffprobePath, const QString& videoPath);

// Reads ffprobe's JSON answer to LookCommandLine for `videoPath`, with what it wrote on standard error
// (the reason it could not read the file).
VideoLook ReadLookAnswer(const QByteArray& json, const QString& errors = {}, const QString& videoPath = {});

// The look from the file's own header, without running a program (FLV and MP4 files that state their
// tracks); nothing where ffprobe must answer.
std::optional<VideoLook> LookInHeader(const QString& videoPath);

// What the list says of the sound track: "AAC", "MP3 128 Kbps", "none", or "?" when the file could not
// be read.
QString SoundTrackText(const VideoLook& look);

}  // namespace converter
