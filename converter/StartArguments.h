#pragma once

#include <QString>
#include <QStringList>

namespace converter {

// The player's saved choices for converting, as its settings file holds them.
struct PlayerChoices {
  QString lastOpenFolder;
  QString outputFolder;
  QString quality;
  QString showAfterwards;
};

// Reads the player's settings file (<XDG config folder>/kavoflvplayer.ini). Values the player has not
// saved yet read as the player's own first-start defaults: the documents folder, "192k", "true".
PlayerChoices ReadPlayerChoices();

// The converter's four arguments: those given, and for each one missing after the video, the player's
// saved choice (output folder, quality, show-afterwards). Arguments given, empty ones too, stay as given.
QStringList CompleteArguments(const QStringList& given, const PlayerChoices& choices);

}  // namespace converter
