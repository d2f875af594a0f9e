#pragma once

#include "player/MainForm.h"
#include "player/ProgramState.h"
#include "player/desktop/AfterStart.h"
#include "tests/support/EventWait.h"

#include <QEventLoop>

// Puts the player's program-wide texts back to their start values.
inline void ResetProgramState()
{
  FFmpegPath.clear();
  ConverterPath.clear();
  OutputDirectorySetting.clear();
  Mp3QualitySetting.clear();
  OpenMp3FolderSetting.clear();
}

// An opened video's window fit and its writes (the lists, the last folder) follow its first picture or
// its failure: waits until they are done. True when nothing is left waiting.
inline bool WaitForAfterStart(TMainForm& form)
{
  auto* afterStart = form.findChild<AfterStart*>();
  if (afterStart == nullptr) {
    return false;
  }
  QEventLoop loop;
  QObject::connect(afterStart, &AfterStart::ran, &loop, &QEventLoop::quit);
  return RunLoopUntil(loop, [afterStart] { return !afterStart->waiting(); });
}
