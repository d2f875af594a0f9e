#pragma once

#include "runtime/engine/MpvCore.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <future>
#include <memory>
#include <vector>

namespace engine {

class MpvStream;

// Keeps the mpv cores of finished streams for the next ones: setting a core up costs tens of
// milliseconds, and every core made and freed leaves memory behind in the process. A core given back
// stops what it played and waits, its events drained, until a stream takes it.
class EnginePool : public QObject {
  Q_OBJECT
 public:
  explicit EnginePool(int keptCores = 1);
  ~EnginePool() override;

  // A paused load of a local file begun on a player of its own (LoadAhead); `tag` is its load request.
  struct EarlyLoad {
    QString path;
    MpvCore::Started player;
    uint64_t tag = 0;
  };
  // Opens libmpv and begins loading the file, paused, on a thread of its own, so that the program can
  // do so before its application exists. The load is empty when the environment's locale writes numbers
  // otherwise than C: the application sets that locale meanwhile, and mpv reads numbers as C does.
  static std::future<EarlyLoad> LoadAhead(const QString& absolutePath);

  // A kept core, or a new one; null when libmpv cannot be set up.
  std::unique_ptr<MpvCore> take();
  // Starts loading a local file, paused, on a kept core, so that the stream that plays it next finds it
  // opened (MpvStream::play takes the load over). The program calls this with the file it was started
  // with, while its window and movie are still being set up. A load of the same file begun ahead is
  // taken over; any other is dropped.
  void preload(const QString& absolutePath, EarlyLoad early);
  void preload(const QString& absolutePath);
  // A core whose stream is done with it. Beyond the cores kept, it is freed.
  void giveBack(std::unique_ptr<MpvCore> core);

  int keptCores() const { return static_cast<int>(kept_.size()); }
  // Whether a kept core holds a load of that file begun ahead.
  bool opensAhead(const QString& absolutePath) const;

  // The stream that began playing last, while it lives: the host's way to the picture and the speed of
  // what the user sees.
  void streamPlays(MpvStream* stream);
  MpvStream* playingStream() const;

 private:
  int limit_;
  QPointer<MpvStream> playing_;
  std::vector<std::unique_ptr<MpvCore>> kept_;
};

}  // namespace engine
