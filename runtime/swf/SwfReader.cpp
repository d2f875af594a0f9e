/*
 * Parses a SWF file into a MovieFile. Read checks the signature and header length and inflates a
 * compressed body. It reads the frame rectangle, rate and count, then walks tag records until End,
 * handing each to ReadTag. ByteReader supplies little-endian integers and
 * most-significant-bit-first fields over one buffer, and each helper throws Refused on truncated
 * or unsupported content. readMovie turns that into a result with the reason. Only first-frame
 * placements are kept, and each must name a shape defined in the file.
 */
#include "runtime/swf/SwfReader.h"

#include <zlib.h>

#include <algorithm>

namespace flash::swf {

namespace {

// Far above any movie this runtime plays; a header that claims more is not believed.
constexpr quint32 kLargestMovie = 64u * 1024 * 1024;

// Thrown by the checks in this file and caught only in readMovie, where reason becomes the
// reported failure.
struct Refused {
  QString reason;
};

// Refers to the buffer rather than copying it, so the buffer must outlive the reader. Byte and bit
// reads share one position: a bit read takes a fresh byte once its buffer is empty.
class ByteReader {
 public:
  explicit ByteReader(const QByteArray& data) : data_(data) {}

  quint8 u8()
  {
    need(1);
    return static_cast<quint8>(data_[position_++]);
  }
  quint16 u16()
  {
    const quint16 low = u8();
    // Little-endian: bytes 0x34 then 0x12 give 0x1234.
    return static_cast<quint16>(low | (u8() << 8));
  }
  quint32 u32()
  {
    const quint32 low = u16();
    return low | (static_cast<quint32>(u16()) << 16);
  }
  QByteArray bytes(qsizetype count)
  {
    need(count);
    QByteArray result = data_.mid(position_, count);
    position_ += count;
    return result;
  }
  // Bits come most significant first: a byte 0xA0 read as 3 bits gives 0b101 = 5, leaving 5 bits
  // for the next call.
  quint32 bits(int count)
  {
    quint32 value = 0;
    for (int i = 0; i < count; ++i) {
      if (bitsLeft_ == 0) {
        bitBuffer_ = u8();
        bitsLeft_ = 8;
      }
      --bitsLeft_;
      value = (value << 1) | ((bitBuffer_ >> bitsLeft_) & 1u);
    }
    return value;
  }
  qint32 signedBits(int count)
  {
    const quint32 value = bits(count);
    // Sign extension from the field's top bit: 3 bits 0b101 become 5 | ~0b111, that is -3. A
    // 32-bit field needs no extension and a 0-bit field yields 0.
    if (count > 0 && count < 32 && (value & (1u << (count - 1)))) {
      return static_cast<qint32>(value | ~((1u << count) - 1));
    }
    return static_cast<qint32>(value);
  }
  // Drops the rest of the current bit byte, so the next read starts at the following byte.
  void alignToByte() { bitsLeft_ = 0; }
  bool atEnd() const { return position_ >= data_.size(); }

 private:
  void need(qsizetype count) const
  {
    if (count < 0 || position_ + count > data_.size()) {
      throw Refused{QStringLiteral("the movie file is truncated")};
    }
  }

  const QByteArray& data_;
  qsizetype position_ = 0;
  quint8 bitBuffer_ = 0;
  int bitsLeft_ = 0;
};

QByteArray Inflate(const QByteArray& compressed, quint32 expected)
{
  // The output is sized to the header's length, which Read caps at kLargestMovie, so the
  // allocation is bounded.
  QByteArray out(static_cast<qsizetype>(expected), '\0');
  z_stream stream{};
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  if (inflateInit(&stream) != Z_OK) {
    throw Refused{QStringLiteral("zlib could not be set up")};
  }
  const int status = inflate(&stream, Z_FINISH);
  const QString message = stream.msg != nullptr ? QString::fromUtf8(stream.msg) : QString();
  const uLong produced = stream.total_out;
  inflateEnd(&stream);
  // Z_BUF_ERROR is not refused: it comes when the buffer fills or the input ends first, and the
  // produced count below tells these apart.
  if (status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_MEM_ERROR || status == Z_STREAM_ERROR) {
    throw Refused{QStringLiteral("the movie file's compressed data is unreadable (%1)")
                      .arg(message.isEmpty() ? QStringLiteral("zlib error %1").arg(status) : message)};
  }
  if (produced < expected) {
    throw Refused{QStringLiteral("the movie file is truncated")};
  }
  return out;
}

quint32 ReadRgba(ByteReader& reader)
{
  const quint32 red = reader.u8();
  const quint32 green = reader.u8();
  const quint32 blue = reader.u8();
  // The file stores red, green, blue and alpha; the result packs alpha on top as 0xAARRGGBB.
  return (static_cast<quint32>(reader.u8()) << 24) | (red << 16) | (green << 8) | blue;
}

QRectF ReadRect(ByteReader& reader)
{
  // A 5-bit width, then four fields of that width in twentieths of a pixel: xMin 200 becomes 10
  // px.
  const int bits = static_cast<int>(reader.bits(5));
  const qint32 xMin = reader.signedBits(bits);
  const qint32 xMax = reader.signedBits(bits);
  const qint32 yMin = reader.signedBits(bits);
  const qint32 yMax = reader.signedBits(bits);
  reader.alignToByte();
  return QRectF(QPointF(xMin / 20.0, yMin / 20.0), QPointF(xMax / 20.0, yMax / 20.0));
}

Matrix ReadMatrix(ByteReader& reader)
{
  Matrix matrix;
  // Scale and rotate-skew parts each sit behind a one-bit flag; without them the identity values
  // stay. Both are 16.16 fixed point, so 65536 reads as 1.0.
  if (reader.bits(1) != 0) {
    const int bits = static_cast<int>(reader.bits(5));
    matrix.a = reader.signedBits(bits) / 65536.0;
    matrix.d = reader.signedBits(bits) / 65536.0;
  }
  if (reader.bits(1) != 0) {
    const int bits = static_cast<int>(reader.bits(5));
    matrix.b = reader.signedBits(bits) / 65536.0;
    matrix.c = reader.signedBits(bits) / 65536.0;
  }
  const int bits = static_cast<int>(reader.bits(5));
  matrix.tx = reader.signedBits(bits) / 20.0;
  matrix.ty = reader.signedBits(bits) / 20.0;
  reader.alignToByte();
  return matrix;
}

FillStyle ReadFillStyle(ByteReader& reader)
{
  FillStyle fill;
  const quint8 type = reader.u8();
  if (type == 0x00) {
    fill.argb = ReadRgba(reader);
    return fill;
  }
  if (type != 0x10 && type != 0x12) {
    throw Refused{QStringLiteral("the movie file has a fill of kind 0x%1, which this runtime does not draw")
                      .arg(type, 2, 16, QLatin1Char('0'))};
  }
  fill.kind = type == 0x10 ? FillStyle::Kind::LinearGradient : FillStyle::Kind::RadialGradient;
  fill.gradientMatrix = ReadMatrix(reader);
  // The low four bits give the stop count, so there are at most 15 stops.
  const int count = reader.u8() & 0x0F;
  for (int i = 0; i < count; ++i) {
    const quint8 ratio = reader.u8();
    fill.stops.push_back(GradientStop{ratio, ReadRgba(reader)});
  }
  return fill;
}

// The filled areas of a DefineShape3 tag. Edges are gathered per fill style in the order they come;
// an edge that does not go on from where the previous one of its fill ended starts a new outline.
ShapeDefinition ReadShape(ByteReader& reader)
{
  ShapeDefinition shape;
  shape.bounds = ReadRect(reader);
  int fillCount = reader.u8();
  // A count byte of 0xFF means the real count follows as a 16-bit value.
  if (fillCount == 0xFF) {
    fillCount = reader.u16();
  }
  for (int i = 0; i < fillCount; ++i) {
    shape.fills.push_back(ReadFillStyle(reader));
  }
  if (reader.u8() != 0) {
    throw Refused{QStringLiteral("the movie file has an outlined shape, which this runtime does not draw")};
  }
  const quint8 styleBits = reader.u8();
  // High nibble is bits per fill index, low nibble bits per line index: 0x21 gives 2 and 1.
  const int fillBits = styleBits >> 4;
  const int lineBits = styleBits & 0x0F;
  qint32 penX = 0;
  qint32 penY = 0;
  // The two fill styles current on either side of the edges; 0 means no fill on that side.
  int fills[2] = {0, 0};
  std::map<int, std::size_t> openOutline;  // fill style → its outline still being drawn
  const auto addEdge = [&](const QPointF& from, const Edge& edge) {
    for (const int fill : fills) {
      if (fill == 0) {
        continue;
      }
      const auto open = openOutline.find(fill);
      // A new outline starts when this fill has none open or its last edge ended elsewhere, so
      // edges after a move form a separate area.
      if (open == openOutline.end() || shape.outlines[open->second].edges.back().to != from) {
        openOutline[fill] = shape.outlines.size();
        shape.outlines.push_back(Outline{fill, from, {}});
      }
      // Each edge goes to the outlines of both current fills, so an edge between two areas bounds
      // both.
      shape.outlines[openOutline[fill]].edges.push_back(edge);
    }
  };
  for (;;) {
    // A leading 0 bit marks a style-change record; five zero flags after it end the shape.
    if (reader.bits(1) == 0) {
      const quint32 flags = reader.bits(5);
      if (flags == 0) {
        break;
      }
      if (flags & 0x10) {
        throw Refused{
            QStringLiteral("the movie file has a shape that changes its styles, which this runtime does not draw")};
      }
      // A move sets the pen absolutely, unlike edges, which add to it.
      if (flags & 0x01) {
        const int bits = static_cast<int>(reader.bits(5));
        penX = reader.signedBits(bits);
        penY = reader.signedBits(bits);
      }
      if (flags & 0x02) {
        fills[0] = static_cast<int>(reader.bits(fillBits));
      }
      if (flags & 0x04) {
        fills[1] = static_cast<int>(reader.bits(fillBits));
      }
      if (flags & 0x08) {
        // The line style index is read only to keep the bit position.
        reader.bits(lineBits);
      }
      for (const int fill : fills) {
        // Fill indexes count from 1, so an index equal to the fill count names the last fill; any
        // higher one refuses the file.
        if (fill > static_cast<int>(shape.fills.size())) {
          throw Refused{QStringLiteral("the movie file has a shape that names a fill it does not define")};
        }
      }
      continue;
    }
    const QPointF from(penX / 20.0, penY / 20.0);
    Edge edge;
    if (reader.bits(1) != 0) {
      // Deltas use 2 more bits than the 4-bit field states: a field of 3 gives 5-bit deltas.
      const int bits = static_cast<int>(reader.bits(4)) + 2;
      qint32 dx = 0;
      qint32 dy = 0;
      // A straight edge carries both deltas or, by the next bit, only a vertical or only a
      // horizontal one.
      if (reader.bits(1) != 0) {
        dx = reader.signedBits(bits);
        dy = reader.signedBits(bits);
      } else if (reader.bits(1) != 0) {
        dy = reader.signedBits(bits);
      } else {
        dx = reader.signedBits(bits);
      }
      penX += dx;
      penY += dy;
    } else {
      const int bits = static_cast<int>(reader.bits(4)) + 2;
      // The control point is relative to the pen and the end to the control point. Pen (0,0) with
      // deltas 40,0 then 0,40 gives control (2,0) px and end (2,2) px.
      const qint32 controlX = penX + reader.signedBits(bits);
      const qint32 controlY = penY + reader.signedBits(bits);
      penX = controlX + reader.signedBits(bits);
      penY = controlY + reader.signedBits(bits);
      edge.control = QPointF(controlX / 20.0, controlY / 20.0);
    }
    edge.to = QPointF(penX / 20.0, penY / 20.0);
    addEdge(from, edge);
  }
  return shape;
}

Placement ReadPlacement(ByteReader& reader, const std::vector<Placement>& placed)
{
  const quint8 flags = reader.u8();
  if (flags & 0xC8) {
    throw Refused{QStringLiteral("the movie file places an object with a colour change, mask or actions, which "
                                 "this runtime does not support")};
  }
  Placement placement;
  placement.depth = reader.u16();
  // With a character id this is a new object. Without one it copies the object at that depth, and
  // the flags below override its matrix or name.
  if (flags & 0x02) {
    placement.character = reader.u16();
  } else {
    // A change to the object already at that depth.
    const auto existing = std::find_if(placed.begin(), placed.end(),
                                       [&](const Placement& p) { return p.depth == placement.depth; });
    if (existing == placed.end()) {
      throw Refused{
          QStringLiteral("the movie file changes an object at depth %1, where there is none").arg(placement.depth)};
    }
    placement = *existing;
  }
  if (flags & 0x04) {
    placement.matrix = ReadMatrix(reader);
  }
  if (flags & 0x10) {
    reader.u16();  // ratio: meaningful for morph shapes only
  }
  if (flags & 0x20) {
    QByteArray name;
    for (quint8 c = reader.u8(); c != 0; c = reader.u8()) {
      name.append(static_cast<char>(c));
    }
    placement.name = QString::fromUtf8(name);
  }
  return placement;
}

// The first frame keeps one placement per depth, in the order depths first appear; a later one at
// the same depth replaces it.
void Place(MovieFile& movie, const Placement& placement)
{
  auto& frame = movie.firstFrame;
  const auto existing =
      std::find_if(frame.begin(), frame.end(), [&](const Placement& p) { return p.depth == placement.depth; });
  if (existing != frame.end()) {
    *existing = placement;
  } else {
    frame.push_back(placement);
  }
}

void ReadTag(MovieFile& movie, quint16 code, const QByteArray& body, bool firstFrame)
{
  ByteReader tag(body);
  switch (code) {
    case TagCode::DefineShape3: {
      const quint16 id = tag.u16();
      // Shapes are read from every frame, and a repeated id keeps the last definition.
      movie.shapes[id] = ReadShape(tag);
      break;
    }
    case TagCode::PlaceObject2:
      // After the first ShowFrame, placements are kept unread in otherTags.
      if (firstFrame) {
        Place(movie, ReadPlacement(tag, movie.firstFrame));
      } else {
        movie.otherTags.push_back(Tag{code, body});
      }
      break;
    case TagCode::FileAttributes:
      movie.fileAttributes = tag.u32();
      break;
    case TagCode::SetBackgroundColor: {
      const quint32 red = tag.u8();
      const quint32 green = tag.u8();
      // Three bytes pack as 0xRRGGBB: FF, 80, 00 give 0xFF8000.
      movie.backgroundColor = (red << 16) | (green << 8) | tag.u8();
      break;
    }
    case TagCode::SymbolClass: {
      const int count = tag.u16();
      for (int i = 0; i < count; ++i) {
        const quint16 id = tag.u16();
        QByteArray name;
        for (quint8 c = tag.u8(); c != 0; c = tag.u8()) {
          name.append(static_cast<char>(c));
        }
        // A repeated id keeps the last name.
        movie.symbolClasses[id] = QString::fromUtf8(name);
      }
      break;
    }
    case TagCode::ShowFrame:
      break;
    default:
      movie.otherTags.push_back(Tag{code, body});
  }
}

MovieFile Read(const QByteArray& file)
{
  if (file.size() < 8) {
    // Fewer than 8 bytes with a known signature counts as truncation; otherwise the data is not a
    // movie.
    throw Refused{file.startsWith("FWS") || file.startsWith("CWS") ? QStringLiteral("the movie file is truncated")
                                                                    : QStringLiteral("not a movie file (no SWF signature)")};
  }
  const QByteArray signature = file.left(3);
  if (signature != "FWS" && signature != "CWS") {
    throw Refused{signature == "ZWS" ? QStringLiteral("LZMA-compressed movie files are not supported")
                                     : QStringLiteral("not a movie file (no SWF signature)")};
  }
  ByteReader header(file);
  header.bytes(3);
  MovieFile movie;
  movie.compressed = signature == "CWS";
  movie.version = header.u8();
  // The length counts the whole uncompressed file, its 8 header bytes included, so the body should
  // be length - 8 bytes.
  const quint32 length = header.u32();
  if (length < 8 || length > kLargestMovie) {
    throw Refused{QStringLiteral("the movie file gives an impossible length (%1 bytes)").arg(length)};
  }
  const QByteArray rest = file.mid(8);
  // An uncompressed file is cut to the stated length, and bytes after it are ignored.
  const QByteArray body = movie.compressed ? Inflate(rest, length - 8) : rest.left(length - 8);
  // Catches an uncompressed file shorter than its header claims; Inflate already refuses a short
  // compressed one.
  if (body.size() < static_cast<qsizetype>(length - 8)) {
    throw Refused{QStringLiteral("the movie file is truncated")};
  }

  ByteReader reader(body);
  movie.frameRect = ReadRect(reader);
  // The rate is 8.8 fixed point: 0x0C00 reads as 12 frames per second.
  movie.frameRate = reader.u16() / 256.0;
  movie.frameCount = reader.u16();

  bool firstFrame = true;
  for (;;) {
    const quint16 record = reader.u16();
    // The top 10 bits are the code and the low 6 the size; size 0x3F means a 32-bit size follows.
    // 0x0040 is code 1, ShowFrame, with no body.
    const quint16 code = record >> 6;
    quint32 size = record & 0x3F;
    if (size == 0x3F) {
      size = reader.u32();
    }
    // The body is taken before the End check, so even the last record must fit inside the data.
    const QByteArray tagBody = reader.bytes(static_cast<qsizetype>(size));
    if (code == TagCode::End) {
      break;
    }
    ReadTag(movie, code, tagBody, firstFrame);
    // Placements before the first ShowFrame belong to the first frame.
    if (code == TagCode::ShowFrame) {
      firstFrame = false;
    }
  }
  for (const Placement& placement : movie.firstFrame) {
    // Checked after all tags, so a shape defined after its placement still counts; a placement
    // naming anything but a shape refuses the file.
    if (movie.shapes.count(placement.character) == 0) {
      throw Refused{QStringLiteral("the movie file's first frame places character %1, which it does not define")
                        .arg(placement.character)};
    }
  }
  return movie;
}

}  // namespace

ReadResult readMovie(const QByteArray& file)
{
  try {
    return {Read(file), {}};
  } catch (const Refused& refused) {
    return {std::nullopt, refused.reason};
  }
}

}  // namespace flash::swf
