#include "runtime/engine/EnginePool.h"

#include <mpv/client.h>

namespace engine {

namespace {

void DiscardEvents(mpv_handle* handle)
{
  while (mpv_wait_event(handle, 0)->event_id != MPV_EVENT_NONE) {
  }
}

}  // namespace

EnginePool::EnginePool(int keptCores) : limit_(keptCores) {}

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
  std::unique_ptr<MpvCore> core = take();
  if (!core) {
    return;
  }
  // Its events stay queued for the stream that takes the load over.
  int paused = 1;
  mpv_set_property_async(core->handle(), 0, "pause", MPV_FORMAT_FLAG, &paused);
  const QByteArray target = absolutePath.toUtf8();
  const char* command[] = {"loadfile", target.constData(), "replace", nullptr};
  const uint64_t tag = core->newRequestTag();
  mpv_command_async(core->handle(), tag, command);
  core->setPreload({absolutePath, tag});
  kept_.push_back(std::move(core));
}

void EnginePool::giveBack(std::unique_ptr<MpvCore> core)
{
  if (!core) {
    return;
  }
  core->setPreload({});
  QObject::disconnect(core.get(), nullptr, nullptr, nullptr);
  if (static_cast<int>(kept_.size()) >= limit_) {
    return;  // freed here
  }
  core->setMemoryFile(nullptr);
  const char* stop[] = {"stop", nullptr};
  mpv_command_async(core->handle(), 0, stop);
  mpv_handle* handle = core->handle();
  QObject::connect(core.get(), &MpvCore::eventsWaiting, this, [handle] { DiscardEvents(handle); });
  DiscardEvents(handle);
  kept_.push_back(std::move(core));
}

}  // namespace engine
