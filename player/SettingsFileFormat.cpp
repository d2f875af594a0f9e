/*
 * Decides whether bytes could be the INI settings file: they must decode as UTF-8 without NUL
 * bytes, and every line must fit one of the allowed shapes.
 */
#include "player/SettingsFileFormat.h"

#include <QStringDecoder>
#include <QStringTokenizer>

bool LooksLikeSettingsFile(const QByteArray& content)
{
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(content);
  if (utf8.hasError() || content.contains('\0')) {
    return false;
  }
  for (QStringView line : QStringTokenizer(text, u'\n')) {
    line = line.trimmed();
    // indexOf > 0 demands a name before the '=', so a line such as "=x" fails.
    const bool fits = line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#') ||
                      (line.startsWith(u'[') && line.endsWith(u']')) || line.indexOf(u'=') > 0;
    if (!fits) {
      return false;
    }
  }
  return true;
}
