#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace converter {

// What the converter learns of a video before converting it, from ffprobe's look at its header.
struct InputFacts {
  bool read = false;              // ffprobe understood the file
  QString soundCodec;             // the first sound track's codec ("mp3", "aac", ...); empty without one
  int soundBitRate = 0;           // its bits per second, 0 when ffprobe could not tell
  bool hasMovingPicture = false;  // a video track that is more than a cover picture
  std::optional<double> length;   // seconds, where the file's header states it
  // The video's own tags that an MP3's ID3 tag holds, in the order of CarriedTagNames, as far as it has them.
  QList<QPair<QString, QString>> tags;
};

// The names (as FFmpeg names them) of the tags carried from a video into its MP3: those an ID3 tag has
// a place for.
const QStringList& CarriedTagNames();

// The ffprobe command line that reads a video's tracks and tags as JSON on its standard output.
QString ProbeCommandLine(const QString& ffprobePath, const QString& videoPath);

// Reads ffprobe's JSON answer; a file ffprobe could not read, or an answer that is no such JSON,
// gives facts with `read` false.
InputFacts ReadProbeAnswer(const QByteArray& json);

// True when the sound track can be copied into an MP3 file as it is.
bool SoundIsMp3(const InputFacts& facts);

// A bit rate in whole Kbps as people read it: the MP3 frame rate it lies within 1.5% of (128700 bits/s
// is 128 Kbps), else rounded (150000 bits/s is 150 Kbps).
int KbpsOf(int bitsPerSecond);

}  // namespace converter
