#pragma once

#include <QKeyCombination>
#include <QString>

#include <optional>
#include <vector>

class QKeyEvent;

// Everything the user can ask of the player with the keyboard or the mouse.
enum class PlayerCommand {
  OpenFile,
  TogglePause,
  SeekBy,
  GoToStart,
  VolumeBy,
  ToggleMute,
  ToggleFullScreen,
  LeaveFullScreen,
  Quit,
  NextVideo,
  PreviousVideo,
  SpeedBy,
  NormalSpeed,
  FrameStep,
  TakeScreenshot,
  ConvertToMp3,
  ShowSettings,
  ShowAbout,
  ShowMenu,
};

struct CommandStep {
  PlayerCommand command;
  double amount = 0;  // seconds for SeekBy, volume bars for VolumeBy, speed steps for SpeedBy, frames for FrameStep
  bool operator==(const CommandStep&) const = default;
};

// Commands that act on an open video; the others work from the start.
bool NeedsOpenVideo(PlayerCommand command);
// The command's entry in the picture's menu.
QString MenuText(PlayerCommand command);

// The mouse's part in the gestures.
enum class MouseGesture { None, ClickOnPicture, DoubleClickOnPicture, WheelUp, WheelDown, DropFiles, RightClick };

// One line of the gesture table: a command, the keys and the mouse gesture that give it, and what it does
// in the words of the help text.
struct Gesture {
  CommandStep step;
  std::vector<QKeyCombination> keys;
  MouseGesture mouse = MouseGesture::None;
  const char* description;
};

// Every gesture of the player, in the order the help lists them.
const std::vector<Gesture>& PlayerGestures();

// The command a key gives while a video is open, whichever widget has the focus. A key without Shift in
// the table also works with Shift held, for keyboards that need Shift for digits.
std::optional<CommandStep> CommandForKey(const QKeyEvent& key);
std::optional<CommandStep> CommandForMouse(MouseGesture gesture);
// The first key that gives the step, for menus; empty when none does.
QKeyCombination KeyFor(const CommandStep& step);

// The keys and the mouse as users read them ("Space", "Shift+Left", "Alt+Return", "double-click on the
// picture"), one line per command: the text of --help and the manual page.
QString GesturesHelpText();
