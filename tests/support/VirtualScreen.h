#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// A private X screen (Xvfb) with the openbox window manager running on it, for tests of real programs.
// Both are stopped on destruction.
class VirtualScreen {
 public:
  VirtualScreen();
  ~VirtualScreen();
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;

  // True once the screen and its window manager run; otherwise error() says why.
  bool ready() const { return ready_; }
  QString error() const { return error_; }
  // ":<n>"
  QString display() const { return display_; }
  // The system environment with DISPLAY set to this screen and Qt on xcb.
  QProcessEnvironment environment() const;

  // Runs xdotool on this screen and returns its output (empty when it failed or ran out of time).
  QString xdotool(const QStringList& arguments, int timeoutMs = 15000) const;

 private:
  bool waitForWindowManager();

  QProcess server_;
  QProcess windowManager_;
  QString display_;
  QString error_;
  bool ready_ = false;
};
