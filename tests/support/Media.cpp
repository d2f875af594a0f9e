/*
 * Builds test media by running ffmpeg on its generated sources, patches numbers in FLV headers,
 * and reads facts, tags and sound checksums back through ffprobe and ffmpeg. Each tool runs as a
 * child process whose standard output is parsed, as JSON for ffprobe; a failing probe leaves
 * results empty or zero rather than raising. MakeEndlessVideo reuses MakeMedia for its one-second
 * seed, and HueClockBlock reads back the colours that MakeMedia's hue clock writes.
 */
#include "tests/support/Media.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

bool RunFfmpeg(const QStringList& arguments)
{
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + arguments);
  if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
    std::fprintf(stderr, "ffmpeg %s failed: %s\n", qPrintable(arguments.join(' ')), ffmpeg.readAllStandardError().constData());
    return false;
  }
  return true;
}

int HueClockBlock(const QColor& colour)
{
  // Multiplies the hue (0 to 1) by 16 and rounds: 0.0625 (22.5 degrees) gives block 1, while 0.98
  // rounds to 16, which wraps to 0.
  return static_cast<int>(std::lround(colour.hsvHueF() * kHueClockBlocks)) % kHueClockBlocks;
}

bool MakeMedia(MediaKind kind, const QString& path, int seconds)
{
  const QString length = QString::number(seconds);
  if (kind == MediaKind::Mp4HueClock) {
    QStringList arguments;
    QString joined;
    // One 5-second block for each started 5 seconds, from 1 to 16: 12 s gives (12+4)/5 = 3 blocks,
    // a 15 s video, and 0 s still gives 1.
    const int blocks = qBound(1, (seconds + 4) / 5, kHueClockBlocks);
    for (int block = 0; block < blocks; ++block) {
      // Block n has hue n/16 at full saturation and value; name() gives "#rrggbb", and mid(1)
      // drops the "#" for ffmpeg's 0x form.
      const QString colour = QColor::fromHsvF(static_cast<float>(block) / kHueClockBlocks, 1, 1).name().mid(1);
      arguments << "-f" << "lavfi" << "-i" << QStringLiteral("color=c=0x%1:size=320x240:rate=10:duration=5").arg(colour);
      joined += QStringLiteral("[%1:v]").arg(block);
    }
    // Inputs 0 to blocks-1 are the colours, input blocks is the tone, lasting blocks*5 s to match
    // them, and input blocks+1 is the endless white square.
    arguments << "-f" << "lavfi" << "-i" << QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(blocks * 5);
    arguments << "-f" << "lavfi" << "-i" << "color=c=white:size=20x20:rate=10";
    // A white square crosses the bottom of the picture: a paused picture stands still.
    arguments << "-filter_complex"
              << joined + QStringLiteral("concat=n=%1:v=1:a=0[blocks];[blocks][%2:v]overlay=x='mod(t*60,280)':y=200:shortest=1[v]")
                              .arg(blocks)
                              .arg(blocks + 1)
              << "-map" << "[v]" << "-map" << QStringLiteral("%1:a").arg(blocks) << "-c:v" << "libx264" << "-preset" << "ultrafast"
              << "-pix_fmt" << "yuv420p" << "-g" << "5" << "-c:a" << "aac" << path;
    // The square moves 60 pixels a second, wrapping at x 280, at y 200 of the 240-line picture;
    // shortest=1 ends it with the blocks, and -g 5 at 10 frames a second gives a key frame every
    // half second.
    return RunFfmpeg(arguments);
  }
  if (kind == MediaKind::Mp3AudioOnly) {
    return RunFfmpeg({"-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(length),
                      "-c:a", "libmp3lame", path});
  }
  if (kind == MediaKind::Mp4AudioWithCover) {
    // One red frame stored as MJPEG with the attached_pic disposition, beside a tone of the given
    // length.
    return RunFfmpeg({"-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(length),
                      "-f", "lavfi", "-i", "color=c=red:size=300x300:duration=1", "-map", "0:a", "-map", "1:v", "-c:a",
                      "aac", "-c:v", "mjpeg", "-frames:v", "1", "-disposition:v:0", "attached_pic", path});
  }
  // The remaining kinds share a testsrc2 picture: 320x240 at 12 frames a second for FLV, and
  // 640x360 at 25 otherwise. These arguments carry ffmpeg's fixed options themselves because they
  // do not go through RunFfmpeg.
  QStringList arguments{"-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                        "-f", "lavfi", "-i", QStringLiteral("testsrc2=size=%1:rate=%2:duration=%3")
                                              .arg(kind == MediaKind::FlvWithMp3 ? "320x240" : "640x360")
                                              .arg(kind == MediaKind::FlvWithMp3 ? 12 : 25)
                                              .arg(length)};
  if (kind != MediaKind::Mp4VideoOnly) {
    arguments << "-f" << "lavfi" << "-i" << QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(length);
  }
  switch (kind) {
  case MediaKind::FlvWithMp3:
    arguments << "-c:v" << "flv1" << "-c:a" << "libmp3lame" << "-ar" << "22050";
    break;
  case MediaKind::Mp4WithAac:
    arguments << "-c:v" << "libx264" << "-preset" << "ultrafast" << "-pix_fmt" << "yuv420p" << "-c:a" << "aac";
    break;
  case MediaKind::Mp4VideoOnly:
    arguments << "-c:v" << "libx264" << "-preset" << "ultrafast" << "-pix_fmt" << "yuv420p";
    break;
  case MediaKind::Mp4HueClock:
  case MediaKind::Mp3AudioOnly:
  case MediaKind::Mp4AudioWithCover:
    return false;  // made above
  }
  arguments << path;
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", arguments);
  if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
    std::fprintf(stderr, "ffmpeg could not make %s: %s\n", qPrintable(path), ffmpeg.readAllStandardError().constData());
    return false;
  }
  return true;
}

bool MakeEndlessVideo(const QString& path, bool soundFirst)
{
  const QString folder = QFileInfo(path).absolutePath();
  const QString seed = folder + "/endless-seed.mp3";
  const QString pipe = folder + "/endless-seed.pipe";
  // The seed and the pipe are made once per folder and reused by later calls in that folder.
  if (!QFileInfo::exists(seed) && !MakeMedia(MediaKind::Mp3AudioOnly, seed, 1)) {
    return false;
  }
  if (!QFileInfo::exists(pipe) && mkfifo(QFile::encodeName(pipe).constData(), 0600) != 0) {
    std::fprintf(stderr, "cannot make the named pipe %s\n", qPrintable(pipe));
    return false;
  }
  QFile list(path);
  // The entries name the files relative to the list, so the list must lie in the same folder as
  // they do.
  const QByteArray files = soundFirst ? "file endless-seed.mp3\nfile endless-seed.pipe\n" : "file endless-seed.pipe\n";
  return list.open(QIODevice::WriteOnly) && list.write("ffconcat version 1.0\n" + files) > 0;
}

bool WriteNotAVideo(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(QByteArray("this is no video at all\n").repeated(200)) > 0;
}

MediaFacts ProbeMedia(const QString& path)
{
  QProcess ffprobe;
  ffprobe.start("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                            "stream=codec_name,bit_rate:format=duration", "-of", "json", path});
  ffprobe.waitForFinished(60000);
  const QJsonObject report = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
  MediaFacts facts;
  // ffprobe reports bit_rate and duration as strings, hence the conversions; a file without sound
  // gives no stream, and its fields end empty or 0.
  const QJsonObject stream = report.value("streams").toArray().at(0).toObject();
  facts.audioCodec = stream.value("codec_name").toString();
  facts.bitRate = stream.value("bit_rate").toString().toInt();
  facts.duration = report.value("format").toObject().value("duration").toString().toDouble();
  return facts;
}

bool MakeVideoWithSound(const QString& path, int pictureSeconds, int soundSeconds, const QStringList& options)
{
  QStringList arguments{"-f", "lavfi", "-i",
                        QStringLiteral("testsrc2=size=320x240:rate=12:duration=%1").arg(pictureSeconds), "-f", "lavfi",
                        "-i", QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(soundSeconds)};
  arguments << options << path;
  return RunFfmpeg(arguments);
}

bool StateFlvLength(const QString& path, double seconds)
{
  return StateFlvNumber(path, "duration", seconds);
}

bool StateFlvNumber(const QString& path, const QByteArray& name, double value)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) {
    return false;
  }
  QByteArray bytes = file.read(4096);
  // The name as AMF0 writes it (16-bit length first), then the number marker 0 and a big-endian double.
  const QByteArray named = QByteArray(1, '\0') + char(name.size()) + name + QByteArray(1, '\0');
  // Only the first 4096 bytes are searched; for "duration" the pattern is the bytes 00 08, the
  // eight letters, then 00. A one-byte length after the 00 allows names of up to 255 bytes.
  const qsizetype at = bytes.indexOf(named);
  if (at < 0) {
    return false;
  }
  const qsizetype number = at + named.size();
  quint64 bits = 0;
  // The double's bits are copied into an integer and stored high byte first, as AMF0 numbers are
  // big-endian.
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) {
    bytes[number + i] = static_cast<char>(bits >> (56 - 8 * i));
  }
  // Only the 8 changed bytes are written back at their offset, and the rest of the file is left
  // untouched.
  return file.seek(number) && file.write(bytes.mid(number, 8)) == 8;
}

QString SoundPacketsMd5(const QString& path, int fromSeconds)
{
  QProcess ffmpeg;
  QStringList arguments{"-v", "error", "-nostdin", "-i", path, "-map", "0:a", "-c", "copy"};
  // Even "-ss 0" would drop an MP3's first packet, which starts before 0 by the encoder's delay.
  if (fromSeconds > 0) {
    arguments << "-ss" << QString::number(fromSeconds);
  }
  // With -c copy the packets are not decoded, and the md5 muxer prints a single line with their
  // checksum to standard output.
  ffmpeg.start("ffmpeg", arguments << "-f" << "md5" << "-");
  ffmpeg.waitForFinished(60000);
  return QString::fromLatin1(ffmpeg.readAllStandardOutput()).trimmed();
}

QMap<QString, QString> ProbeTags(const QString& path)
{
  QProcess ffprobe;
  ffprobe.start("ffprobe", {"-v", "error", "-show_entries", "format_tags:stream_tags", "-of", "json", path});
  ffprobe.waitForFinished(60000);
  const QJsonObject report = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
  QMap<QString, QString> tags;
  const QJsonObject format = report.value("format").toObject().value("tags").toObject();
  for (auto tag = format.begin(); tag != format.end(); ++tag) {
    tags.insert(tag.key().toLower(), tag.value().toString());
  }
  for (const QJsonValue& stream : report.value("streams").toArray()) {
    const QJsonObject streamTags = stream.toObject().value("tags").toObject();
    for (auto tag = streamTags.begin(); tag != streamTags.end(); ++tag) {
      // Stream tags get a "stream:" prefix; a later stream's tag replaces an earlier one of the
      // same name, as QMap::insert does.
      tags.insert(QStringLiteral("stream:") + tag.key().toLower(), tag.value().toString());
    }
  }
  return tags;
}
