/*
 * Checks the SWF reader against the writer. A movie is built as a MovieFile, written with
 * writeMovie, read back with readMovie and compared field by field, for both compressed and plain
 * files. PlayerMovie supplies the header fields of the embedded player movie, and MovieWithShapes
 * adds two shape definitions and their first-frame placements. A table of broken files checks that
 * each one is refused with an error containing a given phrase. A last test checks that
 * Player::start refuses a movie whose root class is unknown or missing.
 */
#include "runtime/MovieClassRegistry.h"
#include "runtime/Player.h"
#include "runtime/swf/SwfReader.h"
#include "runtime/swf/SwfWriter.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace flash::swf;

namespace {

// Symbol class 0 names the root class, which is what rootClass() returns.
MovieFile PlayerMovie()
{
  MovieFile movie;
  movie.compressed = true;
  movie.version = 9;
  movie.frameRect = QRectF(0, 0, 408, 380);
  movie.frameRate = 12;
  movie.frameCount = 1;
  // Together the two flags read back as 0x09.
  movie.fileAttributes = FileAttribute::UseNetwork | FileAttribute::ActionScript3;
  movie.backgroundColor = 0xFFFFFF;
  movie.symbolClasses[0] = QStringLiteral("classes.VideoPlayer");
  return movie;
}

}  // namespace

TEST(RuntimeSwfReader, ReadsWhatTheWriterWrote)
{
  MovieFile written = PlayerMovie();
  // A 300-byte body cannot fit the six-bit length of a short SWF record header, so this record
  // needs the long form. Code 2 with three bytes fits the short form.
  written.otherTags.push_back(Tag{82, QByteArray(300, 'x')});  // long record header
  written.otherTags.push_back(Tag{2, QByteArray("abc")});
  // One movie is written both ways; the signature must be "CWS" when compressed and "FWS" when
  // plain.
  for (bool compressed : {true, false}) {
    written.compressed = compressed;
    const QByteArray file = writeMovie(written);
    EXPECT_EQ(file.left(3), compressed ? QByteArray("CWS") : QByteArray("FWS"));
    const ReadResult read = readMovie(file);
    ASSERT_TRUE(read.movie.has_value()) << read.error.toStdString();
    const MovieFile& movie = *read.movie;
    EXPECT_EQ(movie.compressed, compressed);
    EXPECT_EQ(movie.version, 9);
    // stageSize() is the size of the frame rectangle, 408×380 here.
    EXPECT_EQ(movie.stageSize(), QSize(408, 380));
    EXPECT_EQ(movie.frameRate, 12);
    EXPECT_EQ(movie.frameCount, 1);
    EXPECT_EQ(movie.fileAttributes, std::optional<quint32>(0x09));
    EXPECT_EQ(movie.backgroundColor, std::optional<quint32>(0xFFFFFF));
    EXPECT_EQ(movie.rootClass(), "classes.VideoPlayer");
    ASSERT_EQ(movie.otherTags.size(), 2u);
    EXPECT_EQ(movie.otherTags[0].code, 82);
    EXPECT_EQ(movie.otherTags[0].body.size(), 300);
    EXPECT_EQ(movie.otherTags[1].body, "abc");
  }
}

namespace {

// A movie whose first frame places a solid triangle with a curved side and, turned and scaled, a
// box filled with a gradient.
MovieFile MovieWithShapes()
{
  MovieFile movie = PlayerMovie();
  FillStyle solid;
  solid.argb = 0x80FF0000;
  ShapeDefinition triangle;
  triangle.bounds = QRectF(0, 0, 10, 8);
  triangle.fills = {solid};
  // One outline of fill 1 starts at (0, 8). It curves to (5, 0) through control (1.5, 2), then
  // runs straight to (10, 8) and back to (0, 8), which closes it.
  triangle.outlines = {
      {1, QPointF(0, 8), {{QPointF(5, 0), QPointF(1.5, 2)}, {QPointF(10, 8), {}}, {QPointF(0, 8), {}}}}};
  FillStyle gradient;
  gradient.kind = FillStyle::Kind::LinearGradient;
  gradient.gradientMatrix = {0, 17 / 1638.4, -0.25 / 1638.4, 0, 0.125, 8.5};
  gradient.stops = {{0, 0xFFFCFCFC}, {128, 0x7F102030}, {255, 0xFFBFBFBF}};
  ShapeDefinition box;
  box.bounds = QRectF(0, 0, 0.25, 17);
  // Outline fills count from 1, so the box's outline with fill 2 uses the gradient, its second
  // style, while the triangle's fill 1 uses its only style.
  box.fills = {solid, gradient};
  box.outlines = {{2,
                   QPointF(0, 0),
                   {{QPointF(0.25, 0), {}}, {QPointF(0.25, 17), {}}, {QPointF(0, 17), {}}, {QPointF(0, 0), {}}}}};
  movie.shapes[1] = triangle;
  movie.shapes[7] = box;
  Placement first;
  first.depth = 3;
  first.character = 1;
  // The matrix fields run a, b, c, d, tx, ty, as the reads below check: scaled by 2 across and 0.5
  // down, then moved to (-4.5, 162.85).
  first.matrix = {2, 0, 0, 0.5, -4.5, 162.85};
  first.name = QStringLiteral("triangle");
  Placement second;
  second.depth = 1;
  second.character = 7;
  // With b = 1, c = -1 and a = d = 0, the box is turned a quarter turn.
  second.matrix = {0, 1, -1, 0, 19.95, 0.05};
  // Depth 3 is written before depth 1, and the reader keeps that order instead of sorting by
  // depth.
  movie.firstFrame = {first, second};
  return movie;
}

}  // namespace

TEST(RuntimeSwfReader, ReadsTheShapesAndPlacementsOfTheFirstFrame)
{
  const MovieFile written = MovieWithShapes();
  const ReadResult read = readMovie(writeMovie(written));
  ASSERT_TRUE(read.movie.has_value()) << read.error.toStdString();
  const MovieFile& movie = *read.movie;
  ASSERT_EQ(movie.shapes.size(), 2u);
  const ShapeDefinition& triangle = movie.shapes.at(1);
  EXPECT_EQ(triangle.bounds, QRectF(0, 0, 10, 8));
  ASSERT_EQ(triangle.fills.size(), 1u);
  EXPECT_EQ(triangle.fills[0].kind, FillStyle::Kind::Solid);
  EXPECT_EQ(triangle.fills[0].argb, 0x80FF0000u);
  ASSERT_EQ(triangle.outlines.size(), 1u);
  EXPECT_EQ(triangle.outlines[0].fill, 1);
  EXPECT_EQ(triangle.outlines[0].start, QPointF(0, 8));
  ASSERT_EQ(triangle.outlines[0].edges.size(), 3u);
  EXPECT_EQ(triangle.outlines[0].edges[0].to, QPointF(5, 0));
  // An edge with a control point is a curve; edges without one have an empty optional.
  EXPECT_EQ(triangle.outlines[0].edges[0].control, std::optional<QPointF>(QPointF(1.5, 2)));
  EXPECT_EQ(triangle.outlines[0].edges[2].to, QPointF(0, 8));
  EXPECT_FALSE(triangle.outlines[0].edges[2].control.has_value());

  const ShapeDefinition& box = movie.shapes.at(7);
  ASSERT_EQ(box.fills.size(), 2u);
  const FillStyle& gradient = box.fills[1];
  EXPECT_EQ(gradient.kind, FillStyle::Kind::LinearGradient);
  // These are compared within 1e-6, so the stored gradient matrix does not have to return bit for
  // bit.
  EXPECT_NEAR(gradient.gradientMatrix.b, 17 / 1638.4, 1e-6);
  EXPECT_NEAR(gradient.gradientMatrix.c, -0.25 / 1638.4, 1e-6);
  EXPECT_NEAR(gradient.gradientMatrix.ty, 8.5, 1e-9);
  ASSERT_EQ(gradient.stops.size(), 3u);
  EXPECT_EQ(gradient.stops[1].ratio, 128);
  EXPECT_EQ(gradient.stops[1].argb, 0x7F102030u);
  ASSERT_EQ(box.outlines.size(), 1u);
  EXPECT_EQ(box.outlines[0].fill, 2);
  EXPECT_EQ(box.outlines[0].edges[1].to, QPointF(0.25, 17));

  ASSERT_EQ(movie.firstFrame.size(), 2u);
  EXPECT_EQ(movie.firstFrame[0].depth, 3);
  EXPECT_EQ(movie.firstFrame[0].character, 1);
  EXPECT_EQ(movie.firstFrame[0].name, "triangle");
  EXPECT_EQ(movie.firstFrame[0].matrix.a, 2);
  EXPECT_EQ(movie.firstFrame[0].matrix.d, 0.5);
  EXPECT_NEAR(movie.firstFrame[0].matrix.tx, -4.5, 1e-9);
  EXPECT_NEAR(movie.firstFrame[0].matrix.ty, 162.85, 1e-9);
  EXPECT_EQ(movie.firstFrame[1].matrix.b, 1);
  EXPECT_EQ(movie.firstFrame[1].matrix.c, -1);
  EXPECT_NEAR(movie.firstFrame[1].matrix.tx, 19.95, 1e-9);
}

TEST(RuntimeSwfReader, TheHeaderLengthCountsTheUncompressedFile)
{
  MovieFile movie = PlayerMovie();
  movie.compressed = false;
  const QByteArray plain = writeMovie(movie);
  movie.compressed = true;
  const QByteArray packed = writeMovie(movie);
  // Bytes 4 to 7 of the header hold the length, lowest byte first.
  const auto length = [](const QByteArray& file) {
    return quint32(quint8(file[4])) | quint32(quint8(file[5])) << 8 | quint32(quint8(file[6])) << 16 |
           quint32(quint8(file[7])) << 24;
  };
  EXPECT_EQ(length(plain), quint32(plain.size()));
  // The compressed file's length field holds the size of the plain file, not the compressed file's
  // own size.
  EXPECT_EQ(length(packed), quint32(plain.size()));
}

namespace {

struct BrokenCase {
  const char* label;
  // A function rather than a value, so each case builds its file only when its test runs; lambdas
  // without captures convert to this type.
  QByteArray (*make)();
  const char* reason;  // a part of the error text
};

// Lets googletest print a case by its label instead of by its raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* out)
{
  *out << c.label;
}

QByteArray Good(bool compressed)
{
  MovieFile movie = PlayerMovie();
  movie.compressed = compressed;
  return writeMovie(movie);
}

class RuntimeSwfReaderRefuses : public ::testing::TestWithParam<BrokenCase> {};

}  // namespace

TEST_P(RuntimeSwfReaderRefuses, BrokenFiles)
{
  const ReadResult read = readMovie(GetParam().make());
  EXPECT_FALSE(read.movie.has_value());
  EXPECT_TRUE(read.error.contains(QLatin1String(GetParam().reason))) << read.error.toStdString();
}

// Each case names a phrase that the error must contain. "ZWS" is the LZMA signature, placed on an
// otherwise plain body. "header only" keeps just the first eight bytes, which end with the length
// field.
INSTANTIATE_TEST_SUITE_P(
    Table, RuntimeSwfReaderRefuses,
    ::testing::Values(
        BrokenCase{"empty", [] { return QByteArray(); }, "no SWF signature"},
        BrokenCase{"png signature", [] { return QByteArray("\x89PNG\r\n\x1a\n0000000000", 18); }, "no SWF signature"},
        BrokenCase{"lzma", [] { return QByteArray("ZWS").append(Good(false).mid(3)); }, "LZMA"},
        BrokenCase{"header only", [] { return Good(true).left(8); }, "truncated"},
        BrokenCase{"compressed, cut short", [] { return Good(true).chopped(6); }, "truncated"},
        BrokenCase{"plain, cut short", [] { return Good(false).chopped(3); }, "truncated"},
        BrokenCase{"bad zlib data",
                   [] {
                     QByteArray file = Good(true);
                     // Starting at byte 10 leaves the eight-byte SWF header and the two-byte zlib
                     // header intact, so the failure comes from the compressed data itself.
                     for (int i = 10; i < file.size(); ++i) {
                       file[i] = static_cast<char>(file[i] ^ 0x5A);
                     }
                     return file;
                   },
                   "compressed data is unreadable"},
        BrokenCase{"impossible length",
                   [] {
                     QByteArray file = Good(false);
                     // Byte 7 is the top byte of the little-endian length, so the file now claims
                     // at least 0x7F000000 bytes.
                     file[7] = '\x7F';
                     return file;
                   },
                   "impossible length"},
        BrokenCase{"tag longer than the file",
                   [] {
                     MovieFile movie = PlayerMovie();
                     movie.compressed = false;
                     QByteArray file = writeMovie(movie);
                     // The FileAttributes record (code 69, 4 bytes) claims 62 bytes instead.
                     const qsizetype tag = file.indexOf(QByteArray("\x44\x11", 2));
                     // The low six bits of the short record header hold the length. Masking with
                     // 0xC0 keeps the code's bits, and 0x3E writes 62.
                     file[tag] = static_cast<char>((quint8(file[tag]) & 0xC0) | 0x3E);
                     return file;
                   },
                   "truncated"},
        BrokenCase{"first frame places what the file does not define",
                   [] {
                     MovieFile movie = MovieWithShapes();
                     // The placement of character 7 stays, so the first frame refers to a shape
                     // the file no longer defines.
                     movie.shapes.erase(7);
                     return writeMovie(movie);
                   },
                   "places character 7, which it does not define"},
        BrokenCase{"shape cut short",
                   [] {
                     // Raw records go through otherTags as given, which lets the test feed the
                     // reader bytes that no ShapeDefinition describes.
                     MovieFile movie = PlayerMovie();
                     // Id 1, empty bounds, two solid fills, but the tag ends inside the first colour.
                     movie.otherTags.push_back(
                         Tag{TagCode::DefineShape3, QByteArray("\x01\x00\x00\x02\x00\x10\x20", 7)});
                     return writeMovie(movie);
                   },
                   "truncated"},
        BrokenCase{"outlined shape",
                   [] {
                     MovieFile movie = PlayerMovie();
                     // Id 1, empty bounds, no fills, one line style 1 pixel wide, black.
                     movie.otherTags.push_back(
                         Tag{TagCode::DefineShape3,
                             QByteArray("\x01\x00\x00\x00\x01\x14\x00\x00\x00\x00\xFF\x00", 12)});
                     return writeMovie(movie);
                   },
                   "outlined shape"}));

TEST(RuntimeSwfReader, AMovieWhoseRootClassIsUnknownDoesNotStart)
{
  MovieFile movie = PlayerMovie();
  movie.symbolClasses[0] = QStringLiteral("classes.Nowhere");
  flash::Player player(movie, {}, std::make_shared<flash::utils::Clock>(flash::utils::Clock::Mode::Manual), {});
  // An empty registry knows no class, so start returns the reason as text.
  EXPECT_EQ(player.start(flash::MovieClassRegistry{}),
            "the movie's root class \"classes.Nowhere\" is not known to this runtime");
  // With symbolClasses empty there is no class 0 to look up.
  movie.symbolClasses.clear();
  flash::Player nameless(movie, {}, std::make_shared<flash::utils::Clock>(flash::utils::Clock::Mode::Manual), {});
  EXPECT_EQ(nameless.start(flash::MovieClassRegistry{}), "the movie file names no root class");
}
