/*
 * Compares the running player with the model after each step, polling the X server and files in
 * the session's home through DesktopSession until they agree or a time limit runs out. check()
 * chooses the looks from the step's effects and stops at the first disagreement. After a quit only
 * the quit, position and volume looks run; otherwise windowsAgree runs first. It also records the
 * main window id in mainWindow_, which pictureShows then screenshots, so that order must hold.
 * Position and volume are read from the player's state file and settings file.
 */
#include "tests/e2e/walk/InvariantChecker.h"

#include "tests/e2e/walk/PictureArea.h"
#include "tests/e2e/walk/ShownWindows.h"
#include "tests/support/DesktopSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>

#include <algorithm>

namespace {

// Time for an ordinary look after a step that neither starts the player nor opens a video.
constexpr int kLookLimitMs = 10000;
// A video just opened: the player probes it, fits the window and shows the first picture.
constexpr int kNewVideoLimitMs = 15000;
// The program itself starting, as long as a test waits for any window to come.
constexpr int kStartLimitMs = 30000;
#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the leak check runs as the program ends: its time is the sanitizer's, not the
// player's.
constexpr int kQuitLimitMs = 10000;
#else
constexpr int kQuitLimitMs = 2000;
#endif

const QString kSettingsSection = QStringLiteral("Software\\\\Kavo FLV Player/");

// Formats a rectangle as position and size; QRect(10, 20, 640, 434) gives "(10,20 640x434)".
QString Place(const QRect& r)
{
  return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Each window is quoted with its place, joined by commas; an empty list gives "none" so the detail
// never reads blank.
QString Names(const std::vector<const ShownWindow*>& windows)
{
  QStringList names;
  for (const ShownWindow* window : windows) {
    names << QStringLiteral("\"%1\" %2").arg(window->name, Place(window->geometry));
  }
  return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

// Windows without override-redirect are the ones the window manager places; override-redirect ones
// count as menus unless they are tooltips, which are ignored. The looks run in a fixed order and
// the first failure is returned, so with two placed windows the caption is never compared.
std::optional<Disagreement> WindowsDisagree(const std::vector<ShownWindow>& shown, const PlayerModel& model,
                                            QSize screenSize)
{
  std::vector<const ShownWindow*> placed;
  std::vector<const ShownWindow*> menus;
  for (const ShownWindow& window : shown) {
    if (!window.overrideRedirect) {
      placed.push_back(&window);
    } else if (!window.tooltip) {
      menus.push_back(&window);
    }
  }
  // Zero placed windows also fails, such as while the window is not yet mapped; the caller's
  // polling gives it time.
  if (placed.size() != 1) {
    return Disagreement{QStringLiteral("window-count"),
                        QStringLiteral("%1 windows of the player show: %2").arg(placed.size()).arg(Names(placed))};
  }
  const ShownWindow& main = *placed.front();
  const QString caption = model.currentVideo().caption();
  if (main.name != caption) {
    return Disagreement{QStringLiteral("caption"),
                        QStringLiteral("the window is named \"%1\", not \"%2\"").arg(main.name, caption)};
  }
  const PlayerState& state = model.state();
  const QRect screen(QPoint(0, 0), screenSize);
  if (state.fullScreen && main.geometry != screen) {
    return Disagreement{QStringLiteral("full-screen"),
                        QStringLiteral("the window lies at %1, not over the whole screen").arg(Place(main.geometry))};
  }
  // A window left covering the screen is reported as full-screen rather than as a placement
  // problem, since the screen rectangle itself lies inside the screen.
  if (!state.fullScreen && main.geometry == screen) {
    return Disagreement{QStringLiteral("full-screen"), QStringLiteral("the window still fills the screen")};
  }
  if (!state.fullScreen && !screen.contains(main.geometry)) {
    return Disagreement{QStringLiteral("placement"),
                        QStringLiteral("the window lies at %1, not inside the screen").arg(Place(main.geometry))};
  }
  // A menu must show exactly while the model has one open; a stray menu and a missing one are both
  // "menu".
  if (state.menuOpen != !menus.empty()) {
    return Disagreement{QStringLiteral("menu"), state.menuOpen ? QStringLiteral("no menu shows")
                                                               : QStringLiteral("a menu shows: ") + Names(menus)};
  }
  return std::nullopt;
}

// Where the player keeps the video's position, as its state file says; nothing when it keeps none.
std::optional<double> KeptPosition(const QString& stateFile, const QString& video)
{
  // An absent or unreadable file counts as no kept position, so a poll keeps waiting for the
  // player to write it.
  QFile file(stateFile);
  if (!file.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  // Entries are matched by absolute path, so a relative video path still finds its entry.
  const QString path = QFileInfo(video).absoluteFilePath();
  // Text that is not a JSON array yields an empty array here and so no position; entries without a
  // numeric position are skipped and the first match wins.
  for (const QJsonValue& entry : QJsonDocument::fromJson(file.readAll()).array()) {
    const QJsonObject kept = entry.toObject();
    if (kept.value(QStringLiteral("path")).toString() == path && kept.value(QStringLiteral("position")).isDouble()) {
      return kept.value(QStringLiteral("position")).toDouble();
    }
  }
  return std::nullopt;
}

// A failed start gives Qt's error text; otherwise the exit code, or "a crash" for an abnormal
// exit.
QString HowItEnded(const QProcess& player)
{
  if (player.error() == QProcess::FailedToStart) {
    return QStringLiteral("no start: ") + player.errorString();
  }
  return player.exitStatus() == QProcess::NormalExit ? QStringLiteral("exit status %1").arg(player.exitCode())
                                                     : QStringLiteral("a crash");
}

}  // namespace

// The limit follows the step: 30 s if it started the player, else 15 s if it opened a video, else
// 10 s; a step that does both gets 30 s because started is tested first.
std::optional<Disagreement> InvariantChecker::check(const PlayerModel& model, const StepEffects& effects,
                                                    qint64 processId)
{
  std::optional<Disagreement> found;
  if (effects.quit) {
    found = quitsAtOnce(processId);
  } else {
    found = windowsAgree(model, processId,
                         effects.started ? kStartLimitMs : effects.videoOpened ? kNewVideoLimitMs : kLookLimitMs);
    if (!found && effects.videoOpened) {
      found = pictureShows(model);
    }
    if (!found && effects.screenshotTaken) {
      found = screenshotSaved(model);
    }
  }
  // The position and volume looks also follow a quit, as the player should have written both on
  // its way out.
  if (!found && effects.leftPartWay) {
    found = positionKept(effects);
  }
  if (!found) {
    found = volumeKept(model);
  }
  return found;
}

// Returns the disagreement from the last poll, or none once a poll agrees.
std::optional<Disagreement> InvariantChecker::windowsAgree(const PlayerModel& model, qint64 processId, int limitMs)
{
  std::optional<Disagreement> found;
  DesktopSession::LookUntil(
      [&] {
        const QProcess& player = session_.player();
        // A player that has ended cannot come to agree, so the poll stops at once with "ended"
        // set.
        if (player.state() == QProcess::NotRunning) {
          found = Disagreement{QStringLiteral("ended"), QStringLiteral("the player ended by itself, with ") +
                                                            HowItEnded(player)};
          return true;
        }
        const std::vector<ShownWindow> shown = ShownWindowsOf(session_, processId);
        const auto placedByTheManager = [](const ShownWindow& w) { return !w.overrideRedirect; };
        // The main window id is updated only when exactly one placed window shows; otherwise the
        // previous id stays.
        if (std::count_if(shown.begin(), shown.end(), placedByTheManager) == 1) {
          mainWindow_ = std::find_if(shown.begin(), shown.end(), placedByTheManager)->id;
        }
        found = WindowsDisagree(shown, model, session_.screenSize());
        return !found.has_value();
      },
      limitMs);
  return found;
}

std::optional<Disagreement> InvariantChecker::pictureShows(const PlayerModel& model)
{
  const WalkVideo& video = model.currentVideo();
  const bool shows = DesktopSession::LookUntil(
      [&] {
        // Uses the id that windowsAgree just recorded; the colourful-picture test knows full
        // screen and the video's picture size.
        return ShowsColourfulPicture(session_.screenshot(mainWindow_), model.state().fullScreen, video.pictureSize);
      },
      kNewVideoLimitMs);
  if (shows) {
    return std::nullopt;
  }
  return Disagreement{QStringLiteral("picture"),
                      QStringLiteral("the picture of %1 does not show in the window").arg(video.caption())};
}

std::optional<Disagreement> InvariantChecker::quitsAtOnce(qint64 processId)
{
  // The checker must not wait when the player has already gone, since waitForFinished would then
  // fail.
  QProcess& player = session_.player();
  // The quit key went out just now.
  if (player.state() != QProcess::NotRunning && !player.waitForFinished(kQuitLimitMs)) {
    return Disagreement{QStringLiteral("quit"), QStringLiteral("the player still runs 2 s after the quit key")};
  }
  // Only a normal exit with code 0 counts as a clean quit.
  if (player.exitStatus() != QProcess::NormalExit || player.exitCode() != 0) {
    return Disagreement{QStringLiteral("quit"), QStringLiteral("the player quit with ") + HowItEnded(player)};
  }
  QString left;
  const bool gone = DesktopSession::LookUntil(
      [&] {
        // Windows can outlive the process for a moment, so the search by process id is repeated
        // until its output is empty.
        left = session_.xdo({QStringLiteral("search"), QStringLiteral("--pid"), QString::number(processId)});
        return left.isEmpty();
      },
      kLookLimitMs);
  if (!gone) {
    // The search prints one window id per line; they are joined with spaces to keep the detail on
    // one line.
    return Disagreement{QStringLiteral("quit"), QStringLiteral("windows of the ended player remain: ") +
                                                    left.split(QLatin1Char('\n')).join(QLatin1Char(' '))};
  }
  return std::nullopt;
}

std::optional<Disagreement> InvariantChecker::positionKept(const StepEffects& effects)
{
  const QString stateFile = session_.home() + QStringLiteral("/.local/state/kavoflvplayer/positions.json");
  std::optional<double> kept;
  const bool ok = DesktopSession::LookUntil(
      [&] {
        kept = KeptPosition(stateFile, *effects.leftPartWay);
        // A later position is accepted: the player may have played on past where the model last
        // had it.
        return kept && *kept >= effects.keptAtLeast;
      },
      kLookLimitMs);
  if (ok) {
    return std::nullopt;
  }
  return Disagreement{QStringLiteral("positions"),
                      QStringLiteral("%1, left part-way at %2 s or later, is kept %3 in %4")
                          .arg(QFileInfo(*effects.leftPartWay).fileName())
                          .arg(effects.keptAtLeast)
                          .arg(kept ? QStringLiteral("at %1 s").arg(*kept) : QStringLiteral("nowhere"), stateFile)};
}

std::optional<Disagreement> InvariantChecker::volumeKept(const PlayerModel& model)
{
  // What the player never changed it need not write: the settings' defaults stand for it.
  const QString volumeWanted = QString::number(model.volumeLevel());
  const QString muteWanted = model.state().muted ? QStringLiteral("true") : QStringLiteral("false");
  QString volume;
  QString mute;
  const bool ok = DesktopSession::LookUntil(
      [&] {
        const QSettings settings(session_.settingsFile(), QSettings::IniFormat);
        // When a key is absent the defaults 100 and false stand in, so a player that never touched
        // the sound passes without writing.
        volume = settings.value(kSettingsSection + QStringLiteral("Volume"), QStringLiteral("100")).toString();
        mute = settings.value(kSettingsSection + QStringLiteral("Mute"), QStringLiteral("false")).toString();
        return volume == volumeWanted && mute == muteWanted;
      },
      kLookLimitMs);
  if (ok) {
    return std::nullopt;
  }
  return Disagreement{QStringLiteral("volume"),
                      QStringLiteral("the settings keep volume %1, mute %2; the keys gave %3, %4")
                          .arg(volume, mute, volumeWanted, muteWanted)};
}

std::optional<Disagreement> InvariantChecker::screenshotSaved(const PlayerModel& model)
{
  const QString caption = model.currentVideo().caption();
  // The wanted count is the model's total for the current video; extra files matching the caption
  // still pass.
  const int wanted = model.screenshotsOf(model.state().current);
  qsizetype saved = 0;
  const bool ok = DesktopSession::LookUntil(
      [&] {
        // Files are matched as the caption, a space and any text ending in .png.
        saved = QDir(session_.home() + QStringLiteral("/Pictures"))
                    .entryList({caption + QStringLiteral(" *.png")}, QDir::Files)
                    .size();
        return saved >= wanted;
      },
      kLookLimitMs);
  if (ok) {
    return std::nullopt;
  }
  return Disagreement{QStringLiteral("screenshot"),
                      QStringLiteral("%1 pictures of %2 in ~/Pictures, not %3").arg(saved).arg(caption).arg(wanted)};
}
