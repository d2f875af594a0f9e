/*
 * Turns a walk step into input for the player. A launch starts the player on every path of the
 * play list. A keyless menu command right-clicks the centre of the picture. Open-and-cancel sends
 * its keys and waits for the Open dialog. Any other step sends KeysFor's keys through xdo key.
 */
#include "tests/e2e/walk/WalkDriver.h"

#include "tests/e2e/walk/PictureArea.h"
#include "tests/e2e/walk/ShownWindows.h"
#include "tests/support/DesktopSession.h"

namespace {

// The dialog comes up as a new window: as long as a new video's picture may take.
constexpr int kDialogLimitMs = 15000;
constexpr int kStartLimitMs = 15000;

}  // namespace

std::optional<Disagreement> WalkDriver::perform(const WalkCommand& command, const PlayerModel& before,
                                                const QString& mainWindow)
{
  switch (command.action) {
  case WalkAction::Launch: {
    QStringList files;
    for (const WalkVideo& video : before.playList()) {
      files << video.path;
    }
    session_.startPlayer(files);
    session_.player().waitForStarted(kStartLimitMs);
    return std::nullopt;
  }
  case WalkAction::OpenMenu:
    if (command.keys.isEmpty()) {
      // The picture area comes from the window's current size and the model's full-screen flag, so
      // in windowed mode the click stays above the button panel.
      rightClickOnPicture(mainWindow, before.state().fullScreen);
      return std::nullopt;
    }
    break;
  case WalkAction::OpenAndCancel:
    // Only this path can report a disagreement.
    return openAndCancel(command.keys);
  default:
    break;
  }
  session_.xdo(QStringList{QStringLiteral("key")} + KeysFor(command, before.currentVideo()));
  return std::nullopt;
}

void WalkDriver::rightClickOnPicture(const QString& mainWindow, bool fullScreen)
{
  const QRect picture = PictureArea(session_.geometry(mainWindow).size(), fullScreen);
  session_.click(mainWindow, picture.center(), 3);
}

std::optional<Disagreement> WalkDriver::openAndCancel(const QStringList& keys)
{
  session_.xdo(QStringList{QStringLiteral("key")} + keys);
  const qint64 processId = session_.player().processId();
  QString dialog;
  // Polls the process's shown windows until one named Open that is not override-redirect appears,
  // or 15 s pass. Menus and tooltips are override-redirect, so they never match.
  DesktopSession::LookUntil(
      [&] {
        for (const ShownWindow& window : ShownWindowsOf(session_, processId)) {
          if (!window.overrideRedirect && window.name == QStringLiteral("Open")) {
            dialog = window.id;
          }
        }
        return !dialog.isEmpty();
      },
      kDialogLimitMs);
  if (dialog.isEmpty()) {
    return Disagreement{QStringLiteral("dialog"), keys.join(QLatin1Char(' ')) + QStringLiteral(" showed no Open dialog")};
  }
  // The dialog's id is known here, so Escape goes to that dialog.
  session_.keyClosing(dialog, QStringLiteral("Escape"));
  return std::nullopt;
}
