/*
 * Builds libmpv players with one fixed set of options. A movable Started owns each player and
 * frees it on destruction, until Adopt() hands it to an MpvCore object. Start() may run on any
 * thread; Adopt() turns mpv's wakeup and render-update callbacks into queued calls, so they arrive
 * on the thread that owns the core. The core also serves a read-only "kavomemory" protocol from a
 * shared byte array, which the GUI thread can replace while mpv threads read it.
 */
#include "runtime/engine/MpvCore.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/stream_cb.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <utility>

namespace engine {

// Sound is assumed when PULSE_SERVER is set, when a PulseAudio or PipeWire socket exists in
// XDG_RUNTIME_DIR, or when /dev/snd holds a pcm device node.
bool MpvCore::SoundDeviceAvailable()
{
  const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const bool soundServer = qEnvironmentVariableIsSet("PULSE_SERVER") ||
                           (!runtimeDir.isEmpty() && (QFileInfo::exists(runtimeDir + QStringLiteral("/pulse/native")) ||
                                                      QFileInfo::exists(runtimeDir + QStringLiteral("/pipewire-0"))));
  const bool soundCards = !QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*")}, QDir::System).isEmpty();
  return soundServer || soundCards;
}

// The moved-from player is left with null pointers, so its destructor frees nothing.
MpvCore::Started::Started(Started&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), render_(std::exchange(other.render_, nullptr))
{
}

MpvCore::Started& MpvCore::Started::operator=(Started&& other) noexcept
{
  if (this != &other) {
    free();
    handle_ = std::exchange(other.handle_, nullptr);
    render_ = std::exchange(other.render_, nullptr);
  }
  return *this;
}

MpvCore::Started::~Started()
{
  free();
}

// The render context is freed before the handle it was made on, as libmpv requires. exchange
// leaves both pointers null, so a second call does nothing.
void MpvCore::Started::free()
{
  if (render_ != nullptr) {
    mpv_render_context_free(std::exchange(render_, nullptr));
  }
  if (handle_ != nullptr) {
    mpv_terminate_destroy(std::exchange(handle_, nullptr));
  }
}

MpvCore::Started MpvCore::Start()
{
  Started started;
  // mpv reads numbers in the C locale; the application may have set another one.
  std::setlocale(LC_NUMERIC, "C");
  started.handle_ = mpv_create();
  if (started.handle_ == nullptr) {
    return started;
  }
  const std::pair<const char*, const char*> options[] = {
      {"config", "no"},
      {"load-scripts", "no"},
      // mpv's built-in scripts delay the first file by tens of milliseconds and serve nothing here.
      {"load-stats-overlay", "no"},
      {"load-osd-console", "no"},
      {"load-auto-profiles", "no"},
      {"input-default-bindings", "no"},
      {"input-vo-keyboard", "no"},
      {"osc", "no"},
      {"ytdl", "no"},
      {"terminal", "no"},
      {"msg-level", "all=no"},
      {"vo", "libmpv"},
      {"hwdec", "no"},
      {"keep-open", "yes"},
      // The software renderer cannot turn pictures: the stream turns them.
      {"video-rotate", "no"},
      {"idle", "yes"},
      {"audio-fallback-to-null", "yes"},
      {"ao", SoundDeviceAvailable() ? "pulse,alsa,null" : "null"},
      {"cache-pause-initial", "yes"},
      {"cache-pause-wait", "2"},
      {"demuxer-lavf-o", "protocol_whitelist=[file,http,https,tcp,tls,rtmp,crypto,data]"},
  };
  // Each option's result goes unchecked: a refused option is passed over, and only a failing
  // mpv_initialize empties the result.
  for (const auto& [name, value] : options) {
    mpv_set_option_string(started.handle_, name, value);
  }
  if (mpv_initialize(started.handle_) < 0) {
    started.free();
    return started;
  }
  // The ids are MpvCore's ObservedProperty values, which streams match in
  // MPV_EVENT_PROPERTY_CHANGE. CacheState is observed only through followCache().
  mpv_observe_property(started.handle_, EofReached, "eof-reached", MPV_FORMAT_FLAG);
  mpv_observe_property(started.handle_, PausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
  mpv_observe_property(started.handle_, VideoParams, "video-out-params", MPV_FORMAT_NODE);
  mpv_observe_property(started.handle_, Paused, "pause", MPV_FORMAT_FLAG);
  mpv_render_param parameters[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                                   {MPV_RENDER_PARAM_INVALID, nullptr}};
  // A start is usable only with a render context, since operator bool tests render_. So failing
  // here also terminates the handle.
  if (mpv_render_context_create(&started.render_, started.handle_, parameters) < 0) {
    started.render_ = nullptr;
    started.free();
  }
  return started;
}

std::unique_ptr<MpvCore> MpvCore::Adopt(Started started)
{
  if (!started) {
    return nullptr;
  }
  // A player started on another thread may have seen the application set the locale after it.
  std::setlocale(LC_NUMERIC, "C");
  std::unique_ptr<MpvCore> core(new MpvCore());
  // The pointers are taken out of `started`, so its destructor at return leaves the player to the
  // core.
  core->handle_ = std::exchange(started.handle_, nullptr);
  core->render_ = std::exchange(started.render_, nullptr);
  mpv_stream_cb_add_ro(core->handle_, "kavomemory", core.get(), &MpvCore::OpenMemoryFile);
  // mpv calls both callbacks on its own threads with the core as context. The queued invocation
  // emits the signal on the core's thread, the one that created it here.
  mpv_set_wakeup_callback(
      core->handle_,
      [](void* core) {
        QMetaObject::invokeMethod(static_cast<MpvCore*>(core), &MpvCore::eventsWaiting, Qt::QueuedConnection);
      },
      core.get());
  mpv_render_context_set_update_callback(
      core->render_,
      [](void* core) {
        QMetaObject::invokeMethod(static_cast<MpvCore*>(core), &MpvCore::pictureWaiting, Qt::QueuedConnection);
      },
      core.get());
  return core;
}

std::unique_ptr<MpvCore> MpvCore::Create()
{
  return Adopt(Start());
}

MpvCore::~MpvCore()
{
  // Both callbacks are cleared before anything is freed, so mpv posts no further calls at this
  // object while it is destroyed.
  if (render_ != nullptr) {
    mpv_render_context_set_update_callback(render_, nullptr, nullptr);
  }
  if (handle_ != nullptr) {
    mpv_set_wakeup_callback(handle_, nullptr, nullptr);
  }
  if (render_ != nullptr) {
    mpv_render_context_free(render_);
  }
  if (handle_ != nullptr) {
    mpv_terminate_destroy(handle_);
  }
}

void MpvCore::followCache(bool following)
{
  // Acting only on a change avoids observing the same id twice or unobserving one never observed.
  // MPV_FORMAT_NONE reports that the cache changed without sending its value.
  if (following == followingCache_) {
    return;
  }
  followingCache_ = following;
  if (following) {
    mpv_observe_property(handle_, CacheState, "demuxer-cache-state", MPV_FORMAT_NONE);
  } else {
    mpv_unobserve_property(handle_, CacheState);
  }
}

void MpvCore::setMemoryFile(std::shared_ptr<const QByteArray> bytes)
{
  // The GUI thread replaces the file here while OpenMemoryFile reads it on an mpv thread.
  const std::lock_guard<std::mutex> lock(memoryMutex_);
  memoryFile_ = std::move(bytes);
}

std::shared_ptr<const QByteArray> MpvCore::memoryFile() const
{
  const std::lock_guard<std::mutex> lock(memoryMutex_);
  return memoryFile_;
}

namespace {

// One opening of the memory file by mpv: its own read position over the shared, unchanging bytes.
struct MemoryFileReader {
  std::shared_ptr<const QByteArray> bytes;
  int64_t position = 0;
};

}  // namespace

// Each opening gets its own reader holding a share of the bytes, so replacing or clearing the
// memory file later leaves an opening under way reading the old bytes. With no file set, the
// opening fails.
int MpvCore::OpenMemoryFile(void* core, char* /*uri*/, mpv_stream_cb_info* info)
{
  // Called on an mpv thread, while the GUI thread may be replacing the file.
  std::shared_ptr<const QByteArray> bytes = static_cast<MpvCore*>(core)->memoryFile();
  if (!bytes) {
    return MPV_ERROR_LOADING_FAILED;
  }
  info->cookie = new MemoryFileReader{bytes, 0};
  info->read_fn = [](void* cookie, char* buffer, uint64_t wanted) -> int64_t {
    auto* file = static_cast<MemoryFileReader*>(cookie);
    // Reads stop at the end. With 100 bytes and position 90, a request for 64 copies 10 and moves
    // the position to 100, and the next read returns 0.
    const int64_t available = file->bytes->size() - file->position;
    const int64_t count = std::min<int64_t>(available, static_cast<int64_t>(wanted));
    std::memcpy(buffer, file->bytes->constData() + file->position, static_cast<size_t>(count));
    file->position += count;
    return count;
  };
  info->seek_fn = [](void* cookie, int64_t offset) -> int64_t {
    auto* file = static_cast<MemoryFileReader*>(cookie);
    // Seeking to exactly the size is allowed and leaves the next read empty.
    if (offset < 0 || offset > file->bytes->size()) {
      return MPV_ERROR_GENERIC;
    }
    file->position = offset;
    return offset;
  };
  info->size_fn = [](void* cookie) -> int64_t { return static_cast<MemoryFileReader*>(cookie)->bytes->size(); };
  // mpv calls this when it closes the opening, freeing the reader and its share of the bytes.
  info->close_fn = [](void* cookie) { delete static_cast<MemoryFileReader*>(cookie); };
  return 0;
}

}  // namespace engine
