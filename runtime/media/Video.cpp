#include "runtime/media/Video.h"

#include "runtime/engine/MpvStream.h"
#include "runtime/display/Stage.h"
#include "runtime/media/ScreenPixels.h"
#include "runtime/net/NetStream.h"

#include <QPainter>

namespace flash::media {

Video::Video(int width, int height) : width_(width), height_(height) {}

Video::~Video()
{
  detach();
}

void Video::detach()
{
  QObject::disconnect(frames_);
  if (stream_) {
    stream_->engine().dropStraightPainter(this);
  }
  stream_.reset();
}

void Video::attachNetStream(std::shared_ptr<net::NetStream> stream)
{
  detach();
  stream_ = std::move(stream);
  if (stream_) {
    ::engine::MpvStream& engine = stream_->engine();
    // A picture that went straight to the screen through this video has been painted already.
    frames_ = QObject::connect(&engine, &::engine::MpvStream::frameReady, &engine, [this, &engine] {
      if (!engine.shownStraight() || engine.straightPainter() != this) {
        invalidate();
      }
    });
    engine.setStraightPainter(this, [this] {
      if (!repaintPictureAlone()) {
        repaintNow();
      }
    });
  }
  invalidate();
}

void Video::setSmoothing(bool smoothing)
{
  smoothing_ = smoothing;
  invalidate();
}

int Video::videoWidth() const
{
  return stream_ ? stream_->engine().videoSize().width() : 0;
}

int Video::videoHeight() const
{
  return stream_ ? stream_->engine().videoSize().height() : 0;
}

bool Video::repaintPictureAlone() const
{
  const display::Stage* stage = this->stage();
  if (stage == nullptr || !stream_ || !showsOnStage()) {
    return false;
  }
  ::engine::MpvStream& engine = stream_->engine();
  return stage->repaintPictureAlone(*this, getBounds(nullptr), [&engine](QImage& image, const QRect& area) {
    return engine.renderStraightInto(image, area);
  });
}

QRectF Video::opaqueArea() const
{
  if (!stream_) {
    return {};
  }
  // Pictures are rendered opaque (RGB32).
  return stream_->engine().hasPicture() ? contentBounds() : QRectF();
}

void Video::paintContent(QPainter& painter) const
{
  if (!stream_) {
    return;
  }
  ::engine::MpvStream& engine = stream_->engine();
  // Pictures are rendered at the size they take on screen, so that drawing them is a plain copy.
  const QSize onScreen = painter.worldTransform().mapRect(contentBounds()).size().toSize();
  if (!onScreen.isEmpty() && onScreen != engine.pictureSize()) {
    engine.setTargetSize(onScreen);
  }
  if (!engine.hasPicture()) {
    return;
  }
  // Where the picture would be copied pixel for pixel, mpv draws it there itself.
  if (const auto pixels = WritablePixelsUnder(painter, contentBounds());
      pixels && pixels->area.size() == onScreen && engine.renderStraightInto(*pixels->image, pixels->area)) {
    return;
  }
  const QImage frame = engine.latestFrame();
  if (frame.isNull()) {
    return;
  }
  painter.save();
  const QRectF onDevice = painter.worldTransform().mapRect(contentBounds());
  if (painter.worldTransform().type() <= QTransform::TxScale && frame.size() == onScreen) {
    // Rendered at its size on screen: copied pixel for pixel, at whole pixels, with no resampling.
    painter.resetTransform();
    painter.drawImage(onDevice.topLeft().toPoint(), frame);
  } else {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothing_);
    painter.drawImage(contentBounds(), frame);
  }
  painter.restore();
}

}  // namespace flash::media
