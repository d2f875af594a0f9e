#pragma once

#include "tests/e2e/walk/Disagreement.h"
#include "tests/e2e/walk/PlayerModel.h"

#include <QString>

#include <optional>

class DesktopSession;

// Compares the real player with the model after a step, from what the X server and the disk show:
// - one window of the player that the window manager places, named after the current video; it fills the screen
//   exactly in full screen and lies inside the screen otherwise; a menu shows exactly while one is open;
// - a video just opened shows its picture;
// - a quit ends the player within 2 s and leaves no window of it;
// - a video certainly left part-way is in the remembered positions, at least where the model had it;
// - the stored volume and mute follow the keys; a screenshot of a video lands in the pictures folder.
// Each look is repeated until it agrees or its time is up: on a busy machine the player may take a while.
class InvariantChecker {
 public:
  explicit InvariantChecker(DesktopSession& session) : session_(session) {}

  // `processId` is the player's, also after a step that quit it.
  std::optional<Disagreement> check(const PlayerModel& model, const StepEffects& effects, qint64 processId);
  // The player's main window, as the last look found it.
  const QString& mainWindow() const { return mainWindow_; }

 private:
  std::optional<Disagreement> windowsAgree(const PlayerModel& model, qint64 processId, int limitMs);
  std::optional<Disagreement> pictureShows(const PlayerModel& model);
  std::optional<Disagreement> quitsAtOnce(qint64 processId);
  std::optional<Disagreement> positionKept(const StepEffects& effects);
  std::optional<Disagreement> volumeKept(const PlayerModel& model);
  std::optional<Disagreement> screenshotSaved(const PlayerModel& model);

  DesktopSession& session_;
  QString mainWindow_;
};
