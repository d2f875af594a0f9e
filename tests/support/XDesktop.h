#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>

// A virtual X screen of its own for one test, with the openbox window manager running on it: windows get
// frames, activation and full screen as on a user's desktop. Xvfb picks a free display number itself. Like
// a user's desktop it has a session bus: without one, every Qt program's accessibility bridge would have
// libdbus fork an autolaunch helper, which under AddressSanitizer can deadlock in the forked copy when
// another thread held the allocator's lock at that moment. All three are stopped on destruction.
class XDesktop {
 public:
  explicit XDesktop(QSize screenSize = QSize(1280, 1024));
  ~XDesktop();
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  // Starts the session bus, Xvfb, then openbox, and returns once openbox manages the screen (it owns the
  // WM_S0 selection). False, with the reason in error(), when any of them cannot start.
  bool start();
  QString error() const { return error_; }

  QString display() const { return display_; }
  QSize screenSize() const { return screenSize_; }
  // The caller's environment with this screen as DISPLAY, this desktop's session bus, and Qt told to use the
  // screen.
  QProcessEnvironment environment() const;
  // Runs xdotool on this screen and returns its output (empty when it failed or ran out of time).
  QString xdotool(const QStringList& arguments, int timeoutMs = 15000) const;
  // Where a window's client area lies on the screen, as the X server has it; empty for an unknown window.
  QRect windowGeometry(quint32 window) const;

 private:
  bool startBus();
  bool startServer();
  bool startWindowManager();
  static QString StartAnnouncing(QProcess& process, const QString& program, const QStringList& arguments);
  static void Stop(QProcess& process);

  QSize screenSize_;
  QProcess bus_;
  QString busAddress_;
  QProcess server_;
  QProcess windowManager_;
  QString display_;
  QString error_;
};
