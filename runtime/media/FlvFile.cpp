/*
 * Parses and builds FLV files and pulls two facts out of them: the onMetaData properties near the
 * start and the time of the last tag. Read walks a whole file held in memory, tag by tag, by each
 * tag's 24-bit size; ReadMetadata reads a device forward only; LastTagSeconds steps backwards from
 * the final back-pointer in the file's tail. Write produces the layout Read accepts, and
 * script-data bodies are AMF0 made and read with the amf0 Writer and Reader.
 */
#include "runtime/media/FlvFile.h"

#include <QIODevice>
#include <QtEndian>

namespace media::flv {

namespace {

constexpr int kHeaderSize = 9;
constexpr int kTagHeaderSize = 11;
// Metadata sits in front of the media; it is not looked for behind this many tags.
constexpr int kTagsSearchedForMetadata = 16;

quint32 Uint24(const char* bytes)
{
  return (static_cast<quint8>(bytes[0]) << 16) | (static_cast<quint8>(bytes[1]) << 8) | static_cast<quint8>(bytes[2]);
}

void AppendUint24(QByteArray& out, quint32 value)
{
  out.append(static_cast<char>((value >> 16) & 0xff));
  out.append(static_cast<char>((value >> 8) & 0xff));
  out.append(static_cast<char>(value & 0xff));
}

void AppendUint32(QByteArray& out, quint32 value)
{
  char buffer[4];
  qToBigEndian(value, buffer);
  out.append(buffer, 4);
}

bool HasSignature(const QByteArray& header)
{
  // Checks the three signature letters and version 1 in byte 3; the header size and flags are not
  // checked.
  return header.size() >= kHeaderSize && header.startsWith("FLV") && header[3] == 1;
}

// The low 24 bits of the milliseconds sit at bytes 4–6 and the high 8 bits at byte 7: bytes 00 00
// 01 with 01 give 0x01000001, 16777217 ms.
quint32 TimestampOf(const char* tagHeader)
{
  return Uint24(tagHeader + 4) | (static_cast<quint32>(static_cast<quint8>(tagHeader[7])) << 24);
}

// Script data is a name followed by its argument; only the name onMetaData counts, and its
// argument must be an object or an ECMA array.
std::optional<amf0::Properties> MetadataOf(const QByteArray& scriptData)
{
  amf0::Reader reader(scriptData);
  const auto name = reader.readValue();
  if (!name || name->toString() != QStringLiteral("onMetaData")) {
    return std::nullopt;
  }
  return reader.readProperties();
}

}  // namespace

std::optional<File> Read(const QByteArray& bytes, QString* error)
{
  const auto fail = [error](const QString& reason) -> std::optional<File> {
    if (error != nullptr) {
      *error = reason;
    }
    return std::nullopt;
  };
  if (!HasSignature(bytes)) {
    return fail(QStringLiteral("not an FLV file"));
  }
  File file;
  file.flags = static_cast<quint8>(bytes[4]);
  // Bytes 5–8 give the header size, which HasSignature's length check makes readable; the 4 added
  // pass the back-pointer before the first tag, so a 9-byte header puts the first tag at byte 13.
  qsizetype position = qFromBigEndian<quint32>(bytes.constData() + 5) + 4;
  while (position < bytes.size()) {
    if (position + kTagHeaderSize > bytes.size()) {
      return fail(QStringLiteral("tag header cut short at byte %1").arg(position));
    }
    const char* header = bytes.constData() + position;
    const quint32 size = Uint24(header + 1);
    // Covers the body and its trailing 4-byte back-pointer, whose value is not compared with the
    // tag's size.
    if (position + kTagHeaderSize + static_cast<qsizetype>(size) + 4 > bytes.size()) {
      return fail(QStringLiteral("tag cut short at byte %1").arg(position));
    }
    // The type byte is kept whole, upper bits included; the 3-byte stream id at header bytes 8–10
    // is dropped.
    file.tags.append({static_cast<quint8>(header[0]), TimestampOf(header), bytes.mid(position + kTagHeaderSize, size)});
    position += kTagHeaderSize + size + 4;
  }
  return file;
}

QByteArray Write(const File& file)
{
  // The flags byte is followed by header size 9 and a first back-pointer of 0.
  QByteArray out("FLV\x01", 4);
  out.append(static_cast<char>(file.flags));
  AppendUint32(out, kHeaderSize);
  AppendUint32(out, 0);
  for (const Tag& tag : file.tags) {
    out.append(static_cast<char>(tag.type));
    AppendUint24(out, static_cast<quint32>(tag.data.size()));
    // The time is split back into its low 24 bits and a high byte, the inverse of TimestampOf; the
    // zero after them is the stream id.
    AppendUint24(out, tag.timestamp & 0xffffff);
    out.append(static_cast<char>((tag.timestamp >> 24) & 0xff));
    AppendUint24(out, 0);
    out.append(tag.data);
    // Each back-pointer is the whole size of the tag just written: an 11-byte header plus 100 data
    // bytes gives 111.
    AppendUint32(out, static_cast<quint32>(kTagHeaderSize + tag.data.size()));
  }
  return out;
}

QByteArray ScriptTagData(const QString& name, const amf0::Properties& properties)
{
  amf0::Writer writer;
  writer.writeString(name);
  writer.writeEcmaArray(properties);
  return writer.bytes();
}

std::optional<amf0::Properties> ReadMetadata(QIODevice& device)
{
  // The header and the first back-pointer are read together.
  const QByteArray header = device.read(kHeaderSize + 4);
  if (!HasSignature(header) || header.size() < kHeaderSize + 4) {
    return std::nullopt;
  }
  const quint32 headerSize = qFromBigEndian<quint32>(header.constData() + 5);
  // A header larger than 9 bytes is skipped forward; a smaller stated size is not used to step
  // back.
  if (headerSize > kHeaderSize && device.skip(headerSize - kHeaderSize) != headerSize - kHeaderSize) {
    return std::nullopt;
  }
  for (int i = 0; i < kTagsSearchedForMetadata; ++i) {
    const QByteArray tagHeader = device.read(kTagHeaderSize);
    if (tagHeader.size() < kTagHeaderSize) {
      return std::nullopt;
    }
    const quint32 size = Uint24(tagHeader.constData() + 1);
    // Only script tags are decoded; one that is not onMetaData is passed and the search goes on,
    // for 16 tags in all.
    if (static_cast<quint8>(tagHeader[0]) == ScriptData) {
      const QByteArray data = device.read(size);
      if (data.size() != static_cast<qsizetype>(size)) {
        return std::nullopt;
      }
      if (auto metadata = MetadataOf(data)) {
        return metadata;
      }
    } else if (device.skip(size) != static_cast<qint64>(size)) {
      return std::nullopt;
    }
    if (device.read(4).size() != 4) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The last 4 bytes give the final tag's size with its 11-byte header, so that header starts size+4
// bytes before the end: a tail ending in back-pointer 111 puts it 115 bytes from the end, and its
// 24-bit data size must then be 100.
std::optional<double> LastTagSeconds(const QByteArray& fileEnd)
{
  if (fileEnd.size() < kTagHeaderSize + 4) {
    return std::nullopt;
  }
  const quint32 lastTagSize = qFromBigEndian<quint32>(fileEnd.constData() + fileEnd.size() - 4);
  if (lastTagSize < kTagHeaderSize || lastTagSize > static_cast<quint32>(fileEnd.size() - 4)) {
    return std::nullopt;
  }
  const char* header = fileEnd.constData() + fileEnd.size() - 4 - lastTagSize;
  // The low 5 bits carry the tag type; the upper bits are masked off.
  const quint8 type = static_cast<quint8>(header[0]) & 0x1f;
  if ((type != Audio && type != Video && type != ScriptData) || Uint24(header + 1) + kTagHeaderSize != lastTagSize) {
    return std::nullopt;
  }
  // 90500 ms gives 90.5 seconds.
  return TimestampOf(header) / 1000.0;
}

}  // namespace media::flv
