/*
 * Cuts a name's start, one whole character at a time, until the encoded name fits the byte limit
 * with all of its ending.
 */
#include "converter/FileNameLength.h"

#include <QFile>

namespace converter {

QString FittedFileName(QString start, const QString& ending)
{
  const qsizetype room = kLongestFileName - QFile::encodeName(ending).size();
  // An ending that alone is over the limit leaves the start empty.
  while (!start.isEmpty() && QFile::encodeName(start).size() > room) {
    start.chop(start.size() >= 2 && start.at(start.size() - 1).isLowSurrogate() ? 2 : 1);
  }
  return start + ending;
}

}  // namespace converter
