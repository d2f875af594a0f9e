/*
 * Defines the mpv_* functions the engine calls, with libmpv's own names and C linkage, each
 * forwarding to a pointer looked up in libmpv.so.2 by dlopen and dlsym. The lookup runs once, on
 * the first call from any thread, and other threads calling meanwhile wait for it. libmpv's
 * dependencies are loaded through LoadDependenciesInSteps before the library itself is opened.
 * OpenMpvAhead starts that lookup on a thread of its own, and MpvAvailable reports whether every
 * function was found.
 */
#include "runtime/engine/MpvLibrary.h"

#include "runtime/engine/LoadInSteps.h"

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/stream_cb.h>

#include <dlfcn.h>

#include <mutex>

namespace engine {
namespace {

#define KAVO_MPV_FUNCTIONS(X)                                                                                        \
  X(mpv_create)                                                                                                      \
  X(mpv_initialize)                                                                                                  \
  X(mpv_set_option_string)                                                                                           \
  X(mpv_terminate_destroy)                                                                                           \
  X(mpv_command_async)                                                                                               \
  X(mpv_command)                                                                                                     \
  X(mpv_get_property)                                                                                                \
  X(mpv_set_property_async)                                                                                          \
  X(mpv_get_property_async)                                                                                          \
  X(mpv_observe_property)                                                                                            \
  X(mpv_unobserve_property)                                                                                          \
  X(mpv_wait_event)                                                                                                  \
  X(mpv_set_wakeup_callback)                                                                                         \
  X(mpv_stream_cb_add_ro)                                                                                            \
  X(mpv_render_context_create)                                                                                       \
  X(mpv_render_context_set_update_callback)                                                                          \
  X(mpv_render_context_update)                                                                                       \
  X(mpv_render_context_render)                                                                                       \
  X(mpv_render_context_free)

// libmpv's own functions, found once in the library and never changed afterwards.
struct MpvFunctions {
#define KAVO_MPV_POINTER(name) decltype(&::name) name = nullptr;
  KAVO_MPV_FUNCTIONS(KAVO_MPV_POINTER)
#undef KAVO_MPV_POINTER
  bool complete = false;
};

const MpvFunctions& Functions()
{
  static std::once_flag opened;
  static MpvFunctions functions;
  std::call_once(opened, [] {
    // Its two hundred libraries come in one at a time, so that the window's own loads are not held up.
    LoadDependenciesInSteps("libmpv.so.2");
    // The library stays open for the rest of the program, as a library linked in would.
    void* library = ::dlopen("libmpv.so.2", RTLD_NOW | RTLD_LOCAL);
    // When libmpv cannot be opened, every pointer stays null and complete stays false, so
    // mpv_create returns null.
    if (library == nullptr) {
      return;
    }
    // complete ends true only if dlsym found every listed name; one missing symbol makes
    // MpvAvailable false even though the other pointers are set.
    bool complete = true;
#define KAVO_MPV_RESOLVE(name)                                                             \
  functions.name = reinterpret_cast<decltype(&::name)>(::dlsym(library, #name));          \
  complete = complete && functions.name != nullptr;
    KAVO_MPV_FUNCTIONS(KAVO_MPV_RESOLVE)
#undef KAVO_MPV_RESOLVE
    functions.complete = complete;
  });
  return functions;
}

}  // namespace

// A future from std::async with launch::async waits in its destructor for the thread to finish, so
// the opening runs to its end even if the future is dropped.
std::future<void> OpenMpvAhead()
{
  return std::async(std::launch::async, [] { Functions(); });
}

// Any call finishes the opening first, then tests that all functions were found.
bool MpvAvailable()
{
  return Functions().complete;
}

}  // namespace engine

using engine::Functions;

// Every function but mpv_create needs a handle or render context, which exists only once libmpv is open.
extern "C" {

mpv_handle* mpv_create(void)
{
  // A null here is what MpvCore::Start() reads as libmpv being unavailable.
  return engine::MpvAvailable() ? Functions().mpv_create() : nullptr;
}

int mpv_initialize(mpv_handle* ctx)
{
  return Functions().mpv_initialize(ctx);
}

int mpv_set_option_string(mpv_handle* ctx, const char* name, const char* data)
{
  return Functions().mpv_set_option_string(ctx, name, data);
}

void mpv_terminate_destroy(mpv_handle* ctx)
{
  Functions().mpv_terminate_destroy(ctx);
}

int mpv_command_async(mpv_handle* ctx, uint64_t reply_userdata, const char** args)
{
  return Functions().mpv_command_async(ctx, reply_userdata, args);
}

int mpv_command(mpv_handle* ctx, const char** args)
{
  return Functions().mpv_command(ctx, args);
}

int mpv_get_property(mpv_handle* ctx, const char* name, mpv_format format, void* data)
{
  return Functions().mpv_get_property(ctx, name, format, data);
}

int mpv_set_property_async(mpv_handle* ctx, uint64_t reply_userdata, const char* name, mpv_format format, void* data)
{
  return Functions().mpv_set_property_async(ctx, reply_userdata, name, format, data);
}

int mpv_get_property_async(mpv_handle* ctx, uint64_t reply_userdata, const char* name, mpv_format format)
{
  return Functions().mpv_get_property_async(ctx, reply_userdata, name, format);
}

int mpv_observe_property(mpv_handle* mpv, uint64_t reply_userdata, const char* name, mpv_format format)
{
  return Functions().mpv_observe_property(mpv, reply_userdata, name, format);
}

int mpv_unobserve_property(mpv_handle* mpv, uint64_t registered_reply_userdata)
{
  return Functions().mpv_unobserve_property(mpv, registered_reply_userdata);
}

mpv_event* mpv_wait_event(mpv_handle* ctx, double timeout)
{
  return Functions().mpv_wait_event(ctx, timeout);
}

void mpv_set_wakeup_callback(mpv_handle* ctx, void (*cb)(void* d), void* d)
{
  Functions().mpv_set_wakeup_callback(ctx, cb, d);
}

int mpv_stream_cb_add_ro(mpv_handle* ctx, const char* protocol, void* user_data, mpv_stream_cb_open_ro_fn open_fn)
{
  return Functions().mpv_stream_cb_add_ro(ctx, protocol, user_data, open_fn);
}

int mpv_render_context_create(mpv_render_context** res, mpv_handle* mpv, mpv_render_param* params)
{
  return Functions().mpv_render_context_create(res, mpv, params);
}

void mpv_render_context_set_update_callback(mpv_render_context* ctx, mpv_render_update_fn callback,
                                            void* callback_ctx)
{
  Functions().mpv_render_context_set_update_callback(ctx, callback, callback_ctx);
}

uint64_t mpv_render_context_update(mpv_render_context* ctx)
{
  // The returned flags include MPV_RENDER_UPDATE_FRAME, which the stream tests to learn whether a
  // new picture waits.
  return Functions().mpv_render_context_update(ctx);
}

int mpv_render_context_render(mpv_render_context* ctx, mpv_render_param* params)
{
  return Functions().mpv_render_context_render(ctx, params);
}

void mpv_render_context_free(mpv_render_context* ctx)
{
  Functions().mpv_render_context_free(ctx);
}

}  // extern "C"
