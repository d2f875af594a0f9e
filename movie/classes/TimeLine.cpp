/*
 * Lays out the seek bar from five bitmaps, given at once or loaded from the skin, and keeps the
 * fill width, the handle's x and the position in step. setPos maps seconds to pixels for playback.
 * A track click or a handle drag maps pixels back to seconds through setPosition and sends
 * ON_TIMELINE_CHANGE. While mouse_down is set, setPos is ignored and a timer keeps the fill at the
 * handle.
 */
#include "movie/classes/TimeLine.h"

#include "movie/classes/SkinPlaceholder.h"
#include "runtime/Player.h"
#include "runtime/events/TimerEvent.h"

#include <QRectF>

#include <cmath>

namespace classes {

using flash::events::MouseEvent;

TimeLine::TimeLine(flash::Player& player) : loader(std::make_shared<CLoader>(player)), player_(player) {}

void TimeLine::defaultInit(const std::vector<std::shared_ptr<flash::display::Bitmap>>& parts)
{
  build(parts, false);
}

void TimeLine::loadControl(const QVariantMap& skin)
{
  for (const char* part : {"drag", "tl_l", "tl_c", "tl_r", "tl_f"}) {
    // A missing key still queues an entry, so each part keeps its index in the results.
    loader->addToLoad(loader->TYPE_FLASH, skin.value(QString::fromLatin1(part)).toString());
  }
  loader->startLoad();
  loader->addEventListener(CLoader::LOAD_ALL_COMPLETED, [this](flash::events::Event&) { onLoadAllCompleted(); });
}

void TimeLine::onLoadAllCompleted()
{
  const auto& results = loader->getLoadedData();
  // The track pieces stand in white, the fill and the handle red, where their pictures are missing.
  const quint32 placeholderColours[] = {0xFF0000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFF0000};
  std::vector<std::shared_ptr<flash::display::Bitmap>> bitmaps;
  for (std::size_t i = 0; i < std::size(placeholderColours); ++i) {
    std::shared_ptr<flash::display::Bitmap> bitmap;
    // Parts without a result get placeholders too, so build always receives five bitmaps.
    if (i < results.size()) {
      bitmap = LoadedBitmapOrTrace(QStringLiteral("TimeLine"), results[i]);
    }
    bitmaps.push_back(bitmap ? std::move(bitmap)
                             : PlaceholderBitmap(10, static_cast<int>(timeline_height), placeholderColours[i]));
  }
  build(bitmaps, true);
}

void TimeLine::build(const std::vector<std::shared_ptr<flash::display::Bitmap>>& parts, bool skinned)
{
  if (parts.size() < 5) {
    return;
  }
  bm_d = parts[0];
  bm_l = parts[1];
  bm_c = parts[2];
  bm_r = parts[3];
  bm_f = parts[4];
  const double w = timeline_width;
  const double h = timeline_height;
  mc = std::make_shared<flash::display::MovieClip>();

  bm_l->setX(0);
  bm_l->setHeight(h);
  bm_l->setWidth(10);
  bm_r->setWidth(10);
  mc->addChild(bm_l);
  // The centre starts where the left cap ends and takes what the two 10 px caps leave: 280 px from
  // x = 10 on the default 300 px track.
  bm_c->setX(bm_l->width());
  bm_c->setWidth(w - (bm_l->width() + bm_r->width()));
  bm_c->setHeight(h);
  mc->addChild(bm_c);
  bm_r->setX(w - bm_r->width());
  bm_r->setHeight(h);
  mc->addChild(bm_r);
  mc->addTypedListener<MouseEvent>(MouseEvent::MOUSE_UP, [this](MouseEvent& event) { onTrackRelease(event); });
  addChild(mc);
  // The fill lies above the track and takes no events of its own: a release on it reaches this control.
  // It seeks as one on the track does, unless it ends a drag of the handle.
  addTypedListener<MouseEvent>(MouseEvent::MOUSE_UP, [this](MouseEvent& event) {
    if (event.target() == this && !mouse_down) {
      onTrackRelease(event);
    }
  });

  bm_f->setX(0);
  bm_f->setWidth(0);
  bm_f->setHeight(h);
  timeline = bm_f;
  addChild(timeline);

  mc_drag = std::make_shared<flash::display::MovieClip>();
  mc_drag->setX(0);
  mc_drag->setY(skinned ? 0 : -1);
  mc_drag->setButtonMode(!skinned);
  // The offset uses the picture's own height, read before it is stretched to h + 2.
  bm_d->setY(-bm_d->height() / 2 + 4);
  bm_d->setHeight(h + 2);
  bm_d->setWidth(skinned ? h : 4);
  mc_drag->addChild(bm_d);
  addChild(mc_drag);

  mc_drag->addTypedListener<MouseEvent>(MouseEvent::MOUSE_DOWN, [this](MouseEvent& event) { onHandlePress(event); });
  mc_drag->addTypedListener<MouseEvent>(MouseEvent::MOUSE_UP, [this](MouseEvent& event) { onHandleRelease(event); });
  addTypedListener<MouseEvent>(MouseEvent::MOUSE_MOVE, [this](MouseEvent& event) { onMove(event); });

  timer = std::make_shared<flash::utils::Timer>(player_.clock(), 50, 0);
  // It ticks only while the user drags the handle: nothing else moves the handle away from the fill.
  timer->addEventListener(flash::events::TimerEvent::TIMER, [this](flash::events::Event&) { onTick(); });

  if (skinned) {
    flash::events::Event loaded(ON_TIMELINE_LOAD);
    dispatchEvent(loaded);
  }
}

double TimeLine::seekSpan() const
{
  // This is how far the handle's left edge may travel with its right edge still on the track: 296
  // for a 300 px track and a 4 px handle.
  return timeline_width - mc_drag->width();
}

double TimeLine::trackX(const MouseEvent& event) const
{
  return mc->globalToLocal(QPointF(event.stageX(), event.stageY())).x();
}

void TimeLine::setFillWidth(double width)
{
  // A fill never reaches left of the track's start.
  timeline->setWidth(std::max(width, 0.0));
}

void TimeLine::setWidth(double w)
{
  timeline_width = w;
  if (bm_c) {
    bm_c->setWidth(w - (bm_l->width() + bm_r->width()));
  }
  if (bm_r) {
    bm_r->setX(w - bm_r->width());
  }
  setPosition();
}

void TimeLine::setPos(double t)
{
  if (!mc_drag || mouse_down || duration == 0) {
    return;
  }
  // Time maps to pixels rounded up, less one: 30 s of 120 s on S = 296 gives ceil(74) − 1 = 73.
  // Time 0 would give −1 and is clamped.
  double px = std::ceil((t / duration) * seekSpan()) - 1;
  if (px < 0) {
    px = 0;
  }
  setFillWidth(px);
  mc_drag->setX(px);
  position = t;
}

void TimeLine::setPosition()
{
  if (!timeline || duration == 0 || seekSpan() <= 0) {
    return;
  }
  // This is the inverse mapping: a 73 px fill on S = 296 and 120 s gives ceil(29.6) − 1 = 29. A
  // drag released past the track's end can exceed the duration and is pulled back to duration − 1.
  position = std::ceil((timeline->width() / seekSpan()) * duration) - 1;
  if (position > duration) {
    position = duration - 1;
  }
}

void TimeLine::onTrackRelease(MouseEvent& event)
{
  if (duration == 0) {
    return;
  }
  const double x = trackX(event);
  // Clicks at or past the end of the span are ignored, since the handle could not sit there.
  if (x >= seekSpan()) {
    return;
  }
  setFillWidth(x);
  mc_drag->setX(x);
  setPosition();
  flash::events::Event changed(ON_TIMELINE_CHANGE);
  dispatchEvent(changed);
}

void TimeLine::onHandlePress(MouseEvent& /*event*/)
{
  // The drag is bounded to a horizontal line at the handle's y, from 0 to S.
  mc_drag->startDrag(false, QRectF(0, mc_drag->y(), seekSpan(), 0));
  mouse_down = true;
  timer->start();
}

void TimeLine::onMove(MouseEvent& event)
{
  if (duration == 0 || !mouse_down) {
    return;
  }
  // Between ticks the fill follows the pointer; each tick puts it back at the handle, which the
  // drag bounds keep within 0 to S.
  setFillWidth(trackX(event));
}

void TimeLine::onTick()
{
  if (bm_d && timeline) {
    setFillWidth(mc_drag->x());
  }
}

void TimeLine::onHandleRelease(MouseEvent& event)
{
  if (!mc_drag) {
    return;
  }
  // Stopping comes before the mouse_down check because every stage release is forwarded here,
  // whether or not a drag is running.
  mc_drag->stopDrag();
  timer->stop();
  if (!mouse_down) {
    return;
  }
  // The drag is over whatever follows: later positions from the owner are shown again.
  mouse_down = false;
  if (duration == 0) {
    return;
  }
  const double x = trackX(event);
  if (x < 0) {
    // Released left of the track: the start of the media.
    setFillWidth(0);
    position = 0;
  } else {
    setFillWidth(x);
    setPosition();
  }
  flash::events::Event changed(ON_TIMELINE_CHANGE);
  dispatchEvent(changed);
}

void TimeLine::stageMouseUp(MouseEvent& event)
{
  onHandleRelease(event);
}

}  // namespace classes
