/*
 * Decides whether a picture may be written straight into the QImage a painter paints on, returning
 * that image and a device rectangle, or nothing. The checks run in order: a raster engine on an
 * unshared RGB32 or premultiplied ARGB32 image at pixel ratio 1, full opacity with SourceOver, a
 * transform that only scales and moves without flipping, and an area inside the image and inside
 * both clips.
 */
#include "runtime/media/ScreenPixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

namespace flash::media {

namespace {

bool LiesWithin(const QRect& area, const QRegion& region)
{
  // An area lies within a region when nothing of it is left once the region is taken away.
  return QRegion(area).subtracted(region).isEmpty();
}

}  // namespace

std::optional<ScreenPixels> WritablePixelsUnder(const QPainter& painter, const QRectF& local)
{
  QPaintEngine* const engine = painter.paintEngine();
  if (engine == nullptr || engine->type() != QPaintEngine::Raster || engine->paintDevice() == nullptr ||
      engine->paintDevice()->devType() != QInternal::Image) {
    return std::nullopt;
  }
  auto* const image = static_cast<QImage*>(engine->paintDevice());
  const bool screenFormat =
      image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied;
  if (!screenFormat || image->devicePixelRatio() != 1 || !image->isDetached()) {
    return std::nullopt;
  }
  if (painter.opacity() < 1 || painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
    return std::nullopt;
  }
  const QTransform toDevice = painter.deviceTransform();
  // Rotation, shear and mirrored axes are refused, so the mapped rectangle covers exactly the
  // picture.
  if (toDevice.type() > QTransform::TxScale || toDevice.m11() <= 0 || toDevice.m22() <= 0) {
    return std::nullopt;
  }
  const QRectF onDevice = toDevice.mapRect(local);
  // Corner and size are rounded separately: a mapped rectangle at (10.4, 5.6) sized 99.6 by 50.2
  // becomes (10, 6) sized 100 by 50.
  const QRect area(onDevice.topLeft().toPoint(), onDevice.size().toSize());
  if (area.isEmpty() || !image->rect().contains(area)) {
    return std::nullopt;
  }
  // The clip region is in the painter's logical coordinates, so it is mapped to device pixels
  // before the comparison.
  if (painter.hasClipping() && !LiesWithin(area, toDevice.map(painter.clipRegion()))) {
    return std::nullopt;
  }
  const QRegion systemClip = engine->systemClip();
  // An empty system clip sets no limit.
  if (!systemClip.isEmpty() && !LiesWithin(area, systemClip)) {
    return std::nullopt;
  }
  return ScreenPixels{image, area};
}

}  // namespace flash::media
