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
};

// The ffprobe command line for a VideoLook: the tracks and tags of ProbeCommandLine and the length.
QString LookCommandLine(const QString& ffprobePath, const QString& videoPath);

// Reads ffprobe's JSON answer to LookCommandLine.
VideoLook ReadLookAnswer(const QByteArray& json);

// The look from the file's own header, without running a program (FLV and MP4 files that state their
// tracks); nothing where ffprobe must answer.
std::optional<VideoLook> LookInHeader(const QString& videoPath);

// What the list says of the sound track: "AAC", "MP3 128 Kbps", "none", or "?" when the file could not
// be read.
QString SoundTrackText(const VideoLook& look);

}  // namespace converter
