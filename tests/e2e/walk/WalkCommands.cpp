/*
 * Holds the fixed table of walk steps and turns a step into the keys sent for it. WalkCommands
 * builds the table once as a function-local static, so the pointers FindWalkCommand returns stay
 * valid for the program's life. KeysFor is the only place where the keys depend on the current
 * video.
 */
#include "tests/e2e/walk/WalkCommands.h"

#include "tests/e2e/walk/WalkVideo.h"

#include <cmath>

const std::vector<WalkCommand>& WalkCommands()
{
  using A = WalkAction;
  // Each row is name, action, amount, keys and weight. Launch and to-end carry no fixed keys, and
  // menu-click has none so that the driver right-clicks. Launch's weight of 0 keeps random walks
  // from drawing it.
  static const std::vector<WalkCommand> commands{
      {QStringLiteral("launch"), A::Launch, 0, {}, 0},
      {QStringLiteral("pause"), A::TogglePause, 0, {QStringLiteral("space")}, 6},
      {QStringLiteral("back-5s"), A::SeekBy, -5, {QStringLiteral("Left")}, 4},
      {QStringLiteral("forward-5s"), A::SeekBy, 5, {QStringLiteral("Right")}, 4},
      {QStringLiteral("forward-60s"), A::SeekBy, kLongSeekSeconds, {QStringLiteral("Up")}, 4},
      {QStringLiteral("back-60s"), A::SeekBy, -kLongSeekSeconds, {QStringLiteral("Down")}, 4},
      {QStringLiteral("start-over"), A::GoToStart, 0, {QStringLiteral("Home")}, 3},
      {QStringLiteral("to-middle"), A::GoToMiddle, 0, {QStringLiteral("Home"), QStringLiteral("Up")}, 5},
      {QStringLiteral("to-end"), A::PlayToEnd, 0, {}, 4},
      {QStringLiteral("volume-down"), A::ChangeVolume, -1, {QStringLiteral("9")}, 3},
      {QStringLiteral("volume-up"), A::ChangeVolume, 1, {QStringLiteral("0")}, 3},
      {QStringLiteral("mute"), A::ToggleMute, 0, {QStringLiteral("m")}, 3},
      {QStringLiteral("full-screen"), A::ToggleFullScreen, 0, {QStringLiteral("f")}, 8},
      {QStringLiteral("full-screen-f11"), A::ToggleFullScreen, 0, {QStringLiteral("F11")}, 3},
      {QStringLiteral("full-screen-alt-return"), A::ToggleFullScreen, 0, {QStringLiteral("alt+Return")}, 2},
      {QStringLiteral("escape"), A::Escape, 0, {QStringLiteral("Escape")}, 6},
      {QStringLiteral("next"), A::NextVideo, 0, {QStringLiteral("n")}, 8},
      {QStringLiteral("next-page-down"), A::NextVideo, 0, {QStringLiteral("Page_Down")}, 3},
      {QStringLiteral("previous"), A::PreviousVideo, 0, {QStringLiteral("p")}, 6},
      {QStringLiteral("previous-page-up"), A::PreviousVideo, 0, {QStringLiteral("Page_Up")}, 3},
      {QStringLiteral("faster"), A::ChangeSpeed, 1, {QStringLiteral("bracketright")}, 3},
      {QStringLiteral("slower"), A::ChangeSpeed, -1, {QStringLiteral("bracketleft")}, 3},
      {QStringLiteral("normal-speed"), A::ChangeSpeed, 0, {QStringLiteral("BackSpace")}, 2},
      {QStringLiteral("frame-forward"), A::StepFrame, 1, {QStringLiteral("period")}, 3},
      {QStringLiteral("frame-back"), A::StepFrame, -1, {QStringLiteral("comma")}, 3},
      {QStringLiteral("screenshot"), A::TakeScreenshot, 0, {QStringLiteral("s")}, 4},
      {QStringLiteral("menu-click"), A::OpenMenu, 0, {}, 4},
      {QStringLiteral("menu-shift-f10"), A::OpenMenu, 0, {QStringLiteral("shift+F10")}, 2},
      {QStringLiteral("menu-key"), A::OpenMenu, 0, {QStringLiteral("Menu")}, 2},
      {QStringLiteral("open-and-cancel"), A::OpenAndCancel, 0, {QStringLiteral("ctrl+o")}, 2},
      {QStringLiteral("quit"), A::Quit, 0, {QStringLiteral("q")}, 1},
      {QStringLiteral("quit-ctrl-q"), A::Quit, 0, {QStringLiteral("ctrl+q")}, 1},
      {QStringLiteral("quit-ctrl-w"), A::Quit, 0, {QStringLiteral("ctrl+w")}, 1},
  };
  return commands;
}

// A linear search for the exact name: the first match is returned, and an unknown name gives
// nullptr.
const WalkCommand* FindWalkCommand(const QString& name)
{
  for (const WalkCommand& command : WalkCommands()) {
    if (command.name == name) {
      return &command;
    }
  }
  return nullptr;
}

QStringList KeysFor(const WalkCommand& command, const WalkVideo& current)
{
  if (command.action != WalkAction::PlayToEnd) {
    return command.keys;
  }
  // Every long seek but the last stays short of the end; the last one is cut to the end.
  const auto seeks = static_cast<qsizetype>(std::ceil(current.length / kLongSeekSeconds));
  return QStringList{QStringLiteral("Home")} + QStringList(seeks, QStringLiteral("Up"));
}
