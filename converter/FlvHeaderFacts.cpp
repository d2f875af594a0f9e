#include "converter/HeaderFacts.h"

#include "runtime/media/FlvFile.h"

#include <QFile>
#include <QStringList>

#include <cmath>

namespace converter {

namespace {

// The sound codec an FLV's "audiocodecid" names, as ffprobe calls it.
QString FlvSoundCodec(int id)
{
  switch (id) {
  case 2:
  case 14:
    return QStringLiteral("mp3");
  case 10:
    return QStringLiteral("aac");
  case 4:
  case 5:
  case 6:
    return QStringLiteral("nellymoser");
  case 11:
    return QStringLiteral("speex");
  case 0:
  case 3:
    return QStringLiteral("pcm");
  default:
    return QStringLiteral("other");
  }
}

const QVariant* ValueOf(const media::amf0::Properties& properties, const QString& name)
{
  for (const auto& [key, value] : properties) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) {
      return &value;
    }
  }
  return nullptr;
}

std::optional<double> NumberOf(const media::amf0::Properties& properties, const QString& name)
{
  const QVariant* value = ValueOf(properties, name);
  if (value == nullptr || value->metaType().id() != QMetaType::Double || !std::isfinite(value->toDouble())) {
    return std::nullopt;
  }
  return value->toDouble();
}

// The bit rate an MP3 frame header names (layer III only); 0 for anything else.
int Mp3FrameBitRate(const QByteArray& header)
{
  static constexpr int kMpeg1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static constexpr int kMpeg2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
  if (header.size() < 3) {
    return 0;
  }
  const auto byte = [&](int i) { return static_cast<quint8>(header.at(i)); };
  const bool sync = byte(0) == 0xff && (byte(1) & 0xe0) == 0xe0;
  const int version = (byte(1) >> 3) & 0x3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
  const int layer = (byte(1) >> 1) & 0x3;    // 1: layer III
  if (!sync || version == 1 || layer != 1) {
    return 0;
  }
  const int index = byte(2) >> 4;
  return (version == 3 ? kMpeg1[index] : kMpeg2[index]) * 1000;
}

// The bit rate of the first MP3 frame among the tags that follow (the metadata tag has been read).
int FirstMp3FrameBitRate(QIODevice& file)
{
  constexpr int kTagHeaderSize = 11;
  constexpr int kTagsSearched = 64;
  for (int i = 0; i < kTagsSearched; ++i) {
    if (file.read(4).size() != 4) {  // the size of the tag before
      return 0;
    }
    const QByteArray header = file.read(kTagHeaderSize);
    if (header.size() != kTagHeaderSize) {
      return 0;
    }
    const qint64 size = (static_cast<quint8>(header.at(1)) << 16) | (static_cast<quint8>(header.at(2)) << 8) |
                        static_cast<quint8>(header.at(3));
    if ((static_cast<quint8>(header.at(0)) & 0x1f) == media::flv::Audio) {
      // The sound tag's first byte says its format; the MP3 frame follows.
      return size > 4 ? Mp3FrameBitRate(file.read(4).mid(1)) : 0;
    }
    if (file.skip(size) != size) {
      return 0;
    }
  }
  return 0;
}

}  // namespace

std::optional<InputFacts> ReadFlvHeaderFacts(QIODevice& file)
{
  // The file header's flags: 0x04 sound present, 0x01 picture present.
  const QByteArray header = file.peek(5);
  const quint8 flags = header.size() == 5 ? static_cast<quint8>(header.at(4)) : 0;
  const std::optional<media::amf0::Properties> metadata = media::flv::ReadMetadata(file);
  if (!metadata) {
    return std::nullopt;
  }
  InputFacts facts;
  facts.read = true;
  if (const auto codec = NumberOf(*metadata, QStringLiteral("audiocodecid"))) {
    // The tag's codec field has four bits: any other number names no codec.
    const bool fieldValue = *codec >= 0 && *codec <= 15 && *codec == std::floor(*codec);
    facts.soundCodec = FlvSoundCodec(fieldValue ? static_cast<int>(*codec) : -1);
    if (facts.soundCodec == QStringLiteral("mp3")) {
      // The rate of the track's frames, as players read it ("audiodatarate" is written in units of
      // 1000 or of 1024 bits per second, depending on the program that wrote it).
      facts.soundBitRate = FirstMp3FrameBitRate(file);
      if (facts.soundBitRate == 0) {
        return std::nullopt;
      }
    }
  } else if ((flags & 0x04) != 0) {
    return std::nullopt;  // sound whose codec the header does not state
  }
  facts.hasMovingPicture = (flags & 0x01) != 0 || NumberOf(*metadata, QStringLiteral("videocodecid")).has_value();
  if (const auto duration = NumberOf(*metadata, QStringLiteral("duration")); duration && *duration >= 0 && *duration < 1e9) {
    facts.length = *duration;
  }
  for (const QString& name : {QStringLiteral("title"), QStringLiteral("artist"), QStringLiteral("album"),
                              QStringLiteral("date"), QStringLiteral("comment")}) {
    const QVariant* value = ValueOf(*metadata, name);
    if (value != nullptr && value->metaType().id() == QMetaType::QString) {
      QString text = value->toString();
      text.remove(QChar(0));
      text = text.trimmed();
      if (!text.isEmpty()) {
        facts.tags.append({name, text});
      }
    }
  }
  return facts;
}

std::optional<InputFacts> ReadHeaderFacts(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  const QByteArray start = file.peek(12);
  if (start.startsWith("FLV")) {
    return ReadFlvHeaderFacts(file);
  }
  if (start.mid(4, 4) == "ftyp") {
    return ReadMp4HeaderFacts(file);
  }
  return std::nullopt;
}

}  // namespace converter
