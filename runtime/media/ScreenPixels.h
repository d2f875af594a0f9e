#pragma once

#include <QRect>
#include <QRectF>

#include <optional>

class QImage;
class QPainter;

namespace flash::media {

// Pixels of the image a painter paints into, where a picture may be written directly instead of being
// drawn: the painter would put an opaque picture there as a plain copy (an RGB32 or premultiplied ARGB32
// image at its size), and all of the area lies within what the painter may paint now.
struct ScreenPixels {
  QImage* image = nullptr;
  QRect area;  // in the image's pixels
};

// The pixels under `local` (in the painter's current coordinates); none where writing them directly
// could differ from painting, or could reach pixels the painter must leave alone.
std::optional<ScreenPixels> WritablePixelsUnder(const QPainter& painter, const QRectF& local);

}  // namespace flash::media
