/*
 * Runs one movie. The constructor builds the stage from the movie file, and start creates the root
 * object from the class registry, places its first frame and adds it to the stage. wakeFrameClock
 * starts the frame clock only while something needs frames; each tick advances the visible clips,
 * then dispatches enterFrame. Callbacks and resource streams hold a weak pointer to alive_ and
 * skip their work once it has expired. shutdown, also run by the destructor, closes the clock, the
 * external interface and the stage handlers, and runs the shutdown hooks once.
 */
#include "runtime/Player.h"

#include "runtime/engine/EnginePool.h"

#include "runtime/Trace.h"
#include "runtime/display/FirstFrame.h"
#include "runtime/display/MovieClip.h"

#include <QDir>
#include <QUrl>
#include <QNetworkAccessManager>

#include <cmath>
#include <exception>

namespace flash {

namespace {

// Depth first, with each object visited before its children, in child order.
template <class Visit>
void ForEachOnStage(display::DisplayObject& object, const Visit& visit)
{
  visit(object);
  if (auto* container = dynamic_cast<display::DisplayObjectContainer*>(&object)) {
    for (const auto& child : container->children()) {
      ForEachOnStage(*child, visit);
    }
  }
}

bool IsRelative(const QString& path)
{
  // For example, "clips/a.flv" passes, while "/tmp/a.flv" and anything with a URL scheme do not.
  return !path.isEmpty() && QDir::isRelativePath(path) && QUrl(path).scheme().isEmpty();
}

}  // namespace

Player::Player(swf::MovieFile movie, QMap<QString, QString> parameters, std::shared_ptr<utils::Clock> clock, Host host)
    : movie_(std::move(movie)), parameters_(std::move(parameters)), clock_(std::move(clock)), host_(std::move(host)),
      externalInterface_(host_.call), stage_(std::make_shared<display::Stage>(movie_.stageSize(), this))
{
  // A frame rate of zero or less falls back to 12 frames per second.
  stage_->setFrameRate(movie_.frameRate > 0 ? movie_.frameRate : 12);
}

Player::~Player()
{
  shutdown();
}

// Returns empty text on success, otherwise the reason; an exception from the root's construction
// is reported with its message.
QString Player::start(const MovieClassRegistry& classes)
{
  const QString rootClass = movie_.rootClass();
  if (rootClass.isEmpty()) {
    return QStringLiteral("the movie file names no root class");
  }
  if (!classes.contains(rootClass)) {
    return QStringLiteral("the movie's root class \"%1\" is not known to this runtime").arg(rootClass);
  }
  try {
    root_ = classes.create(rootClass, *this);
  } catch (const std::exception& error) {
    return QStringLiteral("the movie's root class \"%1\" failed to start: %2").arg(rootClass, QString::fromUtf8(error.what()));
  }
  if (!root_) {
    return QStringLiteral("the movie's root class \"%1\" made no object").arg(rootClass);
  }
  if (auto* container = dynamic_cast<display::DisplayObjectContainer*>(root_.get())) {
    placeFirstFrame(*container);
  }
  // start returns empty text after this guarded call, whatever happens inside it.
  runGuarded(QStringLiteral("the movie's start"), [this] { stage_->addChild(root_); });
  return {};
}

void Player::placeFirstFrame(display::DisplayObjectContainer& root)
{
  if (firstFramePlaced_) {
    return;
  }
  firstFramePlaced_ = true;
  display::PlaceFirstFrame(movie_, root);
}

std::shared_ptr<QIODevice> Player::openExternalResource(const QString& relativePath)
{
  // Null after shutdown, without a host opener, or for a path that is not relative.
  if (shutDown_ || !host_.openResource || !IsRelative(relativePath)) {
    return nullptr;
  }
  QIODevice* stream = host_.openResource(relativePath);
  if (stream == nullptr) {
    return nullptr;
  }
  // A closed stream is opened read-only and a seekable one is rewound to 0; a sequential one is
  // read from where it stands.
  if (!stream->isOpen()) {
    stream->open(QIODevice::ReadOnly);
  } else if (!stream->isSequential()) {
    stream->seek(0);
  }
  const std::weak_ptr<bool> alive = alive_;
  // The host hears of the close only while the player lives; the device is deleted in either case.
  return std::shared_ptr<QIODevice>(stream, [alive, closing = host_.resourceClosing](QIODevice* device) {
    if (!alive.expired() && closing) {
      closing(device);
    }
    delete device;
  });
}

engine::EnginePool& Player::mediaEngines()
{
  if (!host_.mediaEngines) {
    host_.mediaEngines = std::make_shared<engine::EnginePool>();
  }
  return *host_.mediaEngines;
}

QNetworkAccessManager* Player::networkAccess()
{
  // After shutdown no manager is made, and null is returned even if one exists.
  if (!network_ && !shutDown_) {
    network_ = std::make_unique<QNetworkAccessManager>();
  }
  return shutDown_ ? nullptr : network_.get();
}

void Player::wakeFrameClock()
{
  // Counting restarts from now, so an idle spell does not produce a burst of overdue frames.
  if (frameTask_ == 0 && !shutDown_ && needsFrames()) {
    frameOrigin_ = clock_->now();
    framesRun_ = 0;
    scheduleFrame();
  }
}

void Player::scheduleFrame()
{
  const double period = 1000.0 / stage_->frameRate();
  // Due times count from the origin, not from the previous tick, so lateness does not pile up: at
  // 24 fps the third frame is due at origin + llround(3 × 41.667) = 125 ms.
  const qint64 due = frameOrigin_ + std::llround((framesRun_ + 1) * period);
  const std::weak_ptr<bool> alive = alive_;
  frameTask_ = clock_->schedule(due - clock_->now(), [this, alive] {
    if (!alive.expired()) {
      // Cleared first, so the check at the end of frameTick, or a listener calling wakeFrameClock,
      // sees that no frame is pending.
      frameTask_ = 0;
      frameTick();
    }
  });
}

void Player::frameTick()
{
  ++framesRun_;
  // Strong references are taken before any movie code runs, so objects removed during the tick
  // live until it ends; objects added during it wait for the next tick.
  std::vector<std::shared_ptr<display::DisplayObject>> onStage;
  ForEachOnStage(*stage_, [&onStage](display::DisplayObject& object) {
    if (auto held = std::dynamic_pointer_cast<display::DisplayObject>(object.weak_from_this().lock())) {
      onStage.push_back(std::move(held));
    }
  });
  runGuarded(QStringLiteral("a frame"), [&onStage] {
    for (const auto& object : onStage) {
      // A hidden clip waits where it is: nothing of it would show.
      auto* clip = dynamic_cast<display::MovieClip*>(object.get());
      if (clip != nullptr && clip->showsOnStage()) {
        clip->advanceFrame();
      }
    }
  });
  for (const auto& object : onStage) {
    // A listener may have shut the player down; the listeners after it are skipped.
    if (shutDown_) {
      return;
    }
    if (object->hasEventListener(events::Event::ENTER_FRAME)) {
      runGuarded(QStringLiteral("an enterFrame listener"), [&object] {
        events::Event enterFrame(events::Event::ENTER_FRAME);
        object->dispatchEvent(enterFrame);
      });
    }
  }
  // A listener that already started the clock through wakeFrameClock leaves frameTask_ set, so no
  // second task is scheduled.
  if (!shutDown_ && frameTask_ == 0 && needsFrames()) {
    scheduleFrame();
  }
}

bool Player::needsFrames() const
{
  bool needed = false;
  ForEachOnStage(*stage_, [&needed](display::DisplayObject& object) {
    if (object.hasEventListener(events::Event::ENTER_FRAME)) {
      needed = true;
    } else if (auto* clip = dynamic_cast<display::MovieClip*>(&object)) {
      needed = needed || (clip->isPlaying() && clip->totalFrames() > 1 && clip->showsOnStage());
    }
  });
  return needed;
}

void Player::shutdown()
{
  if (shutDown_) {
    return;
  }
  shutDown_ = true;
  clock_->close();
  frameTask_ = 0;
  externalInterface_.close();
  stage_->mouseInput().stopDrag(nullptr);
  stage_->setDisplayStateHandler({});
  stage_->setRepaintHandler({});
  // Moved out before running, so each hook runs once even if a hook registers another.
  const auto hooks = std::move(shutdownHooks_);
  for (const auto& hook : hooks) {
    runGuarded(QStringLiteral("the movie's end"), hook);
  }
}

}  // namespace flash
