/*
 * Turns a MovieFile into the bytes of a SWF file. writeMovie fills the body in a fixed order:
 * frame rectangle, rate and count, then FileAttributes, SetBackgroundColor, the carried-over tags,
 * one DefineShape3 per shape, SymbolClass, one PlaceObject2 per first-frame placement, ShowFrame
 * and End. Each tag is framed by AppendTag, and the header goes in front last. Bit-packed records
 * (rectangles, matrices, shape records) go through a BitWriter, which must be flushed before any
 * byte-aligned append. A gradient with no stops or more than 15, 255 or more fill styles, an edge
 * too wide for its field, or a zlib failure throws std::runtime_error.
 */
#include "runtime/swf/SwfWriter.h"

#include <QtEndian>

#include <zlib.h>

#include <cmath>
#include <stdexcept>

namespace flash::swf {

namespace {

// Packs values into bytes, most significant bit first, and appends each byte to `out_` as soon as
// its eighth bit arrives. A partial byte waits in `current_` until flush().
class BitWriter {
 public:
  explicit BitWriter(QByteArray& out) : out_(out) {}
  void write(quint32 value, int bits)
  {
    // Emits the low `bits` bits of `value`, highest first, and ignores any higher bits. A negative
    // qint32 cast to quint32 therefore lands as its two's-complement low bits. E.g. write(5, 3)
    // pushes 1, 0, 1.
    for (int bit = bits - 1; bit >= 0; --bit) {
      current_ = static_cast<quint8>((current_ << 1) | ((value >> bit) & 1));
      if (++used_ == 8) {
        flush();
      }
    }
  }
  void flush()
  {
    if (used_ > 0) {
      // Left-aligns the partial byte and pads it with zeros: with used_ = 3 and current_ = 0b101,
      // this appends 0b10100000.
      out_.append(static_cast<char>(current_ << (8 - used_)));
      current_ = 0;
      used_ = 0;
    }
  }

 private:
  QByteArray& out_;
  quint8 current_ = 0;
  int used_ = 0;
};

// SWF stores integers little-endian: 0x1234 is written as 0x34, then 0x12.
void AppendU16(QByteArray& out, quint16 value)
{
  out.append(static_cast<char>(value & 0xFF));
  out.append(static_cast<char>(value >> 8));
}

void AppendU32(QByteArray& out, quint32 value)
{
  for (int shift = 0; shift < 32; shift += 8) {
    out.append(static_cast<char>((value >> shift) & 0xFF));
  }
}

// Finds the smallest two's-complement width that holds `value`; n bits cover -2^(n-1) to
// 2^(n-1)-1. E.g. 0 gets 1 bit, while 20 and -32 both need 6 (range -32..31).
int BitsFor(qint32 value)
{
  int bits = 1;
  while (value < -(1 << (bits - 1)) || value >= (1 << (bits - 1))) {
    ++bits;
  }
  return bits;
}

// Writes a RECT record: a 5-bit width, then Xmin, Xmax, Ymin and Ymax in twips (pixels × 20), all
// at the widest width any of them needs. E.g. 0..550 by 0..400 gives 0, 11000, 0, 8000. 11000
// needs 15 bits, so the record is 5 + 4×15 = 65 bits, padded to 9 bytes.
void AppendRect(QByteArray& out, const QRectF& pixels)
{
  const qint32 values[4] = {static_cast<qint32>(std::lround(pixels.left() * 20)),
                            static_cast<qint32>(std::lround(pixels.right() * 20)),
                            static_cast<qint32>(std::lround(pixels.top() * 20)),
                            static_cast<qint32>(std::lround(pixels.bottom() * 20))};
  int bits = 1;
  for (qint32 value : values) {
    bits = std::max(bits, BitsFor(value));
  }
  BitWriter writer(out);
  writer.write(static_cast<quint32>(bits), 5);
  for (qint32 value : values) {
    writer.write(static_cast<quint32>(value), bits);
  }
  // Ends the record on a byte boundary, so whatever follows starts byte-aligned.
  writer.flush();
}

// The tag header holds the code in the top 10 bits and the length in the low 6. A length of 0x3F
// or more writes 0x3F as a marker, then a 32-bit length, so a 63-byte body takes the long form.
// E.g. code 9 with a 3-byte body gives 9 << 6 | 3 = 0x0243.
void AppendTag(QByteArray& out, quint16 code, const QByteArray& body)
{
  if (body.size() < 0x3F) {
    AppendU16(out, static_cast<quint16>((code << 6) | body.size()));
  } else {
    AppendU16(out, static_cast<quint16>((code << 6) | 0x3F));
    AppendU32(out, static_cast<quint32>(body.size()));
  }
  out.append(body);
}

qint32 Twips(double pixels)
{
  return static_cast<qint32>(std::lround(pixels * 20));
}

// Converts to 16.16 fixed point: 1.5 becomes 98304.
qint32 Fixed16(double value)
{
  return static_cast<qint32>(std::lround(value * 65536));
}

// Reorders ARGB into the file's R, G, B, A byte order: 0x80FF0000 is written as FF 00 00 80.
void AppendRgba(QByteArray& out, quint32 argb)
{
  out.append(static_cast<char>((argb >> 16) & 0xFF));
  out.append(static_cast<char>((argb >> 8) & 0xFF));
  out.append(static_cast<char>(argb & 0xFF));
  out.append(static_cast<char>(argb >> 24));
}

// Both values in the fewest bits that hold them, after a 5-bit count of those bits.
void WritePair(BitWriter& writer, qint32 first, qint32 second)
{
  const int bits = std::max(BitsFor(first), BitsFor(second));
  writer.write(static_cast<quint32>(bits), 5);
  writer.write(static_cast<quint32>(first), bits);
  writer.write(static_cast<quint32>(second), bits);
}

// Writes a MATRIX record. The scale pair (a, d) and the rotate/skew pair (b, c) are each optional,
// in 16.16, behind a one-bit presence flag. The translation in twips is always written. E.g. an
// identity matrix with tx = 1 costs 1 + 1 + 5 + 2×6 = 19 bits, i.e. 3 bytes.
void AppendMatrix(QByteArray& out, const Matrix& matrix)
{
  BitWriter writer(out);
  const bool scaled = matrix.a != 1 || matrix.d != 1;
  writer.write(scaled ? 1 : 0, 1);
  if (scaled) {
    WritePair(writer, Fixed16(matrix.a), Fixed16(matrix.d));
  }
  const bool turned = matrix.b != 0 || matrix.c != 0;
  writer.write(turned ? 1 : 0, 1);
  if (turned) {
    WritePair(writer, Fixed16(matrix.b), Fixed16(matrix.c));
  }
  WritePair(writer, Twips(matrix.tx), Twips(matrix.ty));
  writer.flush();
}

// A solid fill is type 0 followed by RGBA. A gradient is a type byte, its matrix, a count byte,
// then a ratio byte and an RGBA for each stop.
void AppendFillStyle(QByteArray& out, const FillStyle& fill)
{
  if (fill.kind == FillStyle::Kind::Solid) {
    out.append('\x00');
    AppendRgba(out, fill.argb);
    return;
  }
  // The stop count takes the low four bits of its byte; the upper bits, left at zero, carry spread
  // and interpolation. More than 15 stops would spill into them.
  if (fill.stops.empty() || fill.stops.size() > 15) {
    throw std::runtime_error("a gradient needs 1 to 15 colours");
  }
  out.append(fill.kind == FillStyle::Kind::LinearGradient ? '\x10' : '\x12');
  AppendMatrix(out, fill.gradientMatrix);
  out.append(static_cast<char>(fill.stops.size()));  // pad spread, RGB interpolation
  for (const GradientStop& stop : fill.stops) {
    // The ratio is cast to a single byte, so only 0..255 survives.
    out.append(static_cast<char>(stop.ratio));
    AppendRgba(out, stop.argb);
  }
}

// Counts the bits an unsigned value needs: 0 needs 0, 1 needs 1, 3 needs 2, 4 needs 3.
int UnsignedBitsFor(quint32 value)
{
  int bits = 0;
  while ((value >> bits) != 0) {
    ++bits;
  }
  return bits;
}

// Writes an edge record: the edge flag, the straight flag, and a 4-bit width stored as width minus
// 2, then the deltas. Widths therefore start at 2, and 17 is the most the field allows. E.g.
// deltas (100, -40) need 8 and 7 bits, so 8 is used and 6 is stored.
void WriteEdgeBits(BitWriter& writer, std::initializer_list<qint32> values, bool straight)
{
  int bits = 2;
  for (qint32 value : values) {
    bits = std::max(bits, BitsFor(value));
  }
  if (bits - 2 > 15) {
    throw std::runtime_error("a shape's edge is too long for the file");
  }
  writer.write(1, 1);
  writer.write(straight ? 1 : 0, 1);
  writer.write(static_cast<quint32>(bits - 2), 4);
  if (straight) {
    writer.write(1, 1);  // general line: both deltas
  }
  for (qint32 value : values) {
    writer.write(static_cast<quint32>(value), bits);
  }
}

// Builds a DefineShape3 body: id, bounds, the fill style array, an empty line style array, the
// index widths, and then the records of each outline. Coordinates are converted to twips, and
// edges are written relative to the pen.
QByteArray DefineShape3(quint16 id, const ShapeDefinition& shape)
{
  QByteArray body;
  AppendU16(body, id);
  AppendRect(body, shape.bounds);
  // The count byte stays below 0xFF, because that value would announce an extended count, which is
  // not written here.
  if (shape.fills.size() >= 0xFF) {
    throw std::runtime_error("a shape has too many fill styles");
  }
  body.append(static_cast<char>(shape.fills.size()));
  for (const FillStyle& fill : shape.fills) {
    AppendFillStyle(body, fill);
  }
  body.append('\x00');  // no line styles
  // Fill indices count from 1, so the width must reach the count itself: 3 fills give fillBits 2.
  // The line-index width in the low nibble stays 0.
  const int fillBits = UnsignedBitsFor(static_cast<quint32>(shape.fills.size()));
  body.append(static_cast<char>(fillBits << 4));
  BitWriter writer(body);
  for (const Outline& outline : shape.outlines) {
    writer.write(0x07, 6);  // style change: fill styles 1 and 0, move to
    WritePair(writer, Twips(outline.start.x()), Twips(outline.start.y()));
    // FillStyle0 is 0, i.e. no fill on that side; FillStyle1 is the outline's fill index.
    writer.write(0, fillBits);
    writer.write(static_cast<quint32>(outline.fill), fillBits);
    // The pen is tracked in rounded twips, so rounding errors never add up: each edge ends exactly
    // on Twips(edge.to).
    qint32 penX = Twips(outline.start.x());
    qint32 penY = Twips(outline.start.y());
    for (const Edge& edge : outline.edges) {
      const qint32 toX = Twips(edge.to.x());
      const qint32 toY = Twips(edge.to.y());
      if (edge.control) {
        const qint32 controlX = Twips(edge.control->x());
        const qint32 controlY = Twips(edge.control->y());
        // A curve stores control minus pen, then anchor minus control. E.g. pen (0,0), control
        // (10,0) and to (10,10) pixels give 200, 0, 0, 200.
        WriteEdgeBits(writer, {controlX - penX, controlY - penY, toX - controlX, toY - controlY}, false);
      } else {
        WriteEdgeBits(writer, {toX - penX, toY - penY}, true);
      }
      penX = toX;
      penY = toY;
    }
  }
  // Six zero bits form a style-change record with no flags, which ends the shape.
  writer.write(0, 6);  // end of shape
  writer.flush();
  return body;
}

// Places `character` at `depth` with its matrix. An instance name is written, as UTF-8 with a
// terminating zero, only when it is non-empty.
QByteArray PlaceObject2(const Placement& placement)
{
  QByteArray body;
  const bool named = !placement.name.isEmpty();
  body.append(static_cast<char>(0x06 | (named ? 0x20 : 0)));  // matrix, character, name
  AppendU16(body, placement.depth);
  AppendU16(body, placement.character);
  AppendMatrix(body, placement.matrix);
  if (named) {
    body.append(placement.name.toUtf8());
    body.append('\0');
  }
  return body;
}

// compressBound sizes a buffer large enough for any input; after compress2 the buffer is cut to
// the length it reports.
QByteArray Compress(const QByteArray& data)
{
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  QByteArray out(static_cast<qsizetype>(size), '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK) {
    throw std::runtime_error("zlib could not compress the movie");
  }
  out.resize(static_cast<qsizetype>(size));
  return out;
}

}  // namespace

QByteArray writeMovie(const MovieFile& movie)
{
  QByteArray body;
  AppendRect(body, movie.frameRect);
  // The frame rate is 8.8 fixed point: 24 fps gives 6144, 29.97 gives 7672.
  const int rate = static_cast<int>(std::lround(movie.frameRate * 256));
  AppendU16(body, static_cast<quint16>(rate));
  AppendU16(body, static_cast<quint16>(movie.frameCount));
  if (movie.fileAttributes) {
    QByteArray flags;
    AppendU32(flags, *movie.fileAttributes);
    AppendTag(body, TagCode::FileAttributes, flags);
  }
  if (movie.backgroundColor) {
    // The background is RGB only; the top byte of the stored value is dropped.
    const quint32 rgb = *movie.backgroundColor;
    QByteArray colour;
    colour.append(static_cast<char>((rgb >> 16) & 0xFF));
    colour.append(static_cast<char>((rgb >> 8) & 0xFF));
    colour.append(static_cast<char>(rgb & 0xFF));
    AppendTag(body, TagCode::SetBackgroundColor, colour);
  }
  // Carried-over tags keep their own order and go before the shapes and the symbol table.
  for (const Tag& tag : movie.otherTags) {
    AppendTag(body, tag.code, tag.body);
  }
  for (const auto& [id, shape] : movie.shapes) {
    AppendTag(body, TagCode::DefineShape3, DefineShape3(id, shape));
  }
  // A single SymbolClass tag holds the pair count, then each id with its name ended by a zero
  // byte.
  if (!movie.symbolClasses.empty()) {
    QByteArray symbols;
    AppendU16(symbols, static_cast<quint16>(movie.symbolClasses.size()));
    for (const auto& [id, name] : movie.symbolClasses) {
      AppendU16(symbols, id);
      symbols.append(name.toUtf8());
      symbols.append('\0');
    }
    AppendTag(body, TagCode::SymbolClass, symbols);
  }
  for (const Placement& placement : movie.firstFrame) {
    AppendTag(body, TagCode::PlaceObject2, PlaceObject2(placement));
  }
  // There is exactly one frame: ShowFrame closes it, and End closes the tag list.
  AppendTag(body, TagCode::ShowFrame, {});
  AppendTag(body, TagCode::End, {});

  QByteArray file(movie.compressed ? "CWS" : "FWS");
  file.append(static_cast<char>(movie.version));
  // The length counts the whole uncompressed file, the 8 header bytes included, even when the body
  // is stored compressed.
  AppendU32(file, static_cast<quint32>(8 + body.size()));
  file.append(movie.compressed ? Compress(body) : body);
  return file;
}

}  // namespace flash::swf
