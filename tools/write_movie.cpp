// Writes the player movie's file: the SWF container whose root class is classes.VideoPlayer. The
// classes themselves are compiled into the program; the file gives the stage, frame rate, background
// and file attributes, names the root class and holds the root's first frame: a thin vertical line.
#include "runtime/swf/SwfWriter.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_movie <output file>\n");
    return 2;
  }
  flash::swf::MovieFile movie;
  movie.compressed = true;
  movie.version = 9;
  movie.frameRect = QRectF(0, 0, 408, 380);
  movie.frameRate = 12;
  movie.frameCount = 1;
  movie.fileAttributes = flash::swf::FileAttribute::UseNetwork | flash::swf::FileAttribute::ActionScript3;
  movie.backgroundColor = 0xFFFFFF;
  movie.symbolClasses[0] = QStringLiteral("classes.VideoPlayer");

  // The line: 0.25 × 17 pixels, light at the top and grey at the bottom, at depth 1.
  constexpr double kWidth = 0.25;
  constexpr double kHeight = 17;
  constexpr double kGradientSquare = 1638.4;
  flash::swf::FillStyle gradient;
  gradient.kind = flash::swf::FillStyle::Kind::LinearGradient;
  // The gradient square turned a quarter and fitted to the line's box: the colours run downwards.
  gradient.gradientMatrix = {0, kHeight / kGradientSquare, -kWidth / kGradientSquare, 0, kWidth / 2, kHeight / 2};
  gradient.stops = {{0, 0xFFFCFCFC}, {255, 0xFFBFBFBF}};
  flash::swf::ShapeDefinition line;
  line.bounds = QRectF(0, 0, kWidth, kHeight);
  line.fills = {gradient};
  line.outlines = {{1, QPointF(0, 0), {{QPointF(kWidth, 0), {}}, {QPointF(kWidth, kHeight), {}},
                                       {QPointF(0, kHeight), {}}, {QPointF(0, 0), {}}}}};
  movie.shapes[1] = line;
  flash::swf::Placement placement;
  placement.depth = 1;
  placement.character = 1;
  placement.matrix.tx = 19.95;
  placement.matrix.ty = 162.85;
  movie.firstFrame = {placement};

  QSaveFile out(QFile::decodeName(argv[1]));
  if (!out.open(QIODevice::WriteOnly) || out.write(flash::swf::writeMovie(movie)) < 0 || !out.commit()) {
    std::fprintf(stderr, "write_movie: cannot write %s: %s\n", argv[1], qPrintable(out.errorString()));
    return 1;
  }
  return 0;
}
