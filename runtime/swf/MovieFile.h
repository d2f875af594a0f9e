#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace flash::swf {

namespace TagCode {
constexpr quint16 End = 0;
constexpr quint16 ShowFrame = 1;
constexpr quint16 SetBackgroundColor = 9;
constexpr quint16 PlaceObject2 = 26;
constexpr quint16 DefineShape3 = 32;
constexpr quint16 FileAttributes = 69;
constexpr quint16 SymbolClass = 76;
}  // namespace TagCode

namespace FileAttribute {
constexpr quint32 UseNetwork = 0x01;
constexpr quint32 ActionScript3 = 0x08;
}  // namespace FileAttribute

struct Tag {
  quint16 code;
  QByteArray body;
};

// An affine matrix, translation in pixels: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

struct GradientStop {
  quint8 ratio;  // 0 … 255 along the gradient
  quint32 argb;
};

struct FillStyle {
  enum class Kind { Solid, LinearGradient, RadialGradient };
  Kind kind = Kind::Solid;
  quint32 argb = 0xFF000000;  // the solid colour
  Matrix gradientMatrix;      // maps the gradient square (−819.2 … 819.2 on both axes) into the shape
  std::vector<GradientStop> stops;
};

// An edge in pixels: a straight line to `to`, or a quadratic curve bent towards `control`.
struct Edge {
  QPointF to;
  std::optional<QPointF> control;
};

// Connected edges from `start`, enclosing an area filled with fill style `fill` (counted from 1).
struct Outline {
  int fill = 1;
  QPointF start;
  std::vector<Edge> edges;
};

// A shape definition: filled areas without strokes.
struct ShapeDefinition {
  QRectF bounds;
  std::vector<FillStyle> fills;
  std::vector<Outline> outlines;
};

// A character placed on the root's first frame.
struct Placement {
  quint16 depth = 1;
  quint16 character = 0;
  Matrix matrix;
  QString name;
};

// What a SWF container says about its movie: the header and the tags this runtime reads.
struct MovieFile {
  bool compressed = true;
  int version = 9;
  QRectF frameRect;  // pixels
  double frameRate = 12;
  int frameCount = 1;
  std::optional<quint32> fileAttributes;
  std::optional<quint32> backgroundColor;  // 0xRRGGBB
  std::map<quint16, QString> symbolClasses;  // character id → class name; id 0 is the root
  std::map<quint16, ShapeDefinition> shapes;  // character id → shape
  std::vector<Placement> firstFrame;          // what the root's first frame places, in file order
  std::vector<Tag> otherTags;  // tags this runtime does not read, kept in file order

  QString rootClass() const
  {
    const auto found = symbolClasses.find(0);
    return found != symbolClasses.end() ? found->second : QString();
  }
  QSize stageSize() const { return frameRect.size().toSize(); }
};

}  // namespace flash::swf
