#pragma once

#include "tests/e2e/walk/Disagreement.h"
#include "tests/e2e/walk/PlayerModel.h"

#include <optional>

class DesktopSession;

// Gives the player a step's input as its user does: keys to the window that has the focus, a right-click on the
// picture, the Open dialog left with Escape, a start from the command line.
class WalkDriver {
 public:
  explicit WalkDriver(DesktopSession& session) : session_(session) {}

  // `before` is the model before the step. A disagreement when the player left no way to give it.
  std::optional<Disagreement> perform(const WalkCommand& command, const PlayerModel& before, const QString& mainWindow);

 private:
  void rightClickOnPicture(const QString& mainWindow, bool fullScreen);
  std::optional<Disagreement> openAndCancel(const QStringList& keys);

  DesktopSession& session_;
};
