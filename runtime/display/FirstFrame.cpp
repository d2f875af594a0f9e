/*
 * Builds runtime shapes from the movie file's shape definitions and places the first frame's
 * shapes into a root container. MakeShape replays each outline as fill and path calls on a Shape's
 * Graphics. PlaceFirstFrame sorts the placements by depth and turns each matrix into position,
 * scale and rotation. It then inserts the shapes from index 0 upward, so they sit below what the
 * root already holds.
 */
#include "runtime/display/FirstFrame.h"

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Shape.h"

#include <algorithm>
#include <cmath>

namespace flash::display {

namespace {

void BeginFill(Graphics& graphics, const swf::FillStyle& fill)
{
  // Alpha is the top byte of the colour. For example, 0x80 gives 128 / 255, about 0.5.
  const auto alphaOf = [](quint32 argb) { return (argb >> 24) / 255.0; };
  if (fill.kind == swf::FillStyle::Kind::Solid) {
    graphics.beginFill(fill.argb & 0xFFFFFF, alphaOf(fill.argb));
    return;
  }
  QVector<quint32> colours;
  QVector<double> alphas;
  QVector<int> ratios;
  for (const swf::GradientStop& stop : fill.stops) {
    colours << (stop.argb & 0xFFFFFF);
    alphas << alphaOf(stop.argb);
    ratios << stop.ratio;
  }
  const swf::Matrix& m = fill.gradientMatrix;
  graphics.beginGradientFill(
      fill.kind == swf::FillStyle::Kind::LinearGradient ? GradientType::LINEAR : GradientType::RADIAL, colours, alphas,
      ratios, geom::Matrix{m.a, m.b, m.c, m.d, m.tx, m.ty});
}

}  // namespace

std::shared_ptr<Shape> MakeShape(const swf::ShapeDefinition& definition)
{
  auto shape = std::make_shared<Shape>();
  Graphics& graphics = shape->graphics();
  for (const swf::Outline& outline : definition.outlines) {
    // Fill numbers count from 1, so an outline with fill 0 or a number past the list is not drawn.
    if (outline.fill < 1 || outline.fill > static_cast<int>(definition.fills.size())) {
      continue;
    }
    BeginFill(graphics, definition.fills[static_cast<std::size_t>(outline.fill - 1)]);
    graphics.moveTo(outline.start.x(), outline.start.y());
    for (const swf::Edge& edge : outline.edges) {
      if (edge.control) {
        graphics.curveTo(edge.control->x(), edge.control->y(), edge.to.x(), edge.to.y());
      } else {
        graphics.lineTo(edge.to.x(), edge.to.y());
      }
    }
    graphics.endFill();
  }
  return shape;
}

void PlaceFirstFrame(const swf::MovieFile& movie, DisplayObjectContainer& root)
{
  std::vector<swf::Placement> placements = movie.firstFrame;
  // A stable sort keeps the file order of placements at equal depths.
  std::stable_sort(placements.begin(), placements.end(),
                   [](const swf::Placement& a, const swf::Placement& b) { return a.depth < b.depth; });
  int index = 0;
  for (const swf::Placement& placement : placements) {
    const auto definition = movie.shapes.find(placement.character);
    // Placements of characters that are not shapes are skipped.
    if (definition == movie.shapes.end()) {
      continue;
    }
    const auto shape = MakeShape(definition->second);
    const swf::Matrix& m = placement.matrix;
    shape->setX(m.tx);
    shape->setY(m.ty);
    // Scale comes from the lengths of the matrix columns and rotation from atan2(b, a). For
    // example, a=0, b=2, c=-2, d=0 gives scale 2 on both axes and rotation 90. Any skew is not
    // kept.
    shape->setScaleX(std::hypot(m.a, m.b));
    shape->setScaleY(std::hypot(m.c, m.d));
    shape->setRotation(std::atan2(m.b, m.a) * 180 / M_PI);
    shape->setName(placement.name);
    // Inserting at 0, 1, 2 and so on keeps depth order and leaves the root's existing children
    // above.
    root.addChildAt(shape, index++);
  }
}

}  // namespace flash::display
