/*
 * Holds the one gesture table that maps each command step to its keys, its mouse gesture and its
 * help words, and derives key lookup, mouse lookup, menu shortcuts and the help text from it.
 * Lookups scan the table in order, so the first matching row wins. NeedsOpenVideo and MenuText
 * give per-command facts kept outside the table.
 */
#include "player/desktop/PlayerCommands.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QStringList>

bool NeedsOpenVideo(PlayerCommand command)
{
  // These five work before any video is open; the default makes every other command need one.
  switch (command) {
  case PlayerCommand::OpenFile:
  case PlayerCommand::Quit:
  case PlayerCommand::ShowSettings:
  case PlayerCommand::ShowAbout:
  case PlayerCommand::ShowMenu:
    return false;
  default:
    return true;
  }
}

QString MenuText(PlayerCommand command)
{
  switch (command) {
  case PlayerCommand::OpenFile:
    return QStringLiteral("Open…");
  case PlayerCommand::TogglePause:
    return QStringLiteral("Play/Pause");
  case PlayerCommand::NextVideo:
    return QStringLiteral("Next");
  case PlayerCommand::PreviousVideo:
    return QStringLiteral("Previous");
  case PlayerCommand::ToggleFullScreen:
    return QStringLiteral("Full Screen");
  case PlayerCommand::TakeScreenshot:
    return QStringLiteral("Take Screenshot");
  case PlayerCommand::ConvertToMp3:
    return QStringLiteral("Convert to MP3");
  case PlayerCommand::ShowSettings:
    return QStringLiteral("Settings…");
  case PlayerCommand::ShowAbout:
    return QStringLiteral("About");
  case PlayerCommand::Quit:
    return QStringLiteral("Quit");
  case PlayerCommand::NormalSpeed:
    return QStringLiteral("Normal Speed");
  case PlayerCommand::SpeedBy:
    return QStringLiteral("Speed");
  case PlayerCommand::ToggleMute:
    return QStringLiteral("Mute");
  case PlayerCommand::GoToStart:
    return QStringLiteral("Start Over");
  // Commands without a menu entry give an empty text.
  default:
    return {};
  }
}

const std::vector<Gesture>& PlayerGestures()
{
  using C = PlayerCommand;
  using M = MouseGesture;
  // Built once, on the first call, in help order. A key listed in two rows would always give the
  // first row's step.
  static const std::vector<Gesture> gestures{
      {{C::TogglePause}, {Qt::Key_Space}, M::ClickOnPicture, "pause and resume"},
      {{C::SeekBy, -5}, {Qt::Key_Left}, M::None, "back 5 seconds"},
      {{C::SeekBy, 5}, {Qt::Key_Right}, M::None, "forward 5 seconds"},
      {{C::SeekBy, -1}, {Qt::SHIFT | Qt::Key_Left}, M::None, "back 1 second"},
      {{C::SeekBy, 1}, {Qt::SHIFT | Qt::Key_Right}, M::None, "forward 1 second"},
      {{C::SeekBy, 60}, {Qt::Key_Up}, M::None, "forward 60 seconds"},
      {{C::SeekBy, -60}, {Qt::Key_Down}, M::None, "back 60 seconds"},
      {{C::GoToStart}, {Qt::Key_Home}, M::None, "back to the start"},
      {{C::VolumeBy, 1}, {Qt::Key_0}, M::WheelUp, "volume up one bar"},
      {{C::VolumeBy, -1}, {Qt::Key_9}, M::WheelDown, "volume down one bar"},
      {{C::ToggleMute}, {Qt::Key_M}, M::None, "mute and unmute"},
      {{C::ToggleFullScreen}, {Qt::Key_F, Qt::Key_F11, Qt::ALT | Qt::Key_Return}, M::DoubleClickOnPicture,
       "full screen on and off"},
      {{C::LeaveFullScreen}, {Qt::Key_Escape}, M::None, "leave full screen"},
      {{C::NextVideo}, {Qt::Key_N, Qt::Key_PageDown}, M::None, "next video (of the play list, else of the folder)"},
      {{C::PreviousVideo}, {Qt::Key_P, Qt::Key_PageUp}, M::None, "previous video"},
      {{C::SpeedBy, 1}, {Qt::Key_BracketRight}, M::None, "faster (up to 2x)"},
      {{C::SpeedBy, -1}, {Qt::Key_BracketLeft}, M::None, "slower (down to 0.5x)"},
      {{C::NormalSpeed}, {Qt::Key_Backspace}, M::None, "normal speed"},
      {{C::FrameStep, 1}, {Qt::Key_Period}, M::None, "one frame forward (pauses)"},
      {{C::FrameStep, -1}, {Qt::Key_Comma}, M::None, "one frame back (pauses)"},
      {{C::TakeScreenshot}, {Qt::Key_S}, M::None, "save the picture in the pictures folder"},
      {{C::OpenFile}, {Qt::CTRL | Qt::Key_O}, M::DropFiles, "open a file or folder (several files, or a folder's videos, make a play list)"},
      {{C::Quit}, {Qt::Key_Q, Qt::CTRL | Qt::Key_Q, Qt::CTRL | Qt::Key_W}, M::None, "quit"},
      {{C::ShowMenu}, {Qt::Key_Menu, Qt::SHIFT | Qt::Key_F10}, M::RightClick, "the player's menu"},
  };
  return gestures;
}

namespace {

// Matches modifiers and key exactly against each row's keys, first row first.
std::optional<CommandStep> CommandForCombination(QKeyCombination combination)
{
  for (const Gesture& gesture : PlayerGestures()) {
    for (const QKeyCombination key : gesture.keys) {
      if (key == combination) {
        return gesture.step;
      }
    }
  }
  return std::nullopt;
}

QString MouseText(MouseGesture gesture)
{
  switch (gesture) {
  case MouseGesture::None:
    break;
  case MouseGesture::ClickOnPicture:
    return QStringLiteral("click on the picture");
  case MouseGesture::DoubleClickOnPicture:
    return QStringLiteral("double-click on the picture");
  case MouseGesture::WheelUp:
    return QStringLiteral("wheel up over the picture");
  case MouseGesture::WheelDown:
    return QStringLiteral("wheel down over the picture");
  case MouseGesture::DropFiles:
    return QStringLiteral("drop files on the window");
  case MouseGesture::RightClick:
    return QStringLiteral("right-click on the picture");
  }
  return {};
}

}  // namespace

std::optional<CommandStep> CommandForKey(const QKeyEvent& key)
{
  // Dropping the keypad flag lets keypad keys match the same rows as the main ones, and Enter
  // counts as Return, so Alt with keypad Enter gives full screen.
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  const auto pressed = static_cast<Qt::Key>(key.key() == Qt::Key_Enter ? Qt::Key_Return : key.key());
  if (const auto exact = CommandForCombination(QKeyCombination(modifiers, pressed))) {
    return exact;
  }
  // Only Shift held alone is retried without it: Shift with 0 raises the volume as 0 does, while
  // Shift+Left has already matched its own row above.
  if (modifiers == Qt::ShiftModifier) {
    return CommandForCombination(QKeyCombination(Qt::NoModifier, pressed));
  }
  return std::nullopt;
}

std::optional<CommandStep> CommandForMouse(MouseGesture gesture)
{
  for (const Gesture& entry : PlayerGestures()) {
    // None never matches, so rows without a mouse gesture are never returned.
    if (gesture != MouseGesture::None && entry.mouse == gesture) {
      return entry.step;
    }
  }
  return std::nullopt;
}

QKeyCombination KeyFor(const CommandStep& step)
{
  for (const Gesture& gesture : PlayerGestures()) {
    // Compares both command and amount, so VolumeBy +1 and -1 find different keys; the row's first
    // key is the one shown.
    if (gesture.step == step && !gesture.keys.empty()) {
      return gesture.keys.front();
    }
  }
  // An empty combination when no row has the step or its row has no keys.
  return QKeyCombination();
}

QString GesturesHelpText()
{
  QString text;
  for (const Gesture& gesture : PlayerGestures()) {
    QStringList ways;
    for (const QKeyCombination key : gesture.keys) {
      // PortableText gives English key names whatever the system language.
      ways << QKeySequence(key).toString(QKeySequence::PortableText);
    }
    if (gesture.mouse != MouseGesture::None) {
      ways << MouseText(gesture.mouse);
    }
    const QString left = ways.join(QStringLiteral(", "));
    // The keys and mouse text are padded to 48 characters so the descriptions line up in a column;
    // longer text pushes its description to the right.
    text += QStringLiteral("  %1  %2\n").arg(left.leftJustified(48), QString::fromUtf8(gesture.description));
  }
  return text;
}
