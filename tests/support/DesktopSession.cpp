/*
 * Drives one player process on a private X desktop for tests. start() starts the desktop and
 * builds environment_ from it with a fresh temporary home, and startPlayer() hands that
 * environment to the player, so start() comes first. Input, window searches and geometry all go
 * through desktop_, mostly as xdotool arguments passed by xdo(). Waiting is done by polling in
 * LookUntil(), which keeps a Qt event loop running between looks; waitForWindow(), waitUntilGone()
 * and dragFileOnto() are built on it. Screenshots come from the import tool and are compared or
 * sampled for colour to judge what the video shows.
 */
#include "tests/support/DesktopSession.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

// Joins the build-time program root macro with the player's path inside it; startPlayer() uses
// this when it is given no program.
QString BuiltPlayerPath()
{
  return QStringLiteral(KAVO_BUILD_PROGRAM_ROOT "/Kavo FLV Player/kavoflvplayer");
}

DesktopSession::DesktopSession(QSize screenSize) : desktop_(screenSize) {}

DesktopSession::~DesktopSession()
{
  // The player is killed rather than asked to quit, and at most five seconds are spent waiting for
  // it, so a hung player cannot hold up the test's end.
  if (player_.state() != QProcess::NotRunning) {
    player_.kill();
    player_.waitForFinished(5000);
  }
}

bool DesktopSession::start()
{
  if (!desktop_.start()) {
    return false;
  }
  environment_ = desktop_.environment();
  // HOME and the config folder point into the temporary home, so settings written through these
  // variables land under home(), where settingsFile() looks.
  environment_.insert(QStringLiteral("HOME"), home_.path());
  environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path() + QStringLiteral("/config"));
  environment_.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home_.path() + QStringLiteral("/Documents"));
  environment_.remove(QStringLiteral("KAVO_PROGRAM_ROOT"));
  // What the player remembers goes into the fresh home as well.
  environment_.remove(QStringLiteral("XDG_STATE_HOME"));
  environment_.remove(QStringLiteral("XDG_DATA_HOME"));
  // Removed so that an outside scale factor does not change the size of the player's windows.
  environment_.remove(QStringLiteral("QT_SCALE_FACTOR"));
  // XDG_DOCUMENTS_DIR names this folder, so it is made to exist before any player starts.
  QDir().mkpath(home_.path() + QStringLiteral("/Documents"));
  return true;
}

void DesktopSession::startPlayer(const QStringList& arguments, const QString& program)
{
  player_.setProcessEnvironment(environment_);
  player_.setWorkingDirectory(home_.path());
  player_.start(program.isEmpty() ? BuiltPlayerPath() : program, arguments);
}

QString DesktopSession::xdo(const QStringList& arguments, int timeoutMs)
{
  return desktop_.xdotool(arguments, timeoutMs);
}

QString DesktopSession::waitForWindow(const QString& namePattern)
{
  // Short searches one after another rather than one long "search --sync": a search that goes astray
  // (a window closing under it, a slow start) costs one look, not the whole wait.
  QString found;
  // Looks every tenth of a second for up to 30 s; each search may take 5 s, and only the first
  // window id it prints is kept.
  const bool shown = LookUntil(
      [&] {
        found = xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), namePattern},
                    5000)
                    .section(QLatin1Char('\n'), 0, 0);
        return !found.isEmpty();
      },
      30000);
  if (!shown) {
    // The pattern "." matches every non-empty name, and getwindowname with %@ prints the name of
    // each window found, one per line.
    const QString names = xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                               QStringLiteral("."), QStringLiteral("getwindowname"), QStringLiteral("%@")});
    qWarning("No visible window is named like %s; the visible ones: %s; the player is %s", qPrintable(namePattern),
             qPrintable(QString(names).replace(QLatin1Char('\n'), QLatin1String(" | "))),
             player_.state() == QProcess::Running ? "running" : "not running");
    if (player_.state() == QProcess::Running) {
      qWarning("What the player's threads are doing:\n%s", qPrintable(PlayerThreads(player_.processId())));
    }
  }
  return found;
}

QString DesktopSession::PlayerThreads(qint64 processId)
{
  QProcess debugger;
  debugger.setProcessChannelMode(QProcess::MergedChannels);
  // gdb attaches to the process, prints up to 40 frames of every thread and leaves; merged
  // channels keep its own complaints in the returned text.
  debugger.start(QStringLiteral("gdb"), {QStringLiteral("-p"), QString::number(processId), QStringLiteral("-batch"),
                                         QStringLiteral("-ex"), QStringLiteral("thread apply all bt 40")});
  if (!debugger.waitForFinished(60000)) {
    debugger.kill();
    debugger.waitForFinished();
  }
  return QString::fromLocal8Bit(debugger.readAll());
}

bool DesktopSession::waitUntilGone(const QString& namePattern)
{
  return LookUntil([&] {
    return xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), namePattern})
        .isEmpty();
  });
}

QByteArray DesktopSession::dragFileOnto(const QString& window, const QString& path)
{
  QProcess source;
  source.setProcessEnvironment(environment_);
  source.start(QStringLiteral(KAVO_TEST_HELPER_DIR "/drag_source"), {path});
  const QString sourceWindow = waitForWindow(QStringLiteral("^Drag Source$"));
  QByteArray said;
  if (!sourceWindow.isEmpty()) {
    const QRect from = geometry(sourceWindow);
    const QRect to = geometry(window);
    xdo({QStringLiteral("mousemove"), QString::number(from.center().x()), QString::number(from.center().y()),
         QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 10; ++step) {
      // Ten moves along the straight line between the two centres: from (100,100) to (600,400),
      // step 3 gives (100,100) + (500,300)*3/10 = (250,190), and step 10 lands on the target's
      // centre.
      const QPoint at = from.center() + (to.center() - from.center()) * step / 10;
      xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    }
    // A drop before the window has answered is no drop. On a busy machine the moves may all come before
    // the source's drag has begun, and a drag only asks the window under the pointer when the pointer moves:
    // it goes on moving a pixel to and fro until the window has answered.
    int nudge = 1;
    // Each look first collects the source's output, then moves the pointer one pixel left or right
    // of the target's centre in turn, for up to 15 s.
    const bool accepted = LookUntil([&] {
      said += source.readAllStandardOutput();
      if (said.contains("accepted")) {
        return true;
      }
      nudge = -nudge;
      xdo({QStringLiteral("mousemove"), QString::number(to.center().x() + nudge), QString::number(to.center().y())});
      return false;
    });
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
    if (accepted) {
      // Only after an acceptance is there a drop to wait for; the source then reports it as
      // "dropped " followed by the action.
      LookUntil([&] {
        said += source.readAllStandardOutput();
        return said.contains("dropped ");
      });
    }
  }
  // The source is killed in every case, and all it said is returned, which is empty when its
  // window never appeared.
  source.kill();
  source.waitForFinished();
  return said;
}

QString DesktopSession::activeWindow()
{
  return xdo({QStringLiteral("getactivewindow")});
}

QRect DesktopSession::geometry(const QString& window)
{
  bool ok = false;
  const quint32 id = window.toUInt(&ok);
  return ok ? desktop_.windowGeometry(id) : QRect();
}

// --window makes the point relative to that window, and --repeat with a count gives double clicks.
void DesktopSession::click(const QString& window, QPoint point, int button, int repeat)
{
  // No --sync: it would wait for ever when the pointer is already there.
  xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
       QString::number(point.x()), QString::number(point.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
       QString::number(repeat), QString::number(button)});
}

void DesktopSession::key(const QString& keys)
{
  xdo({QStringLiteral("key"), keys});
}

void DesktopSession::keyClosing(const QString& window, const QString& keys)
{
  xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
  key(keys);
}

QImage DesktopSession::screenshot(const QString& window)
{
  QProcess import;
  import.setProcessEnvironment(environment_);
  import.start(QStringLiteral("import"), {QStringLiteral("-window"), window, QStringLiteral("png:-")});
  import.waitForFinished(15000);
  return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

bool DesktopSession::LookUntil(const std::function<bool()>& condition, int limitMs)
{
  // Waits in a nested event loop rather than sleeping, so queued signals and child processes keep
  // being served; a 15 s limit gives about 150 looks, plus one final look after the limit.
  QEventLoop loop;
  QTimer guard;
  guard.setSingleShot(true);
  guard.start(limitMs);
  while (guard.isActive()) {
    if (condition()) {
      return true;
    }
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return condition();
}

void DesktopSession::StayAway(int ms)
{
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool DesktopSession::pictureStandsStill(const QString& window, const QRect& area)
{
  const QImage before = screenshot(window).copy(area);
  StayAway(1000);
  const QImage after = screenshot(window).copy(area);
  // A failed first screenshot gives a null image and counts as moving.
  return !before.isNull() && before == after;
}

double DesktopSession::ColourfulShare(const QImage& shot, const QRect& area)
{
  int colourful = 0;
  int samples = 0;
  // Samples every 8th pixel in both directions, stopping before bottom() and right(); a 64x64 area
  // at the origin gives 8 x 8 = 64 samples.
  for (int y = area.top(); y < area.bottom(); y += 8) {
    for (int x = area.left(); x < area.right(); x += 8) {
      const QColor c = shot.pixelColor(x, y);
      ++samples;
      // Saturation and value run from 0 to 255, so black, grey and white points each fail one of
      // the two tests.
      if (c.saturation() > 80 && c.value() > 60) {
        ++colourful;
      }
    }
  }
  return samples == 0 ? 0 : static_cast<double>(colourful) / samples;
}
