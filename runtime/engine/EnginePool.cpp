#include "runtime/engine/EnginePool.h"

#include "runtime/engine/MpvLibrary.h"
#include "runtime/engine/MpvStream.h"

#include <mpv/client.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <malloc.h>

namespace engine {

namespace {

// One malloc arena for the whole process. mpv starts new threads for every file, and glibc gives new
// threads arenas of their own (up to 8 per processor): each file's large buffers (mpv clears a 10 MiB one
// per file) then land in another arena, and every arena keeps the largest it ever held. With one arena
// the next file reuses the last one's memory; playback is no slower for it (measured at 720p).
constexpr int kMallocArenas = 1;

// Drains the events of a core no stream uses; true when one says a file was unloaded.
bool DiscardEvents(mpv_handle* handle)
{
  bool unloaded = false;
  for (mpv_event* event = mpv_wait_event(handle, 0); event->event_id != MPV_EVENT_NONE;
       event = mpv_wait_event(handle, 0)) {
    unloaded = unloaded || event->event_id == MPV_EVENT_END_FILE;
  }
  return unloaded;
}

// Gives the memory freed by a finished stream back to the system, as a process that plays one file after
// another would otherwise keep the largest it ever needed.
void ReturnFreedMemory()
{
  ::malloc_trim(0);
}

// Before mpv's first threads: an arena once made stays.
void LimitMallocArenas()
{
  ::mallopt(M_ARENA_MAX, kMallocArenas);
}

// Loads the file paused: its events stay queued for the stream that takes the load over.
void BeginPausedLoad(mpv_handle* handle, const QString& absolutePath, uint64_t tag)
{
  int paused = 1;
  mpv_set_property_async(handle, 0, "pause", MPV_FORMAT_FLAG, &paused);
  const QByteArray target = absolutePath.toUtf8();
  const char* command[] = {"loadfile", target.constData(), "replace", nullptr};
  mpv_command_async(handle, tag, command);
}

bool NumbersWrittenAsInC()
{
  const locale_t environment = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (environment == static_cast<locale_t>(nullptr)) {
    return false;
  }
  const bool asInC = std::strcmp(::nl_langinfo_l(RADIXCHAR, environment), ".") == 0;
  ::freelocale(environment);
  return asInC;
}

}  // namespace

std::future<EnginePool::EarlyLoad> EnginePool::LoadAhead(const QString& absolutePath)
{
  return std::async(std::launch::async, [absolutePath] {
    LimitMallocArenas();
    EarlyLoad early;
    if (!MpvAvailable() || !NumbersWrittenAsInC()) {
      return early;
    }
    early.player = MpvCore::Start();
    if (early.player) {
      early.path = absolutePath;
      early.tag = 1;
      BeginPausedLoad(early.player.handle(), absolutePath, early.tag);
    }
    return early;
  });
}

EnginePool::EnginePool(int keptCores) : limit_(keptCores)
{
  LimitMallocArenas();
}

EnginePool::~EnginePool() = default;

std::unique_ptr<MpvCore> EnginePool::take()
{
  if (kept_.empty()) {
    return MpvCore::Create();
  }
  std::unique_ptr<MpvCore> core = std::move(kept_.back());
  kept_.pop_back();
  QObject::disconnect(core.get(), nullptr, this, nullptr);
  return core;
}

void EnginePool::preload(const QString& absolutePath)
{
  preload(absolutePath, EarlyLoad{});
}

void EnginePool::preload(const QString& absolutePath, EarlyLoad early)
{
  if (early.player && early.path == absolutePath) {
    if (!kept_.empty() && static_cast<int>(kept_.size()) >= limit_) {
      kept_.erase(kept_.begin());
      ReturnFreedMemory();
    }
    std::unique_ptr<MpvCore> core = MpvCore::Adopt(std::move(early.player));
    core->tagUsedBefore(early.tag);
    core->setPreload({absolutePath, early.tag});
    kept_.push_back(std::move(core));
    return;
  }
  std::unique_ptr<MpvCore> core = take();
  if (!core) {
    return;
  }
  const uint64_t tag = core->newRequestTag();
  BeginPausedLoad(core->handle(), absolutePath, tag);
  core->setPreload({absolutePath, tag});
  kept_.push_back(std::move(core));
}

bool EnginePool::opensAhead(const QString& absolutePath) const
{
  return std::any_of(kept_.begin(), kept_.end(), [&](const std::unique_ptr<MpvCore>& core) {
    return core->hasPreload() && core->preload().path == absolutePath;
  });
}

void EnginePool::giveBack(std::unique_ptr<MpvCore> core)
{
  if (!core) {
    return;
  }
  core->setPreload({});
  QObject::disconnect(core.get(), nullptr, nullptr, nullptr);
  if (static_cast<int>(kept_.size()) >= limit_) {
    core.reset();
    ReturnFreedMemory();
    return;
  }
  core->setMemoryFile(nullptr);
  const char* stop[] = {"stop", nullptr};
  mpv_command_async(core->handle(), 0, stop);
  mpv_handle* handle = core->handle();
  QObject::connect(core.get(), &MpvCore::eventsWaiting, this, [handle] {
    if (DiscardEvents(handle)) {
      ReturnFreedMemory();
    }
  });
  DiscardEvents(handle);
  kept_.push_back(std::move(core));
}

void EnginePool::streamPlays(MpvStream* stream)
{
  playing_ = stream;
}

MpvStream* EnginePool::playingStream() const
{
  return playing_.data();
}

}  // namespace engine
