// Starts a program on the current X screen and times what a user sees of it, waking only on X events:
//   watcher frame   [options] -- program args   start to the first video picture on the screen (a drawn
//                                               area that holds a run of the test clips' magenta box)
//   watcher window  [options] -- program args   start to the first drawing inside the program's top-level window
//   watcher convert [options] -- program args   start to the program's second top-level window (the converter's
//                                               result message), clicking --click X,Y of its first window once painted;
//                                               also prints from_click=, the click to that window
//   watcher next    --key SYM [options] -- program args
//                                               start to the first picture (magenta box), then, --settle seconds
//                                               later, presses the key and times it to the first picture of the
//                                               next clip (a cyan box): also prints from_key=
//   watcher exit    [options] -- program args   start to the program's end; also prints the CPU seconds it used
//   watcher wait-wm                             returns once a window manager owns the screen
// Options after the first event: --key SYM presses a key (X keysym number), --settle S lets S seconds pass,
// --measure S prints the program's CPU seconds and wake-ups per second over the next S seconds (and the X
// server's CPU seconds with --xserver PID); run= is the threads' time on a processor to the nanosecond (threads
// that ended meanwhile left out). Prints one line of name=value pairs.
#include "Launch.h"
#include "ProcessStats.h"
#include "XScreen.h"

#include <poll.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Options {
  std::string mode;
  int magentaRun = 64;
  int clickX = -1;
  int clickY = -1;
  unsigned key = 0;
  double settleSeconds = 0;
  double measureSeconds = 0;
  pid_t xserver = 0;
  double limitSeconds = 30;
  std::vector<std::string> command;
};

bool Parse(int argc, char** argv, Options& options)
{
  if (argc < 2) {
    return false;
  }
  options.mode = argv[1];
  for (int index = 2; index < argc; ++index) {
    const std::string name = argv[index];
    if (name == "--") {
      options.command.assign(argv + index + 1, argv + argc);
      break;
    }
    if (index + 1 >= argc) {
      return false;
    }
    const char* value = argv[++index];
    if (name == "--run") {
      options.magentaRun = std::atoi(value);
    } else if (name == "--click") {
      if (std::sscanf(value, "%d,%d", &options.clickX, &options.clickY) != 2) {
        return false;
      }
    } else if (name == "--key") {
      options.key = static_cast<unsigned>(std::strtoul(value, nullptr, 0));
    } else if (name == "--settle") {
      options.settleSeconds = std::atof(value);
    } else if (name == "--measure") {
      options.measureSeconds = std::atof(value);
    } else if (name == "--xserver") {
      options.xserver = static_cast<pid_t>(std::atol(value));
    } else if (name == "--limit") {
      options.limitSeconds = std::atof(value);
    } else {
      return false;
    }
  }
  if (options.mode == "next" && options.key == 0) {
    return false;
  }
  return options.mode == "wait-wm" || !options.command.empty();
}

enum class Wait { Happened, ProgramEnded, TimedOut };

constexpr int kNextBoxRun = 200;

// Hands the screen's events to `handle` until it says the awaited thing happened, the program ended or
// `seconds` passed. Without a handler it just lets the time pass while the screen's events are read.
Wait WaitFor(XScreen& screen, const Launch& program, double seconds,
             const std::function<bool(const XScreen::Event&)>& handle)
{
  const double deadline = MonotonicSeconds() + seconds;
  bool happened = false;
  for (;;) {
    screen.drainEvents([&](const XScreen::Event& event) {
      happened = handle && handle(event);
      return !happened;
    });
    if (happened) {
      return Wait::Happened;
    }
    const int left = static_cast<int>((deadline - MonotonicSeconds()) * 1000);
    if (left <= 0) {
      return Wait::TimedOut;
    }
    pollfd descriptors[2] = {{screen.fileDescriptor(), POLLIN, 0}, {program.exitDescriptor(), POLLIN, 0}};
    poll(descriptors, 2, left);
    if (descriptors[1].revents != 0) {
      return Wait::ProgramEnded;
    }
  }
}

std::function<bool(const XScreen::Event&)> FirstPicture(XScreen& screen, int run,
                                                        XScreen::Box box = XScreen::Box::Magenta)
{
  return [&screen, run, box](const XScreen::Event& event) {
    return event.kind == XScreen::Event::Drawn && screen.holdsBoxRun(event.area, run, box);
  };
}

// The first drawing inside the program's first top-level window, once that is mapped.
std::function<bool(const XScreen::Event&)> WindowDrawn(XScreen& screen, pid_t pid, Area& client)
{
  auto found = std::make_shared<bool>(false);
  return [&screen, pid, &client, found](const XScreen::Event& event) {
    if (event.kind == XScreen::Event::Mapped && !*found) {
      *found = screen.clientOf(event.window, pid, client) != 0;
    }
    return *found && event.kind == XScreen::Event::Drawn && client.overlaps(event.area);
  };
}

int Fail(const char* what)
{
  std::printf("error=%s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv)
{
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: watcher frame|window|convert|next|exit|wait-wm [options] -- program [arguments]\n");
    return 2;
  }
  XScreen screen;
  if (!screen.connected()) {
    return Fail("no-x-screen");
  }
  if (options.mode == "wait-wm") {
    return screen.waitForWindowManager(static_cast<int>(options.limitSeconds * 1000)) ? 0 : Fail("no-window-manager");
  }
  if (options.mode != "exit") {
    screen.watchDrawing();
  }
  Launch program(options.command);
  if (!program.started()) {
    return Fail("cannot-start");
  }
  if (options.mode == "exit") {
    if (WaitFor(screen, program, options.limitSeconds, nullptr) != Wait::ProgramEnded) {
      return Fail("timed-out");
    }
    const double seconds = MonotonicSeconds() - program.startSeconds();
    program.stop();
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    std::printf("seconds=%.4f cpu=%.3f\n", seconds,
                static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6);
    return 0;
  }
  Area client;
  std::function<bool(const XScreen::Event&)> awaited;
  if (options.mode == "frame" || options.mode == "next") {
    awaited = FirstPicture(screen, options.magentaRun);
  } else if (options.mode == "window" || options.mode == "convert") {
    awaited = WindowDrawn(screen, program.pid(), client);
  } else {
    return Fail("unknown-mode");
  }
  Wait wait = WaitFor(screen, program, options.limitSeconds, awaited);
  double seen = MonotonicSeconds() - program.startSeconds();
  double clicked = -1;
  if (wait == Wait::Happened && options.mode == "convert") {
    screen.click(client.x + options.clickX, client.y + options.clickY);
    clicked = MonotonicSeconds();
    Area message;
    wait = WaitFor(screen, program, options.limitSeconds, [&](const XScreen::Event& event) {
      return event.kind == XScreen::Event::Mapped && screen.clientOf(event.window, program.pid(), message) != 0;
    });
    seen = MonotonicSeconds() - program.startSeconds();
  }
  double keyPressed = -1;
  if (wait == Wait::Happened && options.mode == "next") {
    // The key comes as a viewer gives it, once the first file has settled in its window.
    if (WaitFor(screen, program, options.settleSeconds, nullptr) == Wait::ProgramEnded) {
      return Fail("program-ended");
    }
    options.settleSeconds = 0;
    screen.pressKey(options.key);
    options.key = 0;
    keyPressed = MonotonicSeconds();
    // The first clip's test pattern has cyan bars of its own, about a sixth of its width: the next clip's box
    // is wider than those by far.
    wait = WaitFor(screen, program, options.limitSeconds, FirstPicture(screen, kNextBoxRun, XScreen::Box::Cyan));
    seen = MonotonicSeconds() - program.startSeconds();
  }
  screen.stopWatchingDrawing();
  if (wait != Wait::Happened) {
    return Fail(wait == Wait::ProgramEnded ? "program-ended" : "timed-out");
  }
  std::printf("seconds=%.4f", seen);
  if (clicked >= 0) {
    std::printf(" from_click=%.4f", program.startSeconds() + seen - clicked);
  }
  if (keyPressed >= 0) {
    std::printf(" from_key=%.4f", program.startSeconds() + seen - keyPressed);
  }
  if (options.key != 0) {
    screen.pressKey(options.key);
  }
  if (WaitFor(screen, program, options.settleSeconds, nullptr) == Wait::ProgramEnded) {
    return Fail("program-ended");
  }
  if (options.measureSeconds > 0) {
    const ProcessCost before = CostOfTree(program.pid());
    const ProcessCost serverBefore = options.xserver != 0 ? CostOfTree(options.xserver) : ProcessCost{};
    const double from = MonotonicSeconds();
    if (WaitFor(screen, program, options.measureSeconds, nullptr) == Wait::ProgramEnded) {
      return Fail("program-ended");
    }
    const ProcessCost after = CostOfTree(program.pid());
    const ProcessCost serverAfter = options.xserver != 0 ? CostOfTree(options.xserver) : ProcessCost{};
    const double elapsed = MonotonicSeconds() - from;
    std::printf(" cpu=%.3f run=%.4f wakeups=%.1f xcpu=%.3f rss_kb=%ld", after.cpuSeconds - before.cpuSeconds,
                after.runSeconds - before.runSeconds,
                static_cast<double>(after.contextSwitches - before.contextSwitches) / elapsed,
                serverAfter.cpuSeconds - serverBefore.cpuSeconds, ResidentKilobytes(program.pid()));
  }
  std::printf("\n");
  return 0;
}
