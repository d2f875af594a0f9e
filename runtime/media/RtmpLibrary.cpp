// librtmp is opened when the first RTMP connection is made, not by the program loader: it brings TLS and
// number libraries along, a few milliseconds of every start of a program that rarely plays RTMP. The
// RTMP_* functions the connector calls are these stand-ins, which forward to librtmp's own.
#include <librtmp/log.h>
#include <librtmp/rtmp.h>

#include <dlfcn.h>

#include <mutex>

namespace media {
namespace {

#define KAVO_RTMP_FUNCTIONS(X)                                                                                       \
  X(RTMP_LogSetLevel)                                                                                                \
  X(RTMP_Alloc)                                                                                                      \
  X(RTMP_Init)                                                                                                       \
  X(RTMP_SetupURL)                                                                                                   \
  X(RTMP_Connect)                                                                                                    \
  X(RTMP_IsConnected)                                                                                                \
  X(RTMP_ReadPacket)                                                                                                 \
  X(RTMP_ClientPacket)                                                                                               \
  X(RTMPPacket_Free)                                                                                                 \
  X(RTMP_Close)                                                                                                      \
  X(RTMP_Free)

// librtmp's own functions, found once in the library and never changed afterwards.
struct RtmpFunctions {
#define KAVO_RTMP_POINTER(name) decltype(&::name) name = nullptr;
  KAVO_RTMP_FUNCTIONS(KAVO_RTMP_POINTER)
#undef KAVO_RTMP_POINTER
  bool complete = false;
};

const RtmpFunctions& Functions()
{
  static std::once_flag opened;
  static RtmpFunctions functions;
  std::call_once(opened, [] {
    // The library stays open for the rest of the program, as a library linked in would.
    void* library = ::dlopen("librtmp.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      return;
    }
    bool complete = true;
#define KAVO_RTMP_RESOLVE(name)                                                            \
  functions.name = reinterpret_cast<decltype(&::name)>(::dlsym(library, #name));          \
  complete = complete && functions.name != nullptr;
    KAVO_RTMP_FUNCTIONS(KAVO_RTMP_RESOLVE)
#undef KAVO_RTMP_RESOLVE
    functions.complete = complete;
  });
  return functions;
}

}  // namespace
}  // namespace media

using media::Functions;

// Without librtmp no session can be made (RTMP_Alloc gives none), and every other function needs one.
extern "C" {

void RTMP_LogSetLevel(RTMP_LogLevel level)
{
  if (Functions().complete) {
    Functions().RTMP_LogSetLevel(level);
  }
}

RTMP* RTMP_Alloc(void)
{
  return Functions().complete ? Functions().RTMP_Alloc() : nullptr;
}

void RTMP_Init(RTMP* r)
{
  Functions().RTMP_Init(r);
}

int RTMP_SetupURL(RTMP* r, char* url)
{
  return Functions().RTMP_SetupURL(r, url);
}

int RTMP_Connect(RTMP* r, RTMPPacket* cp)
{
  return Functions().RTMP_Connect(r, cp);
}

int RTMP_IsConnected(RTMP* r)
{
  return Functions().RTMP_IsConnected(r);
}

int RTMP_ReadPacket(RTMP* r, RTMPPacket* packet)
{
  return Functions().RTMP_ReadPacket(r, packet);
}

int RTMP_ClientPacket(RTMP* r, RTMPPacket* packet)
{
  return Functions().RTMP_ClientPacket(r, packet);
}

void RTMPPacket_Free(RTMPPacket* p)
{
  Functions().RTMPPacket_Free(p);
}

void RTMP_Close(RTMP* r)
{
  Functions().RTMP_Close(r);
}

void RTMP_Free(RTMP* r)
{
  Functions().RTMP_Free(r);
}

}  // extern "C"
