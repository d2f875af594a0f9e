#pragma once

#include "runtime/MovieClassRegistry.h"
#include "runtime/display/Stage.h"
#include "runtime/external/ExternalInterface.h"
#include "runtime/net/ServerMethods.h"
#include "runtime/swf/MovieFile.h"
#include "runtime/system/System.h"
#include "runtime/utils/Clock.h"

#include <QIODevice>
#include <QMap>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QNetworkAccessManager;

namespace engine {
class EnginePool;
}

namespace flash {

// One running movie: its stage, clock, parameters and line to the host. Made by the host control for
// each movie it loads and shut down when the next one replaces it.
class Player {
 public:
  // What the host gives the movie. Display-state requests and repaints go through the stage's own
  // handlers.
  struct Host {
    external::ExternalInterface::HostHandler call;
    // A stream for a path relative to the movie, or null; the runtime owns what it gets.
    std::function<QIODevice*(const QString& relativePath)> openResource;
    // Told just before a stream from openResource is freed.
    std::function<void(QIODevice*)> resourceClosing;
    // The folder of the movie's own location (a folder URL ending in "/"); empty when it has none.
    QUrl base;
    // The media engines the movie's streams play on; shared with the movies that come after it.
    std::shared_ptr<engine::EnginePool> mediaEngines;
  };

  Player(swf::MovieFile movie, QMap<QString, QString> parameters, std::shared_ptr<utils::Clock> clock, Host host);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Makes the root object of the class the movie file names and puts it on the stage. Returns why that
  // failed, or an empty text.
  QString start(const MovieClassRegistry& classes);

  display::Stage& stage() { return *stage_; }
  const std::shared_ptr<utils::Clock>& clock() const { return clock_; }
  external::ExternalInterface& externalInterface() { return externalInterface_; }
  // The movie's start parameters (its loaderInfo's parameters).
  const QMap<QString, QString>& parameters() const { return parameters_; }
  const swf::MovieFile& movieFile() const { return movie_; }
  display::DisplayObject* root() const { return root_.get(); }
  // Puts what the movie file's first frame places into the root object, once: a root class calls
  // this first thing in its constructor, so that its own children go above; for one that does not,
  // start() puts it below the children the constructor added.
  void placeFirstFrame(display::DisplayObjectContainer& root);

  // Opens a path relative to the movie through the host; null when the host has no stream for it (and,
  // without asking the host, for absolute paths and addresses).
  // The stream's owner frees it when done, and the host hears of that first.
  std::shared_ptr<QIODevice> openExternalResource(const QString& relativePath);
  // Where relative paths the host does not serve are looked for; empty when the movie has no location.
  const QUrl& movieBase() const { return host_.base; }
  // The movie's network access; null once the movie has ended (loads then deliver nothing).
  QNetworkAccessManager* networkAccess();
  // Where the movie's streams take their media engine from.
  engine::EnginePool& mediaEngines();
  system::System& system() { return system_; }
  // What every NetConnection of this movie answers a media server's calls with, unless its own client
  // answers them: the methods the movie installs for all connections at once.
  net::ServerMethods& netConnectionMethods() { return netConnectionMethods_; }

  // Makes sure the frame clock ticks while any clip plays or anything listens for enterFrame.
  void wakeFrameClock();
  // Runs when the movie ends: loads and media stop here.
  void addShutdownHook(std::function<void()> hook) { shutdownHooks_.push_back(std::move(hook)); }
  // Ends the movie: timers, the frame clock, host calls in both directions, loads and media stop.
  void shutdown();
  bool isShutDown() const { return shutDown_; }

 private:
  void scheduleFrame();
  void frameTick();
  bool needsFrames() const;

  swf::MovieFile movie_;
  QMap<QString, QString> parameters_;
  std::shared_ptr<utils::Clock> clock_;
  Host host_;
  external::ExternalInterface externalInterface_;
  std::shared_ptr<display::Stage> stage_;
  std::shared_ptr<display::DisplayObject> root_;
  std::vector<std::function<void()>> shutdownHooks_;
  std::unique_ptr<QNetworkAccessManager> network_;
  system::System system_;
  net::ServerMethods netConnectionMethods_;
  utils::Clock::TaskId frameTask_ = 0;
  qint64 frameOrigin_ = 0;
  qint64 framesRun_ = 0;
  bool shutDown_ = false;
  bool firstFramePlaced_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace flash
