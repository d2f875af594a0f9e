/*
 * Builds the volume widget out of child display objects and keeps its level and mute state.
 * defaultInit draws both speakers and twelve bars at once. loadControl instead creates loaded
 * speaker buttons and queues 24 bar images; onLoadAllCompleted then builds the bars from them and
 * dispatches ON_VOLUME_LOAD. Each bar carries its index as its name, which pickBar turns back into
 * a level when a bar is clicked, or swept while the mouse is held. setVolume and setMute then
 * decide which bars show their lit look.
 */
#include "movie/classes/VolumeControl.h"

#include "movie/classes/LoadedButton.h"
#include "movie/classes/NumberText.h"
#include "movie/classes/SkinPlaceholder.h"
#include "runtime/Trace.h"
#include "runtime/display/Bitmap.h"

#include <cmath>

namespace classes {

using flash::display::Sprite;
using flash::events::MouseEvent;

namespace {

constexpr int kBars = 12;

std::shared_ptr<Sprite> BarRect(const QString& name, double width, double height, quint32 colour)
{
  auto sprite = std::make_shared<Sprite>();
  sprite->setName(name);
  sprite->graphics().beginFill(colour);
  sprite->graphics().drawRect(0, 0, width, height);
  sprite->graphics().endFill();
  return sprite;
}

// Heights grow by 2 per bar: bar 0 is 2 pixels, bar 11 is 24.
double BarHeight(int i)
{
  return 2 * i + 2;
}

}  // namespace

VolumeControl::VolumeControl(flash::Player& player) : player_(player) {}

void VolumeControl::addSpeaker(const std::shared_ptr<flash::display::DisplayObject>& button)
{
  button->addEventListener(MouseEvent::CLICK, [this](flash::events::Event&) { toggleMute(); });
  addChild(button);
}

// Tracks the press only through events on the control itself; stageMouseUp lets an outside
// listener clear it too.
void VolumeControl::listenForPress()
{
  addEventListener(MouseEvent::MOUSE_DOWN, [this](flash::events::Event&) { mouse_down = true; });
  addEventListener(MouseEvent::MOUSE_UP, [this](flash::events::Event&) { mouse_down = false; });
}

void VolumeControl::defaultInit(std::shared_ptr<flash::display::DisplayObject> speaker,
                                std::shared_ptr<flash::display::DisplayObject> mutedSpeaker)
{
  speacer = std::move(speaker);
  speacer->setX(-5);
  speacer->setWidth(20);
  speacer->setHeight(20);
  addSpeaker(speacer);
  speacer_mute = std::move(mutedSpeaker);
  speacer_mute->setX(-5);
  speacer_mute->setWidth(20);
  speacer_mute->setHeight(20);
  // Only one speaker is visible at a time; setMute swaps them.
  speacer_mute->setVisible(false);
  addSpeaker(speacer_mute);

  for (int i = 0; i < kBars; ++i) {
    const QString name = QString::number(i);
    Bar bar;
    bar.mc = std::make_shared<Sprite>();
    bar.mc->setName(name);
    bar.mc->setButtonMode(true);
    bar.sp = BarRect(name, 5, BarHeight(i), backColor);
    bar.bm = BarRect(name, 3, BarHeight(i), activeColor);
    bar.bm1 = BarRect(name, 3, BarHeight(i), inactiveColor);
    bar.bm1->setVisible(false);
    bar.mc->addChild(bar.sp);
    bar.mc->addChild(bar.bm);
    bar.mc->addChild(bar.bm1);
    // Each bar steps 5 pixels to the right and 1 pixel up from the one before.
    bar.mc->setX(17 + 5 * i);
    bar.mc->setY(10 - i);
    bar.sp->addTypedListener<MouseEvent>(MouseEvent::CLICK, [this](MouseEvent& event) { onBarClick(event); });
    bar.mc->addTypedListener<MouseEvent>(MouseEvent::CLICK, [this](MouseEvent& event) { onBarClick(event); });
    bar.mc->addTypedListener<MouseEvent>(MouseEvent::MOUSE_MOVE, [this](MouseEvent& event) { onBarSweep(event); });
    addChild(bar.mc);
    sl.push_back(std::move(bar));
  }
  listenForPress();
}

void VolumeControl::loadControl(const QVariantMap& skin)
{
  backColor = ToUint32(ToNumber(skin.value(QStringLiteral("backcolor")).toString()));
  loader = std::make_shared<CLoader>(player_);
  const QString muteImage = skin.value(QStringLiteral("mute")).toString();
  const QString inactiveMuteImage = skin.value(QStringLiteral("inactive_mute")).toString();
  speacer = std::make_shared<LoadedButton>(player_, muteImage, inactiveMuteImage);
  addSpeaker(speacer);
  // The muted speaker gets the same two images in the opposite order.
  speacer_mute = std::make_shared<LoadedButton>(player_, inactiveMuteImage, muteImage);
  addSpeaker(speacer_mute);
  speacer_mute->setVisible(false);

  // Queues 12 copies of each image. Results 0 to 11 are the lit looks and 12 to 23 the unlit ones,
  // which are the indexes onLoadAllCompleted reads.
  for (const char* image : {"scale", "inactive_scale"}) {
    const QString url = skin.value(QString::fromLatin1(image)).toString();
    for (int i = 0; i < kBars; ++i) {
      loader->addToLoad(loader->TYPE_FLASH, url);
    }
  }
  loader->startLoad();
  loader->addEventListener(CLoader::LOAD_ALL_COMPLETED, [this](flash::events::Event&) { onLoadAllCompleted(); });
  listenForPress();
}

void VolumeControl::onLoadAllCompleted()
{
  const auto& results = loader->getLoadedData();
  // A bar whose picture is missing is drawn as a plain bar, lit white and unlit grey, as clear on a dark
  // skin as on a light one; the trace names each missing picture once.
  QStringList traced;
  using Look = std::shared_ptr<flash::display::DisplayObject>;
  const auto pictureOrBar = [&](std::size_t index, int i, quint32 colour) -> Look {
    if (index < results.size()) {
      if (auto bitmap = std::dynamic_pointer_cast<flash::display::Bitmap>(results[index].content())) {
        return bitmap;
      }
      // All twelve bars of one kind share one URL, so without this list a failed image would be
      // traced twelve times.
      if (!traced.contains(results[index].url)) {
        traced << results[index].url;
        TracePlaceholderKept(QStringLiteral("VolumeControl"), results[index]);
      }
    }
    return BarRect(QString::number(i), 3, BarHeight(i), colour);
  };
  for (int i = 0; i < kBars; ++i) {
    auto lit = pictureOrBar(static_cast<std::size_t>(i), i, 0xFFFFFF);
    auto dark = pictureOrBar(static_cast<std::size_t>(kBars + i), i, 0x808080);
    const QString name = QString::number(i);
    Bar bar;
    bar.mc = std::make_shared<Sprite>();
    auto strip = BarRect(name, 5, BarHeight(i), backColor);
    strip->setButtonMode(true);
    // Only the height is forced; a picture keeps its own width.
    lit->setHeight(BarHeight(i));
    dark->setHeight(BarHeight(i));
    dark->setVisible(false);
    bar.bm = lit;
    bar.bm1 = dark;
    bar.mc->addChild(strip);
    bar.mc->addChild(lit);
    bar.mc->addChild(dark);
    bar.mc->setX(17 + 5 * i);
    // y = 10 - 2i with height 2i + 2 puts every bar's bottom at y = 12; for bar 11, -12 + 24 = 12.
    bar.mc->setY(10 - 2 * i);
    bar.mc->addTypedListener<MouseEvent>(MouseEvent::CLICK, [this](MouseEvent& event) { onBarClick(event); });
    bar.mc->addTypedListener<MouseEvent>(MouseEvent::MOUSE_MOVE, [this](MouseEvent& event) { onBarSweep(event); });
    // The container's name is the bar index that pickBar reads; BarRect gives the strip the same
    // name.
    bar.mc->setName(name);
    addChild(bar.mc);
    sl.push_back(std::move(bar));
  }
  flash::events::Event loaded(ON_VOLUME_LOAD);
  dispatchEvent(loaded);
}

void VolumeControl::onBarClick(MouseEvent& event)
{
  if (mute) {
    return;
  }
  pickBar(event);
}

void VolumeControl::onBarSweep(MouseEvent& event)
{
  if (mute || !mouse_down) {
    return;
  }
  flash::trace(QStringLiteral("move!!!!!!!!"));
  pickBar(event);
}

void VolumeControl::pickBar(const MouseEvent& event)
{
  const auto* piece = dynamic_cast<const flash::display::DisplayObject*>(event.target());
  if (piece == nullptr) {
    return;
  }
  // The target's name is taken as the bar index: bar 5 gives (5 + 1) / 12 * 100 = 50, and bar 11
  // gives 100.
  const double i = ToNumber(piece->name());
  const double v = ((i + 1) / count_vol) * 100;
  // Sweeping within one bar yields the same level again, so no change event is sent.
  if (v == curr_vol) {
    return;
  }
  setVolume(v);
  flash::events::Event changed(ON_VOLUME_CHANGE);
  dispatchEvent(changed);
}

void VolumeControl::setVolume(double v)
{
  // Written negated so that NaN, which fails both comparisons, is rejected too.
  if (!(v >= 0 && v <= 100)) {
    return;
  }
  curr_vol = v;
  // The last lit bar is ceil(v / 100 * 12) - 1. A level of 50 lights bars 0 to 5, 51 lights bars 0
  // to 6, and 0 gives -1, lighting none.
  showLevel(static_cast<int>(std::ceil((v / 100) * count_vol) - 1));
}

void VolumeControl::showLevel(int lastLit)
{
  for (std::size_t i = 0; i < sl.size(); ++i) {
    const bool lit = static_cast<int>(i) <= lastLit;
    sl[i].bm->setVisible(lit);
    sl[i].bm1->setVisible(!lit);
  }
}

double VolumeControl::getVolume() const
{
  // Reports ceil(curr_vol) - 1: a level of 100 reads as 99, and 50 as 49.
  return std::ceil(curr_vol) - 1;
}

void VolumeControl::setMute(bool b)
{
  mute = b;
  // The null checks let setMute run before either speaker exists.
  if (speacer_mute) {
    speacer_mute->setVisible(mute);
  }
  if (speacer) {
    speacer->setVisible(!mute);
  }
  // Muting hides the level without changing curr_vol, so unmuting restores the same bars.
  if (mute) {
    showLevel(-1);
  } else {
    setVolume(curr_vol);
  }
}

void VolumeControl::toggleMute()
{
  // The flipped value is passed to setMute, which stores it again and updates the look. Listeners
  // hear ON_VOLUME_MUTE on every toggle.
  mute = !mute;
  setMute(mute);
  flash::events::Event muted(ON_VOLUME_MUTE);
  dispatchEvent(muted);
}

void VolumeControl::stageMouseUp(MouseEvent& /*event*/)
{
  mouse_down = false;
}

}  // namespace classes
