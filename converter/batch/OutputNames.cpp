#include "converter/batch/OutputNames.h"

#include "shared/FileNameLength.h"
#include "converter/OutputName.h"

#include <QFileInfo>

namespace converter {

QString OutputNames::take(const QString& videoPath)
{
  const QString first = OutputFileFor(videoPath, folder_);
  QString name = first;
  const QString stem = FileNamePart(first).chopped(4);  // without ".mp3"
  const QString folder = first.chopped(FileNamePart(first).size());
  // A numbered name is chosen against the folder too: a "clip (2).mp3" there may be of another video.
  // Its number is never cut off a name near the longest a folder takes: the stem is cut short instead.
  for (int number = 2; taken_.contains(name) || (number > 2 && QFileInfo::exists(name)); ++number) {
    name = folder + FittedFileName(stem, QStringLiteral(" (%1).mp3").arg(number));
  }
  taken_.insert(name);
  return name;
}

void OutputNames::release(const QString& outputFile)
{
  taken_.remove(outputFile);
}

}  // namespace converter
