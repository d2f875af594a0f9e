#include "converter/HeaderFacts.h"

#include "converter/MpegAudioFrames.h"

#include <QHash>
#include <QIODevice>
#include <QtEndian>

#include <limits>

namespace converter {

namespace {

// A movie box larger than this is no header worth reading whole; ffprobe answers for such files.
constexpr qint64 kLargestMovieBox = 32 * 1024 * 1024;
constexpr int kMostBoxes = 4096;

constexpr quint32 FourCC(const char (&code)[5])
{
  return (static_cast<quint32>(static_cast<quint8>(code[0])) << 24) |
         (static_cast<quint32>(static_cast<quint8>(code[1])) << 16) |
         (static_cast<quint32>(static_cast<quint8>(code[2])) << 8) | static_cast<quint32>(static_cast<quint8>(code[3]));
}

struct Box {
  quint32 type = 0;
  qsizetype payload = 0;  // where its contents start
  qsizetype end = 0;      // where it ends
};

quint32 Be32(const QByteArray& data, qsizetype at)
{
  return qFromBigEndian<quint32>(data.constData() + at);
}

// The boxes that lie one after another in data[from, to).
QList<Box> BoxesIn(const QByteArray& data, qsizetype from, qsizetype to)
{
  QList<Box> boxes;
  qsizetype at = from;
  while (at + 8 <= to && boxes.size() < kMostBoxes) {
    quint64 size = Be32(data, at);
    qsizetype header = 8;
    if (size == 1) {
      if (at + 16 > to) {
        break;
      }
      size = qFromBigEndian<quint64>(data.constData() + at + 8);
      header = 16;
    } else if (size == 0) {
      size = static_cast<quint64>(to - at);
    }
    if (size < static_cast<quint64>(header) || size > static_cast<quint64>(to - at)) {
      break;
    }
    boxes.append({Be32(data, at + 4), at + header, at + static_cast<qsizetype>(size)});
    at += static_cast<qsizetype>(size);
  }
  return boxes;
}

std::optional<Box> ChildOf(const QByteArray& data, const Box& parent, quint32 type, qsizetype skip = 0)
{
  if (parent.payload + skip > parent.end) {
    return std::nullopt;
  }
  for (const Box& box : BoxesIn(data, parent.payload + skip, parent.end)) {
    if (box.type == type) {
      return box;
    }
  }
  return std::nullopt;
}

// An MPEG-4 descriptor's length: up to four bytes of seven bits each.
std::optional<quint32> DescriptorLength(const QByteArray& data, qsizetype& at, qsizetype end)
{
  quint32 length = 0;
  for (int i = 0; i < 4; ++i) {
    if (at >= end) {
      return std::nullopt;
    }
    const quint8 byte = static_cast<quint8>(data.at(at++));
    length = (length << 7) | (byte & 0x7f);
    if ((byte & 0x80) == 0) {
      return length;
    }
  }
  return length;
}

struct DecoderConfig {
  quint8 objectType = 0;
  quint32 maxBitRate = 0;
  quint32 averageBitRate = 0;
};

// The decoder configuration of an "esds" box: ES descriptor (tag 3), then decoder config (tag 4).
std::optional<DecoderConfig> ReadDecoderConfig(const QByteArray& data, const Box& esds)
{
  qsizetype at = esds.payload + 4;  // version and flags
  if (at >= esds.end || data.at(at++) != 0x03 || !DescriptorLength(data, at, esds.end)) {
    return std::nullopt;
  }
  if (at + 3 > esds.end) {
    return std::nullopt;
  }
  const quint8 flags = static_cast<quint8>(data.at(at + 2));
  at += 3;
  if (flags & 0x80) {
    at += 2;
  }
  if ((flags & 0x40) && at < esds.end) {
    at += 1 + static_cast<quint8>(data.at(at));
  }
  if (flags & 0x20) {
    at += 2;
  }
  if (at >= esds.end || data.at(at++) != 0x04 || !DescriptorLength(data, at, esds.end) || at + 13 > esds.end) {
    return std::nullopt;
  }
  return DecoderConfig{static_cast<quint8>(data.at(at)), Be32(data, at + 5), Be32(data, at + 9)};
}

QString HandlerOf(const QByteArray& data, const Box& media)
{
  const auto handler = ChildOf(data, media, FourCC("hdlr"));
  if (!handler || handler->payload + 12 > handler->end) {
    return {};
  }
  return QString::fromLatin1(data.mid(handler->payload + 8, 4));
}

// The first sample description of a track's media, as a box.
std::optional<Box> SampleEntryOf(const QByteArray& data, const Box& media)
{
  const auto info = ChildOf(data, media, FourCC("minf"));
  const auto table = info ? ChildOf(data, *info, FourCC("stbl")) : std::nullopt;
  const auto descriptions = table ? ChildOf(data, *table, FourCC("stsd")) : std::nullopt;
  if (!descriptions) {
    return std::nullopt;
  }
  const QList<Box> entries = BoxesIn(data, descriptions->payload + 8, descriptions->end);
  return entries.isEmpty() ? std::nullopt : std::optional<Box>(entries.first());
}

// Where the track's first sample lies in the file: its first chunk's offset (stco or co64).
std::optional<qint64> FirstSampleOffset(const QByteArray& data, const Box& media)
{
  const auto info = ChildOf(data, media, FourCC("minf"));
  const auto table = info ? ChildOf(data, *info, FourCC("stbl")) : std::nullopt;
  if (!table) {
    return std::nullopt;
  }
  // Version and flags, the number of chunks, then their offsets.
  if (const auto offsets = ChildOf(data, *table, FourCC("stco")); offsets && offsets->payload + 12 <= offsets->end) {
    return Be32(data, offsets->payload + 4) == 0 ? std::nullopt
                                                 : std::optional<qint64>(Be32(data, offsets->payload + 8));
  }
  if (const auto offsets = ChildOf(data, *table, FourCC("co64")); offsets && offsets->payload + 16 <= offsets->end) {
    const quint64 offset = qFromBigEndian<quint64>(data.constData() + offsets->payload + 8);
    if (Be32(data, offsets->payload + 4) == 0 || offset > static_cast<quint64>(std::numeric_limits<qint64>::max())) {
      return std::nullopt;
    }
    return static_cast<qint64>(offset);
  }
  return std::nullopt;
}

// The object types 0x69 and 0x6B name MPEG audio of any layer, and a file may name AAC data so: the
// first frame tells what the track holds. False where the frame cannot be read.
bool ReadMpegSound(QIODevice& file, const QByteArray& data, const Box& media, InputFacts& facts)
{
  const std::optional<qint64> offset = FirstSampleOffset(data, media);
  if (!offset || !file.seek(*offset)) {
    return false;
  }
  const QByteArray start = file.read(4);
  if (start.size() != 4) {
    return false;
  }
  const std::optional<MpegAudioFrame> frame = ReadMpegAudioFrame(start);
  facts.soundCodec = frame ? MpegAudioCodecOf(*frame) : QStringLiteral("other");
  return true;
}

// Reads the sound track's codec and rate into `facts`; false when the header does not say enough.
bool ReadSound(QIODevice& file, const QByteArray& data, const Box& media, const Box& entry, InputFacts& facts)
{
  if (entry.type == FourCC(".mp3")) {
    return false;  // an MP3 track whose rate only its frames tell
  }
  if (entry.type != FourCC("mp4a")) {
    facts.soundCodec = QStringLiteral("other");
    return true;
  }
  // A sound sample entry: 28 bytes of fields (16 more in version 1, 36 more in version 2), then boxes.
  if (entry.payload + 10 > entry.end) {
    return false;
  }
  const quint16 version = qFromBigEndian<quint16>(data.constData() + entry.payload + 8);
  const qsizetype fields = version == 1 ? 44 : version == 2 ? 64 : 28;
  const auto esds = ChildOf(data, entry, FourCC("esds"), fields);
  const auto config = esds ? ReadDecoderConfig(data, *esds) : std::nullopt;
  if (!config) {
    return false;
  }
  if (config->objectType == 0x69 || config->objectType == 0x6b) {
    if (!ReadMpegSound(file, data, media, facts)) {
      return false;
    }
    if (facts.soundCodec != QStringLiteral("mp3")) {
      return true;
    }
    const quint32 rate = config->averageBitRate != 0 ? config->averageBitRate : config->maxBitRate;
    if (rate == 0 || rate > static_cast<quint32>(std::numeric_limits<int>::max())) {
      return false;
    }
    facts.soundBitRate = static_cast<int>(rate);
  } else {
    facts.soundCodec = config->objectType == 0x40 ? QStringLiteral("aac") : QStringLiteral("other");
  }
  return true;
}

// The iTunes-style tags of the movie (moov/udta/meta/ilst), as ffprobe names them; false when one of
// them is left to ffprobe.
bool ReadTags(const QByteArray& data, const Box& movie, InputFacts& facts)
{
  const auto user = ChildOf(data, movie, FourCC("udta"));
  const auto meta = user ? ChildOf(data, *user, FourCC("meta")) : std::nullopt;
  if (!meta) {
    return true;
  }
  // In MP4 "meta" starts with a version and flags; in QuickTime files it does not.
  const bool fullBox = meta->payload + 4 <= meta->end && Be32(data, meta->payload) == 0;
  const auto list = ChildOf(data, *meta, FourCC("ilst"), fullBox ? 4 : 0);
  if (!list) {
    return true;
  }
  // The items FFmpeg reads as the carried tags: text, or a number and a count (track 3 of 12 is "3/12").
  const struct {
    quint32 item;
    const char* name;
  } carried[] = {{FourCC("\xa9nam"), "title"},       {FourCC("\xa9" "ART"), "artist"},
                 {FourCC("\xa9" "alb"), "album"},     {FourCC("aART"), "album_artist"},
                 {FourCC("\xa9" "wrt"), "composer"},  {FourCC("trkn"), "track"},
                 {FourCC("disk"), "disc"},            {FourCC("\xa9" "gen"), "genre"},
                 {FourCC("\xa9" "day"), "date"},      {FourCC("\xa9" "cmt"), "comment"},
                 {FourCC("cprt"), "copyright"},       {FourCC("\xa9" "cpy"), "copyright"},
                 {FourCC("\xa9" "lyr"), "lyrics"},    {FourCC("desc"), "description"},
                 {FourCC("\xa9" "grp"), "grouping"}};
  QHash<QString, QString> found;
  for (const auto& tag : carried) {
    const auto item = ChildOf(data, *list, tag.item);
    const auto value = item ? ChildOf(data, *item, FourCC("data")) : std::nullopt;
    // A "data" box: its type (1 is UTF-8 text, 0 binary) and locale, then the value.
    if (!value || value->payload + 8 > value->end) {
      continue;
    }
    const QString name = QString::fromLatin1(tag.name);
    const quint32 type = Be32(data, value->payload) & 0xffffff;
    if (type == 1) {
      QString text = QString::fromUtf8(data.mid(value->payload + 8, value->end - value->payload - 8));
      text.remove(QChar(0));
      found.insert(name, text.trimmed());
    } else if (type == 0 && (name == QStringLiteral("track") || name == QStringLiteral("disc")) &&
               value->payload + 14 <= value->end) {
      // Two reserved bytes, the number, the count.
      const quint16 number = qFromBigEndian<quint16>(data.constData() + value->payload + 10);
      const quint16 count = qFromBigEndian<quint16>(data.constData() + value->payload + 12);
      found.insert(name, count != 0 ? QStringLiteral("%1/%2").arg(number).arg(count) : QString::number(number));
    }
  }
  for (const QString& name : CarriedTagNames()) {
    if (const QString text = found.value(name); !text.isEmpty()) {
      facts.tags.append({name, text});
    }
  }
  // A genre given as its number in the ID3v1 list: ffprobe names it.
  return !ChildOf(data, *list, FourCC("gnre")).has_value();
}

// The movie box, read whole, found among the file's top-level boxes.
std::optional<QByteArray> ReadMovieBox(QIODevice& file)
{
  qint64 at = 0;
  const qint64 size = file.size();
  for (int i = 0; i < kMostBoxes && at + 8 <= size; ++i) {
    if (!file.seek(at)) {
      return std::nullopt;
    }
    const QByteArray header = file.read(16);
    if (header.size() < 8) {
      return std::nullopt;
    }
    quint64 length = Be32(header, 0);
    if (length == 1) {
      if (header.size() < 16) {
        return std::nullopt;
      }
      length = qFromBigEndian<quint64>(header.constData() + 8);
    } else if (length == 0) {
      length = static_cast<quint64>(size - at);
    }
    if (length < 8 || length > static_cast<quint64>(size - at)) {
      return std::nullopt;
    }
    if (Be32(header, 4) == FourCC("moov")) {
      if (static_cast<qint64>(length) > kLargestMovieBox || !file.seek(at)) {
        return std::nullopt;
      }
      const QByteArray movie = file.read(static_cast<qint64>(length));
      return movie.size() == static_cast<qsizetype>(length) ? std::optional<QByteArray>(movie) : std::nullopt;
    }
    at += static_cast<qint64>(length);
  }
  return std::nullopt;
}

// The movie's length from its header box (mvhd): a duration in units of its time scale.
std::optional<double> MovieLength(const QByteArray& data, const Box& movie)
{
  const auto header = ChildOf(data, movie, FourCC("mvhd"));
  if (!header || header->payload + 4 > header->end) {
    return std::nullopt;
  }
  const bool wide = static_cast<quint8>(data.at(header->payload)) == 1;
  const qsizetype scaleAt = header->payload + (wide ? 20 : 12);
  if (scaleAt + (wide ? 12 : 8) > header->end) {
    return std::nullopt;
  }
  const quint32 scale = Be32(data, scaleAt);
  const quint64 duration =
      wide ? qFromBigEndian<quint64>(data.constData() + scaleAt + 4) : static_cast<quint64>(Be32(data, scaleAt + 4));
  // All ones: the length is unknown.
  if (scale == 0 || duration == (wide ? std::numeric_limits<quint64>::max() : 0xffffffffULL)) {
    return std::nullopt;
  }
  return static_cast<double>(duration) / scale;
}

}  // namespace

std::optional<InputFacts> ReadMp4HeaderFacts(QIODevice& file)
{
  const std::optional<QByteArray> movieBox = ReadMovieBox(file);
  if (!movieBox) {
    return std::nullopt;
  }
  const QByteArray& data = *movieBox;
  const QList<Box> top = BoxesIn(data, 0, data.size());
  if (top.isEmpty()) {
    return std::nullopt;
  }
  const Box movie = top.first();
  InputFacts facts;
  facts.read = true;
  bool soundRead = false;
  for (const Box& track : BoxesIn(data, movie.payload, movie.end)) {
    if (track.type != FourCC("trak")) {
      continue;
    }
    const auto media = ChildOf(data, track, FourCC("mdia"));
    if (!media) {
      continue;
    }
    const QString handler = HandlerOf(data, *media);
    if (handler == QStringLiteral("vide")) {
      facts.hasMovingPicture = true;
    } else if (handler == QStringLiteral("soun") && !soundRead) {
      const auto entry = SampleEntryOf(data, *media);
      if (!entry || !ReadSound(file, data, *media, *entry, facts)) {
        return std::nullopt;
      }
      soundRead = true;
    }
  }
  if (!ReadTags(data, movie, facts)) {
    return std::nullopt;
  }
  facts.length = MovieLength(data, movie);
  return facts;
}

}  // namespace converter
