/*
 * Compares the part after the name's last dot, lowercased, against a fixed list. So "clip.FLV"
 * matches, while "archive.flv.gz" and a name with no dot do not.
 */
#include "shared/VideoFileTypes.h"

#include <QFileInfo>
#include <QStringList>

bool IsVideoFileName(const QString& name)
{
  static const QStringList kExtensions{
      QStringLiteral("flv"), QStringLiteral("f4v"),  QStringLiteral("mp4"), QStringLiteral("m4v"),
      QStringLiteral("mov"), QStringLiteral("mkv"),  QStringLiteral("webm"), QStringLiteral("avi"),
      QStringLiteral("wmv"), QStringLiteral("mpg"),  QStringLiteral("mpeg"), QStringLiteral("ts"),
      QStringLiteral("ogv"), QStringLiteral("3gp"),
  };
  return kExtensions.contains(QFileInfo(name).suffix().toLower());
}
