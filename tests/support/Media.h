#pragma once

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>

// Media files made for the tests by the machine's ffmpeg from its own test sources.
enum class MediaKind {
  FlvWithMp3,      // Sorenson H.263 320x240 with MP3 sound
  Mp4WithAac,      // H.264 640x360 with AAC sound
  Mp4VideoOnly,    // H.264 without sound
  Mp4HueClock,     // H.264 320x240 with AAC sound, at most 80 s: a plain picture whose hue turns 22.5 degrees
                   // every 5 s, so that a picture tells the 5-second block it was taken in (a white square
                   // moving along its bottom edge shows that it plays); a key frame every half second
  Mp3AudioOnly,    // MP3 sound alone
  Mp4AudioWithCover,  // AAC sound with a 300x300 cover picture stored as an attached picture
};

inline constexpr int kHueClockBlocks = 16;
// The 5-second block of an Mp4HueClock picture's colour (0 to 15).
int HueClockBlock(const QColor& colour);

// Runs the machine's ffmpeg with these arguments (after "-y -nostdin"); false (with the reason on stderr)
// when it fails.
bool RunFfmpeg(const QStringList& arguments);

// Writes a clip of the given length; returns false (with the reason on stderr) when ffmpeg fails.
bool MakeMedia(MediaKind kind, const QString& path, int seconds);

// A video of `pictureSeconds` of a moving test picture with `soundSeconds` of a 440 Hz tone, encoded with
// `options` (codecs, rates, metadata) into `path`, whose extension picks the container.
bool MakeVideoWithSound(const QString& path, int pictureSeconds, int soundSeconds, const QStringList& options);

// Rewrites the length an FLV file's header states (its onMetaData "duration") to `seconds`, leaving the
// rest of the file as it is.
bool StateFlvLength(const QString& path, double seconds);
// The same for any number of the header's onMetaData, by its name.
bool StateFlvNumber(const QString& path, const QByteArray& name, double value);

// The MD5 of a file's sound packets as FFmpeg reads them, from `fromSeconds` on: equal for a copy.
QString SoundPacketsMd5(const QString& path, int fromSeconds = 0);

// The file's container tags as ffprobe reads them (names in lower case).
QMap<QString, QString> ProbeTags(const QString& path);

struct MediaFacts {
  QString audioCodec;
  int bitRate = 0;          // bits per second of the sound stream
  double duration = 0;      // seconds
};

// Writes a video that FFmpeg never finishes reading, though it is a regular file: a list in FFmpeg's
// concat format of a second of sound, then a named pipe that nobody writes to, on which FFmpeg blocks
// once it has begun its output. Without `soundFirst` the list names the pipe alone: every program that
// opens the video (ffprobe too) blocks at once. The two lie beside it as "endless-seed.mp3" and
// "endless-seed.pipe". False (with the reason on stderr) when they cannot be made.
bool MakeEndlessVideo(const QString& path, bool soundFirst = true);

// Writes a file that no program can read as a video (lines of text); false when it cannot be written.
bool WriteNotAVideo(const QString& path);

// What ffprobe reports of a file's first sound stream.
MediaFacts ProbeMedia(const QString& path);
