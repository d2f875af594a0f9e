/*
 * Opens the player movie built into the program and checks what the reader makes of it: the header
 * fields, the root class, and the one placement of the first frame. The second test also draws
 * that placement's shape through MakeShape and Render to look at its gradient.
 */
#include "movie/MovieResource.h"
#include "runtime/display/FirstFrame.h"
#include "runtime/display/Shape.h"
#include "runtime/swf/SwfReader.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(RuntimeMovieFile, TheEmbeddedPlayerMovieIsACompressedVersion9Movie)
{
  QFile file(kPlayerMovieResource);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // "CWS" is the signature of a zlib-compressed SWF, so read.movie->compressed must agree with it.
  EXPECT_EQ(bytes.left(3), "CWS");
  const flash::swf::ReadResult read = flash::swf::readMovie(bytes);
  ASSERT_TRUE(read.movie.has_value()) << read.error.toStdString();
  EXPECT_TRUE(read.movie->compressed);
  EXPECT_EQ(read.movie->version, 9);
  EXPECT_EQ(read.movie->frameRect, QRectF(0, 0, 408, 380));
  EXPECT_EQ(read.movie->frameRate, 12);
  EXPECT_EQ(read.movie->frameCount, 1);
  EXPECT_EQ(read.movie->backgroundColor, std::optional<quint32>(0xFFFFFF));
  EXPECT_EQ(read.movie->fileAttributes, std::optional<quint32>(0x09));
  EXPECT_EQ(read.movie->rootClass(), "classes.VideoPlayer");
}

TEST(RuntimeMovieFile, TheFirstFramePlacesTheThinLineAtDepthOne)
{
  QFile file(kPlayerMovieResource);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const flash::swf::ReadResult read = flash::swf::readMovie(file.readAll());
  ASSERT_TRUE(read.movie.has_value()) << read.error.toStdString();
  ASSERT_EQ(read.movie->firstFrame.size(), 1u);
  const flash::swf::Placement& placement = read.movie->firstFrame[0];
  EXPECT_EQ(placement.depth, 1);
  EXPECT_NEAR(placement.matrix.tx, 19.95, 1e-9);
  EXPECT_NEAR(placement.matrix.ty, 162.85, 1e-9);
  ASSERT_EQ(read.movie->shapes.count(placement.character), 1u);
  const flash::swf::ShapeDefinition& line = read.movie->shapes.at(placement.character);
  EXPECT_EQ(line.bounds, QRectF(0, 0, 0.25, 17));

  // Drawn forty times wider than it is: light at the top, grey at the bottom, the same across.
  const auto shape = flash::display::MakeShape(line);
  // The bounds are 0.25 wide, so a scale of 40 gives 0.25 × 40 = 10 pixels, the width of the 10×17
  // image rendered next.
  shape->setScaleX(40);
  const QImage image = runtime_test::Render(*shape, 10, 17);
  // The top and bottom shades may each differ by up to 3 from the expected values.
  EXPECT_NEAR(qRed(image.pixel(5, 0)), 0xFC, 3);
  EXPECT_NEAR(qRed(image.pixel(5, 16)), 0xBF, 3);
  EXPECT_EQ(image.pixel(2, 8), image.pixel(7, 8));
  // Equal red and blue in the middle pixel show that the colour there is a grey.
  EXPECT_EQ(qRed(image.pixel(5, 8)), qBlue(image.pixel(5, 8)));
}
