#include "converter/HeaderFacts.h"

#include "converter/MpegAudioFrames.h"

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

// The first bytes of the first sound tag's data among the tags that follow (the metadata tag has been
// read): for MPEG audio, the header of its first frame.
std::optional<QByteArray> FirstSoundFrameStart(QIODevice& file)
{
  constexpr int kTagHeaderSize = 11;
  constexpr int kTagsSearched = 64;
  constexpr qint64 kFrameHeaderSize = 4;
  for (int i = 0; i < kTagsSearched; ++i) {
    if (file.read(4).size() != 4) {  // the size of the tag before
      return std::nullopt;
    }
    const QByteArray header = file.read(kTagHeaderSize);
    if (header.size() != kTagHeaderSize) {
      return std::nullopt;
    }
    const qint64 size = (static_cast<quint8>(header.at(1)) << 16) | (static_cast<quint8>(header.at(2)) << 8) |
                        static_cast<quint8>(header.at(3));
    if ((static_cast<quint8>(header.at(0)) & 0x1f) == media::flv::Audio) {
      // The sound tag's first byte says its format; the frame follows.
      if (size < 1 + kFrameHeaderSize) {
        return std::nullopt;
      }
      const QByteArray start = file.read(1 + kFrameHeaderSize);
      return start.size() == 1 + kFrameHeaderSize ? std::optional<QByteArray>(start.mid(1)) : std::nullopt;
    }
    if (file.skip(size) != size) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Reads what the first frame of a track the header calls MP3 holds: layer III at a stated rate is MP3;
// layers I and II are named as such; data that is no MPEG audio is named by nothing the converter knows.
// False where the frames must be left to ffprobe.
bool ReadMpegSound(QIODevice& file, InputFacts& facts)
{
  const std::optional<QByteArray> start = FirstSoundFrameStart(file);
  if (!start) {
    return false;
  }
  const std::optional<MpegAudioFrame> frame = ReadMpegAudioFrame(*start);
  if (!frame) {
    facts.soundCodec = QStringLiteral("other");
    return true;
  }
  facts.soundCodec = MpegAudioCodecOf(*frame);
  if (frame->layer == 3) {
    // The rate of the track's frames, as players read it ("audiodatarate" is written in units of
    // 1000 or of 1024 bits per second, depending on the program that wrote it).
    facts.soundBitRate = frame->bitRate;
    return frame->bitRate > 0;
  }
  return true;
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
    if (facts.soundCodec == QStringLiteral("mp3") && !ReadMpegSound(file, facts)) {
      return std::nullopt;
    }
  } else if ((flags & 0x04) != 0) {
    return std::nullopt;  // sound whose codec the header does not state
  }
  facts.hasMovingPicture = (flags & 0x01) != 0 || NumberOf(*metadata, QStringLiteral("videocodecid")).has_value();
  if (const auto duration = NumberOf(*metadata, QStringLiteral("duration")); duration && *duration >= 0 && *duration < 1e9) {
    facts.length = *duration;
  }
  for (const QString& name : CarriedTagNames()) {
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
