/*
 * Keeps the stage's size, scale mode, alignment and display state, maps stage space into the
 * host's view, and passes repaint requests to handlers the host sets. Each invalidation bumps
 * changes_, which voids the cached showsAlone answer. Resize events go out only when stageSize()
 * actually changes, and the display state itself changes only through displayStateChanged, which
 * the host calls.
 */
#include "runtime/display/Stage.h"

#include "runtime/Player.h"
#include "runtime/Trace.h"
#include "runtime/display/RepaintCover.h"
#include "runtime/events/FullScreenEvent.h"

#include <algorithm>

namespace flash::display {

Stage::Stage(QSize movieSize, Player* player)
    : player_(player), movieSize_(movieSize), viewSize_(movieSize), mouse_(*this)
{
}

QSize Stage::stageSize() const
{
  return scaleMode_ == StageScaleMode::NO_SCALE ? viewSize_ : movieSize_;
}

void Stage::setScaleMode(const QString& mode)
{
  const QSize before = stageSize();
  scaleMode_ = mode;
  // Invalidates with the size under the new mode, while dispatchResizeIfChanged compares against
  // the size under the old one.
  invalidateArea(QRectF(QPointF(0, 0), QSizeF(stageSize())));
  dispatchResizeIfChanged(before);
}

void Stage::setAlign(const QString& align)
{
  align_ = align;
  invalidateArea(QRectF(QPointF(0, 0), QSizeF(stageSize())));
}

void Stage::setDisplayState(const QString& state)
{
  if (state == displayState_) {
    return;
  }
  if (state != StageDisplayState::NORMAL && state != StageDisplayState::FULL_SCREEN) {
    return;
  }
  // Unknown states were already dropped silently; a missing handler or a refusal is only traced,
  // and even on success displayState_ waits for displayStateChanged.
  if (!displayStateHandler_ || !displayStateHandler_(state == StageDisplayState::FULL_SCREEN)) {
    trace(QStringLiteral("The display state \"%1\" is not allowed here.").arg(state));
  }
}

void Stage::setViewSize(QSize size)
{
  if (size == viewSize_) {
    return;
  }
  const QSize before = stageSize();
  viewSize_ = size;
  dispatchResizeIfChanged(before);
}

QTransform Stage::viewTransform() const
{
  const double viewWidth = viewSize_.width();
  const double viewHeight = viewSize_.height();
  // At least 1, so an empty movie size never divides by zero.
  const double movieWidth = std::max(movieSize_.width(), 1);
  const double movieHeight = std::max(movieSize_.height(), 1);
  double scaleX = 1;
  double scaleY = 1;
  if (scaleMode_ == StageScaleMode::EXACT_FIT) {
    scaleX = viewWidth / movieWidth;
    scaleY = viewHeight / movieHeight;
  } else if (scaleMode_ == StageScaleMode::SHOW_ALL) {
    // Example: a 550×400 movie in a 1100×600 view gets min(2, 1.5) = 1.5 here, noBorder takes max
    // = 2 and crops, and noScale keeps scale 1.
    scaleX = scaleY = std::min(viewWidth / movieWidth, viewHeight / movieHeight);
  } else if (scaleMode_ == StageScaleMode::NO_BORDER) {
    scaleX = scaleY = std::max(viewWidth / movieWidth, viewHeight / movieHeight);
  }
  // The movie's own area is placed in the view by the alignment (centred on an axis without one).
  const double spareX = viewWidth - movieWidth * scaleX;
  const double spareY = viewHeight - movieHeight * scaleY;
  // 'L' is checked before 'R' and 'T' before 'B'. With the example above and no alignment, spareX
  // = 1100 − 825 = 275, so dx = 137.5 and dy = 0.
  const double dx = align_.contains(QLatin1Char('L')) ? 0 : align_.contains(QLatin1Char('R')) ? spareX : spareX / 2;
  const double dy = align_.contains(QLatin1Char('T')) ? 0 : align_.contains(QLatin1Char('B')) ? spareY : spareY / 2;
  QTransform result;
  result.translate(dx, dy);
  result.scale(scaleX, scaleY);
  return result;
}

void Stage::displayStateChanged(bool fullScreen)
{
  const QString state = fullScreen ? StageDisplayState::FULL_SCREEN : StageDisplayState::NORMAL;
  if (state == displayState_) {
    return;
  }
  displayState_ = state;
  events::FullScreenEvent changed(events::FullScreenEvent::FULL_SCREEN, fullScreen);
  dispatchEvent(changed);
  events::Event resized(events::Event::RESIZE);
  dispatchEvent(resized);
}

void Stage::invalidateArea(const QRectF& stageArea) const
{
  // Counted even when no handler is set, so showsAlone never reuses an answer from before the
  // change.
  ++changes_;
  if (repaintHandler_) {
    repaintHandler_(stageArea);
  }
}

void Stage::repaintAreaNow(const QRectF& stageArea) const
{
  if (immediateRepaintHandler_) {
    immediateRepaintHandler_(stageArea);
  }
}

bool Stage::repaintPictureAlone(const DisplayObject& object, const QRectF& stageArea, const PictureDrawing& draw) const
{
  return pictureRepaintHandler_ && pictureRepaintHandler_(object, stageArea, draw);
}

bool Stage::showsAlone(const DisplayObject& object, const QTransform& view, const QRect& area) const
{
  // Recomputes when the object, view, area or change count differs from the kept answer; otherwise
  // ShowsAlone's walk of the whole stage is skipped.
  if (!aloneAnswer_ || aloneAnswer_->object != &object || aloneAnswer_->view != view || aloneAnswer_->area != area ||
      aloneAnswer_->changes != changes_) {
    aloneAnswer_ = AloneAnswer{&object, view, area, changes_, ShowsAlone(*this, view, object, area)};
  }
  return aloneAnswer_->alone;
}

void Stage::wakeFrameClock() const
{
  if (player_ != nullptr) {
    player_->wakeFrameClock();
  }
}

// Invalidates an area starting at minus the view size and three times as large (for an 800×600
// view, (−800, −600) sized 2400×1800), even when the stage size stays, since the view's scaling
// and placement still change; "resize" goes out only when the size differs from `before`.
void Stage::dispatchResizeIfChanged(QSize before)
{
  // The whole view changes: an area around the stage large enough to cover it under any placement.
  invalidateArea(QRectF(QPointF(-viewSize_.width(), -viewSize_.height()), QSizeF(viewSize_) * 3));
  if (stageSize() != before) {
    events::Event resized(events::Event::RESIZE);
    dispatchEvent(resized);
  }
}

}  // namespace flash::display
