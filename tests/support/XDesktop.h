#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>

// A virtual X screen of its own for one test, with the openbox window manager running on it: windows get
// frames, activation and full screen as on a user's desktop. Xvfb picks a free display number itself.
// Both are stopped on destruction.
class XDesktop {
 public:
  explicit XDesktop(QSize screenSize = QSize(1280, 1024));
  ~XDesktop();
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  // Starts Xvfb, then openbox, and returns once openbox manages the screen (it owns the WM_S0
  // selection). False, with the reason in error(), when either cannot start.
  bool start();
  QString error() const { return error_; }

  QString display() const { return display_; }
  QSize screenSize() const { return screenSize_; }
  // The caller's environment with this screen as DISPLAY and Qt told to use it.
  QProcessEnvironment environment() const;
  // Runs xdotool on this screen and returns its output (empty when it failed or ran out of time).
  QString xdotool(const QStringList& arguments, int timeoutMs = 15000) const;
  // Where a window's client area lies on the screen, as the X server has it; empty for an unknown window.
  QRect windowGeometry(quint32 window) const;

 private:
  bool startServer();
  bool startWindowManager();
  static void Stop(QProcess& process);

  QSize screenSize_;
  QProcess server_;
  QProcess windowManager_;
  QString display_;
  QString error_;
};
