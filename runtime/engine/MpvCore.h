#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>

struct mpv_handle;
struct mpv_render_context;
struct mpv_stream_cb_info;

namespace engine {

// One initialised libmpv player with its software render context, set up the way the movie needs it:
// no configuration, scripts, key bindings or on-screen controls of mpv's own, only the protocols the
// movie plays. A core outlives the streams that use it one after another (see EnginePool).
//
// mpv calls back from its own threads; the callbacks only post eventsWaiting() and pictureWaiting()
// to this object's thread.
class MpvCore : public QObject {
  Q_OBJECT
 public:
  // The values observed on every core; their changes come as MPV_EVENT_PROPERTY_CHANGE with these ids.
  enum ObservedProperty : uint64_t {
    EofReached = 1,
    PausedForCache,
    VideoParams,
    CacheState,
    Paused,
  };

  // A libmpv player set up as a core needs it, not yet tied to a core object: it can be started on any
  // thread, also before the application exists (EnginePool::LoadAhead), and becomes a core by Adopt().
  // Freed with everything it plays unless adopted.
  class Started {
   public:
    Started() = default;
    Started(Started&& other) noexcept;
    Started& operator=(Started&& other) noexcept;
    ~Started();
    mpv_handle* handle() const { return handle_; }
    explicit operator bool() const { return render_ != nullptr; }

   private:
    friend class MpvCore;
    void free();
    mpv_handle* handle_ = nullptr;
    mpv_render_context* render_ = nullptr;
  };
  // An empty result when libmpv cannot be set up here.
  static Started Start();
  // Null for an empty start. Runs on the thread that will use the core.
  static std::unique_ptr<MpvCore> Adopt(Started started);
  // Start() and Adopt() in one; a null pointer when libmpv cannot be set up here.
  static std::unique_ptr<MpvCore> Create();
  ~MpvCore() override;
  MpvCore(const MpvCore&) = delete;
  MpvCore& operator=(const MpvCore&) = delete;

  mpv_handle* handle() const { return handle_; }
  mpv_render_context* renderContext() const { return render_; }

  // The bytes mpv reads when it opens a "kavomemory://" address; null refuses such openings.
  void setMemoryFile(std::shared_ptr<const QByteArray> bytes);
  std::shared_ptr<const QByteArray> memoryFile() const;

  // Whether changes of the demuxer's cache are reported (as CacheState): wanted for streams from the
  // network only, where they tell that bytes arrive; for a file they would come with every packet read.
  void followCache(bool following);

  // A number for tagging an asynchronous request, never used before on this core: replies to the
  // requests of an earlier stream on the same core are told apart by it.
  uint64_t newRequestTag() { return ++lastRequestTag_; }
  // The tag a request got before this object took the core over: newRequestTag() goes on after it.
  void tagUsedBefore(uint64_t tag) { lastRequestTag_ = std::max(lastRequestTag_, tag); }

  // A file this core began to load, paused, before any stream asked for it (EnginePool::preload): its
  // absolute path and the tag of its loadfile request. Empty once a stream took the load over or the core
  // went on to something else.
  struct Preload {
    QString path;
    uint64_t loadTag = 0;
  };
  const Preload& preload() const { return preload_; }
  void setPreload(Preload preload) { preload_ = std::move(preload); }
  bool hasPreload() const { return preload_.loadTag != 0; }

  // Whether mpv plays sound through a device here (otherwise it plays silently).
  static bool SoundDeviceAvailable();

 signals:
  // mpv has events for mpv_wait_event.
  void eventsWaiting();
  // A new picture (or a redraw) can be rendered.
  void pictureWaiting();

 private:
  MpvCore() = default;
  static int OpenMemoryFile(void* core, char* uri, ::mpv_stream_cb_info* info);

  mpv_handle* handle_ = nullptr;
  mpv_render_context* render_ = nullptr;
  mutable std::mutex memoryMutex_;
  std::shared_ptr<const QByteArray> memoryFile_;
  uint64_t lastRequestTag_ = 0;
  bool followingCache_ = false;
  Preload preload_;
};

}  // namespace engine
