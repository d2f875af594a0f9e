#pragma once

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool overlaps(const Area& other) const
  {
    return other.x < x + width && x < other.x + other.width && other.y < y + height && y < other.y + other.height;
  }
};

// The events of the X screen the watcher looks at: drawing anywhere on it (damage of the root window)
// and top-level windows being mapped; it also types and clicks through XTest.
class XScreen {
 public:
  XScreen();
  ~XScreen();
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;

  bool connected() const { return connection_ != nullptr; }
  int fileDescriptor() const { return xcb_get_file_descriptor(connection_); }

  void watchDrawing();
  void stopWatchingDrawing();

  struct Event {
    enum Kind { Drawn, Mapped, Other } kind = Other;
    Area area;                  // Drawn: the area drawn to
    xcb_window_t window = 0;    // Mapped: the frame or window mapped on the root
  };
  // Hands every queued event to `handle`; stops early when it returns false.
  void drainEvents(const std::function<bool(const Event&)>& handle);

  // The pure colours of the test clips' boxes, as decoded video gives them back.
  enum class Box { Magenta, Cyan };
  // Whether the area holds a horizontal run of at least `run` pixels of the box's colour.
  bool holdsBoxRun(const Area& area, int run, Box box);
  // The client window under a root child that belongs to the process `pid`, with its area on the screen;
  // 0 when none does.
  xcb_window_t clientOf(xcb_window_t topLevel, pid_t pid, Area& area);
  // Whether openbox (any window manager) owns the screen yet; returns once it does.
  bool waitForWindowManager(int limitMs);

  void click(int x, int y);
  void pressKey(unsigned keysym);

 private:
  xcb_atom_t atom(const char* name);
  xcb_window_t findClient(xcb_window_t window, pid_t pid, int depth);

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_damage_damage_t damage_ = 0;
  uint8_t damageEventBase_ = 0;
  xcb_atom_t pidAtom_ = 0;
};

double MonotonicSeconds();
