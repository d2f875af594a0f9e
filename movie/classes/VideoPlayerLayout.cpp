/*
 * Builds and places the default controls, fits the picture to the stage, and hides or restores the
 * controls for full screen or at the host's request. initDefault creates the parts in their
 * stacking order and then hands over to completeStartup. Resizes go through onResizeStage, which
 * lays out the default skin or the XML skin, refits the picture and redraws the position and
 * buttons. Hiding saves the parts' visibility and the screen's geometry in normalState and makes
 * the picture fill the stage; showing restores them and then lays everything out again.
 * setControlState lets the host change a part by name and writes the change into the skin entry,
 * so later layout and button updates follow it.
 */
#include "movie/classes/VideoPlayer.h"

#include "movie/classes/TimeLine.h"
#include "movie/classes/VideoInfo.h"
#include "movie/classes/VolumeControl.h"
#include "movie/library/FullBtn.h"
#include "movie/library/MyLoader.h"
#include "movie/library/MyPanel.h"
#include "movie/library/PauseBtn.h"
#include "movie/library/PlayBtn.h"
#include "movie/library/SeekBarBitmaps.h"
#include "movie/library/SpeakerKey.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Stage.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/media/Video.h"
#include "runtime/text/TextField.h"

#include <cmath>

namespace classes {

using flash::display::DisplayObject;
using flash::events::Event;
using flash::events::MouseEvent;

namespace {

flash::text::TextFormat LabelFormat(bool alignRight)
{
  // The time labels' text: Arial, bold, black, 12 point; the length label is aligned to the right.
  flash::text::TextFormat format;
  format.font = QStringLiteral("Arial");
  format.bold = true;
  format.color = 0x000000;
  format.size = 12;
  if (alignRight) {
    format.align = QStringLiteral("right");
  }
  return format;
}

bool IsUsableSize(double value)
{
  // Metadata without a width or height converts to 0, which is rejected here together with NaN and
  // infinities.
  return std::isfinite(value) && value != 0;
}

}  // namespace

void VideoPlayer::initDefault()
{
  const double W = stageRef().stageWidth();
  const double H = stageRef().stageHeight();

  playBtn = std::make_shared<PlayBtn>();
  playBtn->addEventListener(MouseEvent::CLICK, [this](Event&) { onPlayBtnClick(); });
  addChild(playBtn);

  pauseBtn = std::make_shared<PauseBtn>();
  pauseBtn->addEventListener(MouseEvent::CLICK, [this](Event&) { onPauseBtnClick(); });
  pauseBtn->setVisible(false);
  addChild(pauseBtn);

  fullscreenBtn = std::make_shared<FullBtn>();
  fullscreenBtn->addEventListener(MouseEvent::CLICK, [this](Event&) { onClickFullScreen(); });
  addChild(fullscreenBtn);

  timeCurrformat = LabelFormat(false);
  timeCurr = MakeTimeLabel(timeCurrformat, 40, 20, ZeroClockText(SkinKind::Default));
  addChild(timeCurr);

  timeFullformat = LabelFormat(true);
  timeFull = MakeTimeLabel(timeFullformat, 40, 20, ZeroClockText(SkinKind::Default));
  addChild(timeFull);

  timeline = std::make_shared<TimeLine>(player_);
  // The timeline is given a drag knob, three track pieces and a fill, in this order.
  timeline->defaultInit({std::make_shared<flash::display::Bitmap>(std::make_shared<CSlDrag>()),
                         std::make_shared<flash::display::Bitmap>(std::make_shared<SlPart>()),
                         std::make_shared<flash::display::Bitmap>(std::make_shared<SlPart>()),
                         std::make_shared<flash::display::Bitmap>(std::make_shared<SlPart>()),
                         std::make_shared<flash::display::Bitmap>(std::make_shared<CSlFill>())});
  timeline->addEventListener(TimeLine::ON_TIMELINE_CHANGE, [this](Event&) { onChangeTimeline(); });
  addChild(timeline);

  volume = std::make_shared<VolumeControl>(player_);
  volume->setScaleX(0.6);
  // The volume control is drawn at 60 percent of its size.
  volume->setScaleY(0.6);
  volume->defaultInit(std::make_shared<Speacer>(), std::make_shared<SpeacerMute>());
  volume->addEventListener(VolumeControl::ON_VOLUME_CHANGE, [this](Event&) { onVolumeChange(); });
  volume->addEventListener(VolumeControl::ON_VOLUME_MUTE, [this](Event&) { onVolumeMute(); });
  addChild(volume);

  back->graphics().beginFill(0x000000);
  back->graphics().drawRect(0, 0, 408, 380);
  back->graphics().endFill();
  // Below the parts built so far, above what the movie's frame holds.
  addChildAt(back, getChildIndex(playBtn.get()));

  backScreen->setX(2);
  backScreen->setY(2);
  backScreen->graphics().beginFill(0x000000);
  backScreen->graphics().drawRoundRect(0, 0, 404, 304, 10, 10);
  backScreen->graphics().endFill();
  // The 404 by 304 rounded rectangle is scaled to the stage: on a 408 by 380 stage it becomes 404
  // by 306, leaving room for the control bar below.
  backScreen->setWidth(W - 4);
  backScreen->setHeight(H - 74);
  addChildAt(backScreen, getChildIndex(back.get()) + 1);

  panel = std::make_shared<MyPanel>();
  // The panel sits above the screen background but below the buttons, labels and bars.
  addChildAt(panel, getChildIndex(backScreen.get()) + 1);

  // The preloader is not added here; connectStream places it just above the picture.
  preloader = std::make_shared<MyLoader>();
  // Laid out before start-up completes, because completeStartup may open a video and hide the
  // controls.
  layoutDefault();
  completeStartup();
}

void VideoPlayer::layoutDefault()
{
  const double W = stageRef().stageWidth();
  const double H = stageRef().stageHeight();
  // Each control is placed against the bottom edge, offset by the play button's height.
  const double buttonHeight = playBtn->height();
  playBtn->setY(H - buttonHeight + 1.5);
  pauseBtn->setY(H - pauseBtn->height() + 1.5);
  fullscreenBtn->setX(W - fullscreenBtn->width() - 50);
  fullscreenBtn->setY(H - fullscreenBtn->height() + 1.5);
  timeCurr->setX(playBtn->width() + 2);
  timeCurr->setY(H - buttonHeight);
  timeFull->setX(fullscreenBtn->x() - fullscreenBtn->width() - 20);
  timeFull->setY(H - buttonHeight);
  timeline->setX(timeCurr->x() + 36);
  timeline->setY(H - buttonHeight + 6);
  // The seek bar spans the space between the two labels: with timeCurr at 30 and timeFull at 300,
  // it starts at 66 and is 234 wide.
  timeline->setWidth(timeFull->x() - timeline->x());
  volume->setX(W - 47);
  volume->setY(H - buttonHeight + 3);
  back->setWidth(W);
  back->setHeight(H);
  panel->setX(0);
  panel->setY(H - panel->height());
  panel->setWidth(W);
  preloader->setX(W / 2);
  // The preloader's origin sits at the centre of the stage.
  preloader->setY(H / 2);
}

void VideoPlayer::onResizeStage()
{
  // Before start-up completes, the controls are not fully built and nothing is laid out.
  if (!is_loadded) {
    return;
  }
  if (skinKind() == SkinKind::Default) {
    layoutDefault();
  } else {
    layoutSkin();
  }
  if (video) {
    // fitPicture also undoes the geometry restored by _showAllControl, since the stage may have
    // changed meanwhile.
    fitPicture();
  }
  showStreamState();
}

void VideoPlayer::showStreamState()
{
  // The fill and the clock are placed at the width they had when the position last moved; a paused
  // stream's position does not move again by itself.
  if (stream) {
    onTimelineTimer();
  }
  // In full screen the play state left the buttons as they were.
  if (is_showControl && stageRef().displayState() != flash::display::StageDisplayState::FULL_SCREEN) {
    setButtonShown(playBtn, QStringLiteral("playBtn"), !isVideoPlay);
    setButtonShown(pauseBtn, QStringLiteral("pauseBtn"), isVideoPlay);
  }
}

void VideoPlayer::fitPicture()
{
  if (!video) {
    return;
  }
  const double W = stageRef().stageWidth();
  // The area left for the picture depends on the mode: the whole stage when the controls are
  // hidden, and otherwise the stage less 8 across and 78 (XML skin) or 28 (default) down; a 408 by
  // 380 default stage gives 400 by 352.
  const double H = stageRef().stageHeight();
  const QVariantMap metadata = videoinfo ? videoinfo->getMetaData() : QVariantMap();
  const double pictureWidth = metadata.value(QStringLiteral("width")).toDouble();
  const double pictureHeight = metadata.value(QStringLiteral("height")).toDouble();
  if (!is_showControl) {
    resizeVideo(W, H, pictureWidth, pictureHeight, false);
  } else if (skinKind() == SkinKind::Xml) {
    resizeVideo(W - 8, H - 78, pictureWidth, pictureHeight);
  } else {
    resizeVideo(W - 8, H - 28, pictureWidth, pictureHeight);
  }
}

void VideoPlayer::resizeVideo(double areaWidth, double areaHeight, double pictureWidth, double pictureHeight,
                              bool inset)
{
  if (!video) {
    return;
  }
  // Without a usable picture size, the picture is assumed to have the area's proportions and fills
  // it.
  if (!IsUsableSize(pictureWidth) || !IsUsableSize(pictureHeight)) {
    pictureWidth = areaWidth;
    pictureHeight = areaHeight;
  }
  // The picture is first fitted to the area's height and narrowed to its width if it comes out too
  // wide: a 640 by 360 picture in a 400 by 352 area gives 625.8 wide, so it becomes 400 by 225.
  double h = areaHeight;
  double w = pictureWidth * areaHeight / pictureHeight;
  if (w > areaWidth) {
    w = areaWidth;
    h = pictureHeight * areaWidth / pictureWidth;
  }
  video->setWidth(w);
  video->setHeight(h);
  const double offset = inset ? 4 : 0;
  // Centred in the area: in the example above, x is 0 + 4 and y is (352 - 225) / 2 + 4 = 67.5.
  mcScreen->setX((areaWidth - w) / 2 + offset);
  mcScreen->setY((areaHeight - h) / 2 + offset);
}

std::shared_ptr<flash::text::TextField> VideoPlayer::MakeTimeLabel(const flash::text::TextFormat& format, double width,
                                                                  double height, const QString& text)
{
  auto label = std::make_shared<flash::text::TextField>();
  label->setSelectable(false);
  label->setWidth(width);
  label->setHeight(height);
  // The default format is set before the text so that the text takes it, and setTextFormat applies
  // it again to the text already present.
  label->setDefaultTextFormat(format);
  label->setText(text);
  label->setTextFormat(format);
  return label;
}

std::vector<std::pair<QString, std::shared_ptr<DisplayObject>>> VideoPlayer::partsSavedWhileHidden() const
{
  // The play and pause buttons are not saved: they are restored from the play state instead.
  return {{QStringLiteral("panel"), panel},       {QStringLiteral("full"), fullscreenBtn},
          {QStringLiteral("volume"), volume},     {QStringLiteral("timeline"), timeline},
          {QStringLiteral("timeCurr"), timeCurr}, {QStringLiteral("timeFull"), timeFull},
          {QStringLiteral("back"), back}};
}

void VideoPlayer::hideAllControl()
{
  if (skinLoading()) {
    // The controls do not exist yet: start-up hides them once they do.
    _hide_control = true;
    return;
  }
  stageRef().setScaleMode(flash::display::StageScaleMode::NO_SCALE);
  stageRef().setAlign(flash::display::StageAlign::TOP_LEFT);
  _hideAllControl(stageRef().stageWidth(), stageRef().stageHeight());
  // The flag is cleared only after _hideAllControl, which does nothing once it is false; a second
  // hide therefore keeps the state saved by the first.
  is_showControl = false;
}

void VideoPlayer::_hideAllControl(double width, double height)
{
  if (!is_showControl) {
    return;
  }
  for (const auto& [key, part] : partsSavedWhileHidden()) {
    normalState.insert(key, part ? part->visible() : false);
  }
  // The screen background's geometry is saved so it can be restored when the controls come back.
  normalState.insert(QStringLiteral("backScreenWidth"), backScreen->width());
  normalState.insert(QStringLiteral("backScreenHeight"), backScreen->height());
  normalState.insert(QStringLiteral("backScreenX"), backScreen->x());
  normalState.insert(QStringLiteral("backScreenY"), backScreen->y());
  // The picture's geometry is saved only when a video exists.
  if (video) {
    normalState.insert(QStringLiteral("backVideoWidth"), video->width());
    normalState.insert(QStringLiteral("backVideoHeight"), video->height());
    normalState.insert(QStringLiteral("backVideoX"), mcScreen->x());
    normalState.insert(QStringLiteral("backVideoY"), mcScreen->y());
  }
  backScreen->setWidth(width);
  backScreen->setHeight(height);
  backScreen->setX(0);
  backScreen->setY(0);
  for (const auto& part : {playBtn, pauseBtn, panel, fullscreenBtn, std::shared_ptr<DisplayObject>(volume),
                           std::shared_ptr<DisplayObject>(timeline), std::shared_ptr<DisplayObject>(timeCurr),
                           std::shared_ptr<DisplayObject>(timeFull), std::shared_ptr<DisplayObject>(back)}) {
    if (part) {
      part->setVisible(false);
    }
  }
  if (video) {
    const QVariantMap metadata = videoinfo ? videoinfo->getMetaData() : QVariantMap();
    // With the controls gone, the picture fills the whole stage without the four-pixel inset.
    resizeVideo(width, height, metadata.value(QStringLiteral("width")).toDouble(),
                metadata.value(QStringLiteral("height")).toDouble(), false);
  }
}

void VideoPlayer::showAllControl()
{
  if (skinLoading()) {
    _hide_control = false;
    return;
  }
  stageRef().setScaleMode(flash::display::StageScaleMode::NO_SCALE);
  stageRef().setAlign(flash::display::StageAlign::TOP_LEFT);
  // _showAllControl runs while is_showControl is still false, because it does nothing once the
  // flag is true; the layout that follows then fits everything to the current stage.
  _showAllControl();
  is_showControl = true;
  onResizeStage();
}

void VideoPlayer::_showAllControl()
{
  if (is_showControl) {
    return;
  }
  setButtonShown(playBtn, QStringLiteral("playBtn"), !isVideoPlay);
  setButtonShown(pauseBtn, QStringLiteral("pauseBtn"), isVideoPlay);
  for (const auto& [key, part] : partsSavedWhileHidden()) {
    if (part) {
      part->setVisible(normalState.value(key).toBool());
    }
  }
  backScreen->setWidth(normalState.value(QStringLiteral("backScreenWidth")).toDouble());
  backScreen->setHeight(normalState.value(QStringLiteral("backScreenHeight")).toDouble());
  backScreen->setX(normalState.value(QStringLiteral("backScreenX")).toDouble());
  backScreen->setY(normalState.value(QStringLiteral("backScreenY")).toDouble());
  // The picture's geometry is restored only when a hide has saved it.
  if (video && normalState.contains(QStringLiteral("backVideoWidth"))) {
    video->setWidth(normalState.value(QStringLiteral("backVideoWidth")).toDouble());
    video->setHeight(normalState.value(QStringLiteral("backVideoHeight")).toDouble());
    mcScreen->setX(normalState.value(QStringLiteral("backVideoX")).toDouble());
    mcScreen->setY(normalState.value(QStringLiteral("backVideoY")).toDouble());
  }
}

void VideoPlayer::onClickFullScreen()
{
  if (!loadedState.isEmpty() || skinLoading()) {
    return;
  }
  const bool full = stageRef().displayState() == flash::display::StageDisplayState::FULL_SCREEN;
  // The state is only requested here; the stage's FULL_SCREEN event then reaches onFullScreen,
  // which hides or shows the controls.
  stageRef().setDisplayState(full ? flash::display::StageDisplayState::NORMAL
                                  : flash::display::StageDisplayState::FULL_SCREEN);
}

void VideoPlayer::setFullScreen(const QString& mode)
{
  if (!loadedState.isEmpty() || skinLoading()) {
    return;
  }
  // "full" requests full screen and any other mode requests the normal display.
  stageRef().setDisplayState(mode == QStringLiteral("full") ? flash::display::StageDisplayState::FULL_SCREEN
                                                            : flash::display::StageDisplayState::NORMAL);
}

void VideoPlayer::onFullScreen(bool fullScreen)
{
  if (fullScreen) {
    // The host learns of the change before the controls are hidden or shown.
    callHost(QStringLiteral("onFullScreen"), {true});
    hideAllControl();
  } else {
    callHost(QStringLiteral("onFullScreen"), {false});
    showAllControl();
  }
}

std::shared_ptr<DisplayObject> VideoPlayer::partNamed(const QString& name) const
{
  // The names the host may use; they differ from the keys in normalState, for example
  // "fullscreenBtn" against "full".
  const std::pair<const char*, std::shared_ptr<DisplayObject>> parts[] = {
      {"playBtn", playBtn},   {"pauseBtn", pauseBtn}, {"fullscreenBtn", fullscreenBtn}, {"timeCurr", timeCurr},
      {"timeFull", timeFull}, {"timeline", timeline}, {"volume", volume},               {"panel", panel},
      {"preloader", preloader}, {"back", back},       {"backScreen", backScreen},       {"mcScreen", mcScreen},
      {"video", video},
  };
  for (const auto& [partName, part] : parts) {
    if (name == QLatin1String(partName)) {
      return part;
    }
  }
  // An unknown name gives null, and setControlState then changes no part.
  return nullptr;
}

void VideoPlayer::setControlState(const QString& name, const QVariantMap& properties)
{
  const std::shared_ptr<DisplayObject> part = partNamed(name);
  for (auto property = properties.cbegin(); property != properties.cend(); ++property) {
    const QString& key = property.key();
    const QVariant& value = property.value();
    // Keys other than these eight leave the part unchanged.
    if (part) {
      if (key == QStringLiteral("visible")) {
        part->setVisible(value.toBool());
      } else if (key == QStringLiteral("x")) {
        part->setX(value.toDouble());
      } else if (key == QStringLiteral("y")) {
        part->setY(value.toDouble());
      } else if (key == QStringLiteral("width")) {
        part->setWidth(value.toDouble());
      } else if (key == QStringLiteral("height")) {
        part->setHeight(value.toDouble());
      } else if (key == QStringLiteral("alpha")) {
        part->setAlpha(value.toDouble());
      } else if (key == QStringLiteral("scaleX")) {
        part->setScaleX(value.toDouble());
      } else if (key == QStringLiteral("scaleY")) {
        part->setScaleY(value.toDouble());
      }
    }
    // Every key is copied into the skin entry of the same name, so later updates follow it:
    // setting "visible" to false stores a value that reads as "false", and setButtonShown then
    // keeps that button hidden through changes of the play state.
    if (skins.contains(name)) {
      // value() gives a copy, so the changed entry is written back.
      QVariantMap entry = skins.value(name).toMap();
      entry.insert(key, value);
      skins.insert(name, entry);
    }
  }
}

// Mouse-up is taken from the stage, so a drag on the volume control or the seek bar ends even when
// the button is released outside the control.
void VideoPlayer::stageMouseUp(MouseEvent& event)
{
  if (volume) {
    volume->stageMouseUp(event);
  }
  if (timeline) {
    timeline->stageMouseUp(event);
  }
}

}  // namespace classes
