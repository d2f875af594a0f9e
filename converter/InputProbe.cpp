/*
 * Builds the ffprobe command that describes a video's streams and tags, then turns its JSON answer
 * into InputFacts. The facts hold the first audio stream's codec and bit rate, whether a non-cover
 * video stream exists, and the carried tags in a fixed order. SoundIsMp3 and KbpsOf then judge and
 * show the sound rate from those facts.
 */
#include "converter/InputProbe.h"

#include "shared/Quoting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>
#include <limits>

namespace converter {

namespace {

// A tag's text as it can stand in a command line and an ID3 frame: no zero characters, no blank ends.
QString CleanTagText(QString text)
{
  text.remove(QChar(0));
  return text.trimmed();
}

int BitRateOf(const QJsonValue& value)
{
  bool ok = false;
  // ffprobe's JSON gives bit_rate as a string. A missing, non-numeric, non-positive or too large
  // value reads as 0, meaning unknown.
  const double rate = value.toString().toDouble(&ok);
  if (!ok || !std::isfinite(rate) || rate <= 0 || rate > std::numeric_limits<int>::max()) {
    return 0;
  }
  return static_cast<int>(rate);
}

}  // namespace

const QStringList& CarriedTagNames()
{
  static const QStringList names{
      QStringLiteral("title"),     QStringLiteral("artist"),      QStringLiteral("album"),
      QStringLiteral("album_artist"), QStringLiteral("composer"), QStringLiteral("performer"),
      QStringLiteral("track"),     QStringLiteral("disc"),        QStringLiteral("genre"),
      QStringLiteral("date"),      QStringLiteral("comment"),     QStringLiteral("copyright"),
      QStringLiteral("lyrics"),    QStringLiteral("description"), QStringLiteral("publisher"),
      QStringLiteral("grouping"),  QStringLiteral("language")};
  return names;
}

QString ProbeCommandLine(const QString& ffprobePath, const QString& videoPath)
{
  // Both paths are quoted for one command line, and the -show_entries list asks only for the
  // fields ReadProbeAnswer reads.
  return QStringList{QuoteArgument(ffprobePath),
                     QStringLiteral("-v"),
                     QStringLiteral("error"),
                     QStringLiteral("-show_entries"),
                     QStringLiteral("stream=codec_type,codec_name,bit_rate:stream_disposition=attached_pic:format_tags"),
                     QStringLiteral("-of"),
                     QStringLiteral("json"),
                     QStringLiteral("-i"),
                     QuoteArgument(videoPath)}
      .join(QLatin1Char(' '));
}

InputFacts ReadProbeAnswer(const QByteArray& json)
{
  InputFacts facts;
  const QJsonDocument document = QJsonDocument::fromJson(json);
  const QJsonObject root = document.object();
  // Text that is not JSON gives an empty object, so it also ends here with read false.
  if (!root.contains(QStringLiteral("streams")) || !root.value(QStringLiteral("streams")).isArray()) {
    return facts;
  }
  facts.read = true;
  const QJsonArray streams = root.value(QStringLiteral("streams")).toArray();
  for (const QJsonValue& entry : streams) {
    const QJsonObject stream = entry.toObject();
    const QString type = stream.value(QStringLiteral("codec_type")).toString();
    // Only the first audio stream is described; later ones cannot replace its codec or rate.
    if (type == QStringLiteral("audio") && facts.soundCodec.isEmpty()) {
      facts.soundCodec = stream.value(QStringLiteral("codec_name")).toString();
      facts.soundBitRate = BitRateOf(stream.value(QStringLiteral("bit_rate")));
    } else if (type == QStringLiteral("video")) {
      const QJsonObject disposition = stream.value(QStringLiteral("disposition")).toObject();
      // Video streams marked as attached pictures, such as cover art, are not moving picture. A
      // missing disposition reads as 0 and counts.
      if (disposition.value(QStringLiteral("attached_pic")).toInt() == 0) {
        facts.hasMovingPicture = true;
      }
    }
  }
  const QJsonObject tags =
      root.value(QStringLiteral("format")).toObject().value(QStringLiteral("tags")).toObject();
  // The outer loop over wanted names keeps CarriedTagNames' order whatever order ffprobe lists
  // tags in. Names match regardless of case, and the first match ends the search even when its
  // text cleans down to nothing.
  for (const QString& wanted : CarriedTagNames()) {
    for (auto tag = tags.begin(); tag != tags.end(); ++tag) {
      if (tag.key().compare(wanted, Qt::CaseInsensitive) != 0) {
        continue;
      }
      const QString text = CleanTagText(tag.value().toString());
      if (!text.isEmpty()) {
        facts.tags.append({wanted, text});
      }
      break;
    }
  }
  return facts;
}

bool SoundIsMp3(const InputFacts& facts)
{
  return facts.soundCodec == QStringLiteral("mp3") && facts.soundBitRate > 0;
}

int KbpsOf(int bitsPerSecond)
{
  // The rates an MP3 frame can name (MPEG-1 and MPEG-2 layer III). A container that works the rate out
  // from its sizes and length finds a little more or less (128.7 for a 128 kbit/s track in MP4).
  static constexpr int kFrameRates[] = {8,  16, 24,  32,  40,  48,  56,  64,  80,
                                        96, 112, 128, 144, 160, 192, 224, 256, 320};
  constexpr double kNear = 0.015;
  // 128700 bits/s is 128.7 kbps, which lies within 1.5% of 128 (1.92), so it gives 128. The list
  // is searched in ascending order and the first near rate wins.
  const double kbps = bitsPerSecond / 1000.0;
  for (const int rate : kFrameRates) {
    if (std::abs(kbps - rate) <= rate * kNear) {
      return rate;
    }
  }
  // std::lround rounds halves away from zero, so 150500 bits/s gives 151.
  return static_cast<int>(std::lround(kbps));
}

}  // namespace converter
