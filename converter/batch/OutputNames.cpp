#include "converter/batch/OutputNames.h"

#include "converter/OutputName.h"

#include <QFileInfo>

namespace converter {

QString OutputNames::take(const QString& videoPath)
{
  const QString first = OutputFileFor(videoPath, folder_);
  QString name = first;
  const QString stem = first.chopped(4);  // without ".mp3"
  // A numbered name is chosen against the folder too: a "clip (2).mp3" there may be of another video.
  for (int number = 2; taken_.contains(name) || (number > 2 && QFileInfo::exists(name)); ++number) {
    name = QStringLiteral("%1 (%2).mp3").arg(stem).arg(number);
  }
  taken_.insert(name);
  return name;
}

void OutputNames::release(const QString& outputFile)
{
  taken_.remove(outputFile);
}

}  // namespace converter
