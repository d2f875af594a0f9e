// A state file of the player as a new run meets it: the recent files and the positions read from it, and
// a change written over it.
#include "fuzz/FuzzEntries.h"
#include "player/desktop/RecentFiles.h"
#include "player/desktop/ResumePositions.h"

#include <QFileInfo>
#include <QTemporaryDir>

void FuzzStateLists(const QByteArray& input)
{
  QTemporaryDir folder;
  QFile state(folder.filePath(QStringLiteral("state.json")));
  if (!folder.isValid() || !state.open(QIODevice::WriteOnly) || state.write(input) != input.size()) {
    return;
  }
  state.close();
  RecentFiles recent(state.fileName());
  recent.files();
  const QFileInfo video(state.fileName());
  ResumePositions positions(state.fileName());
  positions.resumeAt(video);
  positions.remember(video, 50, 100);
  recent.add(QStringLiteral("/videos/clip.mp4"));
}
