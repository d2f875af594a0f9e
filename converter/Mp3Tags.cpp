/*
 * Starts from the probed tags and, where no title leads them, puts the video's file name first as
 * the title.
 */
#include "converter/Mp3Tags.h"

#include "converter/OutputName.h"

namespace converter {

QList<QPair<QString, QString>> Mp3TagsFor(const InputFacts& facts, const QString& videoPath)
{
  QList<QPair<QString, QString>> tags = facts.tags;
  // Tags come in CarriedTagNames order, which begins with title, so only the first entry is
  // checked.
  const bool hasTitle = !tags.isEmpty() && tags.first().first == QStringLiteral("title");
  if (!hasTitle) {
    QString name = FileNamePart(videoPath);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at index 0, as in ".flv", is kept so the name is not emptied; "talk.v2.flv" gives
    // "talk.v2".
    if (dot > 0) {
      name.truncate(dot);
    }
    name.remove(QChar(0));
    if (!name.trimmed().isEmpty()) {
      tags.prepend({QStringLiteral("title"), name});
    }
  }
  return tags;
}

}  // namespace converter
