#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct WalkVideo;

// What a step of the walk asks of the player.
enum class WalkAction {
  Launch,            // starts the player on the play list (the first step, and the one after a quit)
  TogglePause,
  SeekBy,            // amount: seconds
  GoToStart,
  GoToMiddle,        // Home, then one long seek: a minute into the video
  PlayToEnd,         // Home, then long seeks until the last one reaches the end
  ChangeVolume,      // amount: bars
  ToggleMute,
  ToggleFullScreen,
  Escape,
  NextVideo,
  PreviousVideo,
  ChangeSpeed,       // the speed is nothing the windows show: the model only allows for it
  StepFrame,         // amount: frames
  TakeScreenshot,
  OpenMenu,          // by a right-click on the picture when the command has no keys
  OpenAndCancel,     // the Open dialog, left with Escape
  Quit,
};

// The seconds of a long seek (Up, Down).
inline constexpr double kLongSeekSeconds = 60;

struct WalkCommand {
  QString name;       // as walks are written down: "next", "full-screen", ...
  WalkAction action;
  double amount;
  QStringList keys;   // X key names, pressed one after another
  int weight;         // how often a random walk picks it; 0 for never
};

// Every step a walk can take.
const std::vector<WalkCommand>& WalkCommands();
// The command of that name; nullptr when there is none.
const WalkCommand* FindWalkCommand(const QString& name);
// The keys that give the command on the current video (the end is as many long seeks away as it is long).
QStringList KeysFor(const WalkCommand& command, const WalkVideo& current);
