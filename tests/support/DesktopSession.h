#pragma once

#include "tests/support/XDesktop.h"

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// One program run on a desktop of its own, as a user runs it: a virtual screen with openbox, a fresh home
// folder, and real X input through xdotool (XTest). Window geometry is read from the X server, pictures
// from screenshots.
class DesktopSession {
 public:
  explicit DesktopSession(QSize screenSize = QSize(1280, 1024));
  ~DesktopSession();

  // Starts the desktop; false (with the reason in error()) when Xvfb or openbox cannot start.
  bool start();
  QString error() const { return desktop_.error(); }

  QString home() const { return home_.path(); }
  QString settingsFile() const { return home_.path() + QStringLiteral("/config/kavoflvplayer.ini"); }
  QProcessEnvironment& environment() { return environment_; }
  QSize screenSize() const { return desktop_.screenSize(); }

  // Starts the player of the build tree (or the given program) with these arguments.
  void startPlayer(const QStringList& arguments = {}, const QString& program = QString());
  QProcess& player() { return player_; }

  // Runs xdotool with the arguments and returns what it printed; its --sync searches wait on the X
  // server's events, not on a clock.
  QString xdo(const QStringList& arguments, int timeoutMs = 15000);
  // The first visible window whose name matches the pattern, once there is one; empty after 30 s. Then,
  // with the player still running, the backtraces of its threads are printed: a hung start shows where.
  QString waitForWindow(const QString& namePattern);
  // No visible window matches the pattern any more (within 15 s): a closed dialog no longer covers the
  // window under it, so a click there reaches that window.
  bool waitUntilGone(const QString& namePattern);
  QString activeWindow();
  // The window's client area on the screen.
  QRect geometry(const QString& window);
  // Real input: a left click, a double click, the wheel (button 4 up, 5 down) at a point of the window,
  // keys by their X names ("space", "shift+Right", "ctrl+o") to whatever window has the focus.
  void click(const QString& window, QPoint point, int button = 1, int repeat = 1);
  void key(const QString& keys);
  // Keys for one window that the press may close (a dialog's Return or Escape): the window is made active
  // and the keys go through the X server's test extension. Sent to the window by its id, a press that
  // closes it leaves the release with nowhere to go: the key stays held and repeats into the next window.
  void keyClosing(const QString& window, const QString& keys);
  // Drags the file or folder from a window that offers it as a file manager does (a "file:" URL, proposed
  // as a move) onto the window with real input, releases it once the window has said it takes it, and
  // returns what the drag source said ("accepted", then "dropped copy", "dropped move", ...).
  QByteArray dragFileOnto(const QString& window, const QString& path);

  // A picture of the window ("root" for the whole screen).
  QImage screenshot(const QString& window);
  // Looks again every tenth of a second until the condition holds, at most `limitMs`: nothing on the X
  // server announces a drawn picture or a finished probe.
  static bool LookUntil(const std::function<bool()>& condition, int limitMs = 15000);
  // Stays away for a while, as a user looking at another program does. Qt lets a window stay active when
  // the focus comes back within 400 ms of leaving, so a visit shorter than that is no visit for it.
  static void StayAway(int ms = 1000);
  // Two pictures of the area a second apart are equal: the video stands still.
  bool pictureStandsStill(const QString& window, const QRect& area);
  // Share of the area's sample points that are neither black nor grey: a colourful picture shows.
  static double ColourfulShare(const QImage& shot, const QRect& area);

 private:
  static QString PlayerThreads(qint64 processId);

  XDesktop desktop_;
  QTemporaryDir home_;
  QProcessEnvironment environment_;
  QProcess player_;
};

// The player program of the build tree.
QString BuiltPlayerPath();
