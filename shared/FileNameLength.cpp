/*
 * Fits file names to a byte limit in the file-name encoding by chopping whole characters from the
 * end.
 */
#include "shared/FileNameLength.h"

#include <QFile>

QString ShortenedToBytes(QString text, qsizetype bytes)
{
  while (!text.isEmpty() && QFile::encodeName(text).size() > bytes) {
    // Surrogate pairs are chopped together.
    text.chop(text.size() >= 2 && text.back().isLowSurrogate() ? 2 : 1);
  }
  return text;
}

QString FittedFileName(const QString& start, const QString& ending, qsizetype longest)
{
  return ShortenedToBytes(start, longest - QFile::encodeName(ending).size()) + ending;
}
