/*
 * Builds and lays out the player's skin in stages. startSkinLoading loads an XML description and a
 * preloader movie. onLoadAllCompleted parses the XML into skins, which every skinNumber, skinFlag
 * and sizeToEntry call reads by entry and attribute. It then creates the buttons, volume control,
 * timeline, time labels and backgrounds, and starts loading the panel movie. Each part that
 * finishes loading on its own calls onNextLoad, which counts down loadedState and calls
 * completeStartup once it is empty. layoutSkin repositions the parts for the stage size and needs
 * every part from onLoadAllCompleted to exist.
 */
#include "movie/classes/VideoPlayer.h"

#include "movie/classes/CLoader.h"
#include "movie/classes/CXMLToArray.h"
#include "movie/classes/LoadedButton.h"
#include "movie/classes/NumberText.h"
#include "movie/classes/TimeLine.h"
#include "movie/classes/VolumeControl.h"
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

// Number of entries put into loadedState. The buttons reach onNextLoad three times and the volume
// control and timeline once each. The panel reaches it twice (inside onLoadPanel and from the
// listener after it), which sums to 7 if each load event fires once.
constexpr int kSkinParts = 7;

}  // namespace

// The attribute is read as text and converted with ToNumber. sizeToEntry checks for a missing
// attribute itself, while the other callers use the result as it comes.
double VideoPlayer::skinNumber(const QString& entry, const QString& attribute) const
{
  return ToNumber(skinEntry(entry).value(attribute).toString());
}

void VideoPlayer::sizeToEntry(DisplayObject& part, const QString& entry) const
{
  // An entry without a size (or with one that is no number) leaves the part at its own size.
  for (const bool horizontal : {true, false}) {
    const QString attribute = horizontal ? QStringLiteral("width") : QStringLiteral("height");
    const double size = skinNumber(entry, attribute);
    if (!skinEntry(entry).contains(attribute) || !std::isfinite(size)) {
      continue;
    }
    if (horizontal) {
      part.setWidth(size);
    } else {
      part.setHeight(size);
    }
  }
}

bool VideoPlayer::skinFlag(const QString& entry, const QString& attribute) const
{
  // Any text other than exactly "false", including a missing attribute, counts as true, so "False"
  // or "0" still shows the part.
  return skinEntry(entry).value(attribute).toString() != QStringLiteral("false");
}

void VideoPlayer::errorPlayer(int code)
{
  static const char* const messages[] = {"XML read error", "XML load error", "Panel not load", "Preloader not load"};
  // Codes 0 to 2 (XML read, XML load, panel) mark the skin as failed. Code 3, the preloader, is
  // only reported, since startup goes on with an empty placeholder.
  if (code >= 0 && code <= 2) {
    skinFailed_ = true;
  }
  // The code indexes messages, so only 0 to 3 reach the host; any other code is dropped without a
  // report.
  if (code >= 0 && code < 4) {
    callHost(QStringLiteral("onErorPalyer"), {code, QString::fromLatin1(messages[code])});
  }
}

void VideoPlayer::startSkinLoading()
{
  xml_encode = std::make_shared<CXMLToArray>();
  loader = std::make_shared<CLoader>(player_);
  loader->addEventListener(CLoader::LOAD_ALL_COMPLETED, [this](Event&) { onLoadAllCompleted(); });
  // The order of the two loads is relied on: onLoadAllCompleted reads result 0 as the XML text and
  // result 1 as the preloader movie. The XML is fetched as a POST with no variables.
  loader->addToLoad(loader->TYPE_PHP, xml_path,
                    QVariantMap{{QStringLiteral("method"), QStringLiteral("POST")}, {QStringLiteral("vars"), QVariantMap()}});
  loader->addToLoad(loader->TYPE_FLASH, pl_path);
  loader->startLoad();
}

void VideoPlayer::onLoadAllCompleted()
{
  const std::vector<LoadResult> results = loader->getLoadedData();
  // Without the XML nothing else can be built, so startup stops here and loadedState stays empty.
  if (results.empty() || !results[0].is_loaded) {
    errorPlayer(1);
    return;
  }
  skins = xml_encode->getArrayFromXml(results[0].text());
  if (!xml_encode->isGoodParse()) {
    errorPlayer(0);
    return;
  }
  // Filled before any part that reports to onNextLoad exists, so no early report finds the count
  // empty and gets ignored.
  for (int i = 0; i < kSkinParts; ++i) {
    loadedState.append(i);
  }
  const double W = stageRef().stageWidth();
  const double H = stageRef().stageHeight();

  const LoadResult* preloaderResult = results.size() > 1 ? &results[1] : nullptr;
  if (preloaderResult != nullptr && preloaderResult->is_loaded && preloaderResult->content()) {
    preloader = preloaderResult->content();
    sizeToEntry(*preloader, QStringLiteral("preloader"));
    preloader->setVisible(skinFlag(QStringLiteral("preloader"), QStringLiteral("visible")));
    // Centred on the stage above the bottom 70-pixel strip: for H = 480 and a height of 100, y =
    // (480 - 100 - 70) / 2 = 155.
    preloader->setX((W - skinNumber(QStringLiteral("preloader"), QStringLiteral("width"))) / 2);
    preloader->setY((H - skinNumber(QStringLiteral("preloader"), QStringLiteral("height")) - 70) / 2);
    addChild(preloader);
  } else {
    // The placeholder is never added as a child. It keeps preloader non-null for the code below,
    // which tests its parent to know whether the preloader was shown.
    preloader = std::make_shared<flash::display::Sprite>();
    errorPlayer(3);
  }

  const auto makeButton = [this](const QString& entry) {
    auto button = std::make_shared<LoadedButton>(player_, skinEntry(entry).value(QStringLiteral("over")).toString(),
                                                 skinEntry(entry).value(QStringLiteral("out")).toString());
    // Sized now with the placeholder, and again by the listener below once the pictures arrive.
    // That listener captures a raw pointer, so the button's own listener list holds no reference
    // to the button.
    sizeToEntry(*button, entry);
    button->setVisible(skinFlag(entry, QStringLiteral("visible")));
    // The loaded pictures replace the placeholder: they too end at the entry's size.
    button->addEventListener(LoadedButton::ON_BUTTON_LOAD,
                             [this, entry, part = button.get()](Event&) { sizeToEntry(*part, entry); });
    button->addEventListener(LoadedButton::ON_BUTTON_LOAD, [this](Event&) { onNextLoad(); });
    return button;
  };
  playBtn = makeButton(QStringLiteral("playBtn"));
  // The play button is centred by its own width after sizing: for W = 640 and a width of 40, x =
  // 300. Its bottom sits 10 pixels above the stage bottom.
  playBtn->setX((W - playBtn->width()) / 2);
  playBtn->setY(H - playBtn->height() - 10);
  playBtn->addEventListener(MouseEvent::CLICK, [this](Event&) { onPlayBtnClick(); });
  addChild(playBtn);

  pauseBtn = makeButton(QStringLiteral("pauseBtn"));
  // Same place as the play button, but computed from the entry's width and height rather than the
  // button's measured size.
  pauseBtn->setX((W - skinNumber(QStringLiteral("pauseBtn"), QStringLiteral("width"))) / 2);
  pauseBtn->setY(H - skinNumber(QStringLiteral("pauseBtn"), QStringLiteral("height")) - 10);
  pauseBtn->addEventListener(MouseEvent::CLICK, [this](Event&) { onPauseBtnClick(); });
  addChild(pauseBtn);

  fullscreenBtn = makeButton(QStringLiteral("fullscreenBtn"));
  // For W = 640 the fullscreen button starts at x ≈ 533.3. Its y is the stage height minus its
  // entry height, plus 10.
  fullscreenBtn->setX(W * 5 / 6);
  fullscreenBtn->setY(H - skinNumber(QStringLiteral("fullscreenBtn"), QStringLiteral("height")) + 10);
  fullscreenBtn->addEventListener(MouseEvent::CLICK, [this](Event&) { onClickFullScreen(); });
  addChild(fullscreenBtn);

  const QVariantMap volumeEntry = skinEntry(QStringLiteral("volume"));
  volume = std::make_shared<VolumeControl>(player_);
  QVariantMap volumeSkin;
  // Only these five attributes are passed on; an absent one goes in as an invalid QVariant.
  for (const char* name : {"mute", "inactive_mute", "scale", "inactive_scale", "backcolor"}) {
    volumeSkin.insert(QString::fromLatin1(name), volumeEntry.value(QString::fromLatin1(name)));
  }
  volume->addEventListener(VolumeControl::ON_VOLUME_LOAD, [this](Event&) { onNextLoad(); });
  volume->addEventListener(VolumeControl::ON_VOLUME_CHANGE, [this](Event&) { onVolumeChange(); });
  volume->addEventListener(VolumeControl::ON_VOLUME_MUTE, [this](Event&) { onVolumeMute(); });
  volume->loadControl(volumeSkin);
  volume->setX(skinNumber(QStringLiteral("volume"), QStringLiteral("x")));
  volume->setY(H - skinNumber(QStringLiteral("volume"), QStringLiteral("height")) + 10);
  sizeToEntry(*volume, QStringLiteral("volume"));
  // The bars and the speaker pictures arrive later and change the control's own size.
  const auto resizeVolume = [this](Event&) { sizeToEntry(*volume, QStringLiteral("volume")); };
  volume->addEventListener(VolumeControl::ON_VOLUME_LOAD, resizeVolume);
  volume->speacer->addEventListener(LoadedButton::ON_BUTTON_LOAD, resizeVolume);
  volume->speacer_mute->addEventListener(LoadedButton::ON_BUTTON_LOAD, resizeVolume);
  volume->setVisible(skinFlag(QStringLiteral("volume"), QStringLiteral("visible")));
  addChild(volume);

  const QVariantMap timelineEntry = skinEntry(QStringLiteral("timeline"));
  timeline = std::make_shared<TimeLine>(player_);
  QVariantMap timelineSkin;
  for (const char* name : {"drag", "tl_l", "tl_c", "tl_r", "tl_f"}) {
    timelineSkin.insert(QString::fromLatin1(name), timelineEntry.value(QString::fromLatin1(name)));
  }
  timeline->addEventListener(TimeLine::ON_TIMELINE_LOAD, [this](Event&) { onNextLoad(); });
  timeline->addEventListener(TimeLine::ON_TIMELINE_CHANGE, [this](Event&) { onChangeTimeline(); });
  timeline->loadControl(timelineSkin);
  timeline->setX(skinNumber(QStringLiteral("timeline"), QStringLiteral("x")));
  // The timeline sits 5 pixels below the top of the time labels, which are at H - 65.
  timeline->setY(H - 60);
  timeline->setVisible(skinFlag(QStringLiteral("timeline"), QStringLiteral("visible")));
  addChild(timeline);

  auto panelLoader = std::make_shared<CLoader>(player_);
  panelLoader->addToLoad(panelLoader->TYPE_FLASH, skinEntry(QStringLiteral("panel")).value(QStringLiteral("src")).toString());
  panelLoader->addEventListener(CLoader::LOAD_ALL_COMPLETED, [this](Event&) { onLoadPanel(); });
  panelLoader->addEventListener(CLoader::LOAD_ALL_COMPLETED, [this](Event&) { onNextLoad(); });
  // onLoadPanel reads results through the member loader, so it must point at the panel loader
  // before that load can end. The XML results were already copied into results above.
  loader = panelLoader;
  panelLoader->startLoad();

  // Colour and size go through ToNumber, then ToUint32. The right-aligned format lets the
  // full-time text end at the stage's right edge.
  const auto labelFormat = [this](const QString& entry, bool alignRight) {
    flash::text::TextFormat format;
    format.font = skinEntry(entry).value(QStringLiteral("font")).toString();
    format.color = ToUint32(skinNumber(entry, QStringLiteral("color")));
    format.size = ToUint32(skinNumber(entry, QStringLiteral("size")));
    if (alignRight) {
      format.align = QStringLiteral("right");
    }
    return format;
  };
  timeCurrformat = labelFormat(QStringLiteral("timeCurr"), false);
  timeCurr = MakeTimeLabel(timeCurrformat, skinNumber(QStringLiteral("timeCurr"), QStringLiteral("width")),
                           skinNumber(QStringLiteral("timeCurr"), QStringLiteral("height")), ZeroClockText(SkinKind::Xml));
  timeCurr->setX(1);
  timeCurr->setY(H - 65);
  addChild(timeCurr);
  timeFullformat = labelFormat(QStringLiteral("timeFull"), true);
  timeFull = MakeTimeLabel(timeFullformat, skinNumber(QStringLiteral("timeFull"), QStringLiteral("width")),
                           skinNumber(QStringLiteral("timeFull"), QStringLiteral("height")), ZeroClockText(SkinKind::Xml));
  // x = W minus the label width puts the right-aligned label flush with the stage's right edge.
  timeFull->setX(W - skinNumber(QStringLiteral("timeFull"), QStringLiteral("width")));
  timeFull->setY(H - 65);
  addChild(timeFull);

  back->graphics().beginFill(ToUint32(skinNumber(QStringLiteral("stage"), QStringLiteral("backcolor"))));
  // Drawn at a base size and then stretched by setWidth and setHeight to the stage, e.g. to 640 by
  // 480.
  back->graphics().drawRect(0, 0, 408, 380);
  back->graphics().endFill();
  // Below the parts built so far, above what the movie's frame holds.
  const int bottom = getChildIndex(preloader->parent() == this ? preloader.get() : playBtn.get());
  addChildAt(back, bottom);
  back->setWidth(W);
  back->setHeight(H);
  backScreen->setX(2);
  backScreen->setY(2);
  backScreen->graphics().beginFill(ToUint32(skinNumber(QStringLiteral("stage"), QStringLiteral("screencolor"))));
  // The screen is inset 2 pixels at the sides and top and leaves the bottom 70 pixels free: for
  // 640 by 480 it becomes 636 by 406 at (2, 2).
  backScreen->graphics().drawRoundRect(0, 0, 404, 304, 10, 10);
  backScreen->graphics().endFill();
  backScreen->setWidth(W - 4);
  backScreen->setHeight(H - 74);
  addChildAt(backScreen, bottom + 1);

  std::vector<std::shared_ptr<DisplayObject>> order{back, backScreen};
  if (preloader->parent() == this) {
    order.push_back(preloader);
  }
  for (const auto& part : {playBtn, pauseBtn, fullscreenBtn, std::shared_ptr<DisplayObject>(volume),
                           std::shared_ptr<DisplayObject>(timeline), std::shared_ptr<DisplayObject>(timeCurr),
                           std::shared_ptr<DisplayObject>(timeFull)}) {
    order.push_back(part);
  }
  // addChildAt shifted the other parts up. This pass pins the exact stacking from the bottom
  // upward, so each later part in the list draws over the earlier ones.
  for (int index = 0; index < static_cast<int>(order.size()); ++index) {
    setChildIndex(order[index].get(), bottom + index);
  }
  // The timeline fills the width left by the two labels, less 5 pixels: for W = 640 and label
  // widths of 50 each, 535.
  timeline->setWidth(W - skinNumber(QStringLiteral("timeFull"), QStringLiteral("width")) -
                     skinNumber(QStringLiteral("timeCurr"), QStringLiteral("width")) - 5);
}

void VideoPlayer::onLoadPanel()
{
  const std::vector<LoadResult> results = loader->getLoadedData();
  if (results.empty() || !results[0].is_loaded || !results[0].content()) {
    // Reported to the host, and counted as ended like every other part: the movie starts without it.
    errorPlayer(2);
    onNextLoad();
    return;
  }
  panel = results[0].content();
  panel->setX(skinNumber(QStringLiteral("panel"), QStringLiteral("x")));
  panel->setY(skinNumber(QStringLiteral("panel"), QStringLiteral("y")));
  panel->setWidth(stageRef().stageWidth());
  // Fixed to the 70-pixel strip that the screen leaves free.
  panel->setHeight(70);
  panel->setVisible(skinFlag(QStringLiteral("panel"), QStringLiteral("visible")));
  // Placed just above the screen, so it stays under the preloader, buttons, volume, timeline and
  // labels.
  addChildAt(panel, getChildIndex(backScreen.get()) + 1);
  onNextLoad();
}

void VideoPlayer::onNextLoad()
{
  // Reports after startup has completed, or after the XML failed, find the list empty and do
  // nothing.
  if (loadedState.isEmpty()) {
    return;
  }
  // Only the count matters; the stored numbers are never read.
  loadedState.removeLast();
  if (loadedState.isEmpty()) {
    completeStartup();
  }
}

// Re-runs the placement from onLoadAllCompleted for the current stage size. It dereferences every
// part, so it may run only after that method got past its XML checks.
void VideoPlayer::layoutSkin()
{
  const double W = stageRef().stageWidth();
  const double H = stageRef().stageHeight();
  // Until the panel has loaded, the panel and the screen keep their sizes.
  if (panel) {
    panel->setWidth(W);
    // The panel moves to the bottom strip here, whatever y the skin gave it in onLoadPanel.
    panel->setY(H - 70);
    backScreen->setWidth(W - 4);
    // The screen height follows the panel's current height, plus 4 pixels of margin.
    backScreen->setHeight(H - panel->height() - 4);
  }
  back->setWidth(W);
  back->setHeight(H);
  playBtn->setX((W - skinNumber(QStringLiteral("playBtn"), QStringLiteral("width"))) / 2);
  playBtn->setY(H - skinNumber(QStringLiteral("playBtn"), QStringLiteral("height")) - 10);
  pauseBtn->setX((W - skinNumber(QStringLiteral("pauseBtn"), QStringLiteral("width"))) / 2);
  pauseBtn->setY(H - skinNumber(QStringLiteral("pauseBtn"), QStringLiteral("height")) - 10);
  volume->setY(H - skinNumber(QStringLiteral("volume"), QStringLiteral("height")) + 10);
  fullscreenBtn->setX(W * 5 / 6);
  fullscreenBtn->setY(H - skinNumber(QStringLiteral("fullscreenBtn"), QStringLiteral("height")) + 10);
  timeCurr->setY(H - 65);
  timeFull->setX(W - skinNumber(QStringLiteral("timeFull"), QStringLiteral("width")));
  timeFull->setY(H - 65);
  timeline->setY(H - 60);
  timeline->setWidth(W - skinNumber(QStringLiteral("timeFull"), QStringLiteral("width")) -
                     skinNumber(QStringLiteral("timeCurr"), QStringLiteral("width")) - 5);
}

}  // namespace classes
