/*
 * Builds the movie's start parameters from a file path, and derives a caption and a folder from
 * the same path by plain cuts at '/'.
 */
#include "player/StartParameters.h"

namespace {

// Example: "a&b%c.flv" becomes "a%26b%25c.flv". Escaping '%' too keeps a literal "%26" in a name
// from decoding to '&'.
QString EscapeForStartParameters(const QString& value)
{
  QString escaped;
  escaped.reserve(value.size());
  for (const QChar ch : value) {
    if (ch == QLatin1Char('%')) {
      escaped += QStringLiteral("%25");
    } else if (ch == QLatin1Char('&')) {
      escaped += QStringLiteral("%26");
    } else {
      escaped += ch;
    }
  }
  return escaped;
}

}  // namespace

QString BuildStartParameters(const QString& path)
{
  return QStringLiteral("type_video=flv&url=") + EscapeForStartParameters(path) + QStringLiteral("&auto_play=") +
         QStringLiteral("true");
}

QString BuildStartParameters(const QString& path, int volume, bool muted)
{
  return BuildStartParameters(path) + QStringLiteral("&volume=") + QString::number(volume) +
         (muted ? QStringLiteral("&mute=true") : QString());
}

QString CaptionFor(const QString& path)
{
  // With no '/', lastIndexOf gives -1 and mid(0) keeps the whole text. "/v/clip.tar.flv" gives
  // "clip.tar".
  QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) {
    name.truncate(dot);
  }
  return name;
}

QString FolderWithSeparator(const QString& path)
{
  return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}
