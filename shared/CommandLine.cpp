/*
 * Scans the text once, character by character, tracking whether an item has begun and whether a
 * quote is open. Any quote sets `inItem`, so "" yields an empty item.
 */
#include "shared/CommandLine.h"

QStringList SplitCommandLine(const QString& commandLine)
{
  const QChar quote = QLatin1Char('"');
  QStringList items;
  QString current;
  bool inItem = false;
  bool inQuotes = false;
  for (qsizetype i = 0; i < commandLine.size(); ++i) {
    const QChar ch = commandLine.at(i);
    if (ch == quote) {
      if (inQuotes && i + 1 < commandLine.size() && commandLine.at(i + 1) == quote) {
        current.append(quote);
        ++i;
      } else {
        inQuotes = !inQuotes;
      }
      inItem = true;
    } else if (!inQuotes && ch.unicode() <= 32) {
      if (inItem) {
        items.append(current);
        current.clear();
        inItem = false;
      }
    } else {
      current.append(ch);
      inItem = true;
    }
  }
  if (inItem) {
    items.append(current);
  }
  return items;
}
