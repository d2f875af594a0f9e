/*
 * Picks where screenshots go and checks a picture once it is written. ScreenshotPath builds the
 * name from the video's base name and the position as hh-mm-ss, shortens it to fit the folder's
 * name limit, then numbers copies until it finds a free path. KeepOnlyWholePicture checks the
 * file's tail after writing.
 */
#include "player/desktop/Screenshots.h"

#include "shared/FileNameLength.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

#include <unistd.h>

namespace {

// The longest file name the folder's file system takes, in bytes.
qsizetype LongestName(const QString& folder)
{
  const long longest = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
  // pathconf gives -1 when the limit is unknown or the call fails, and the shared default is used
  // then.
  return longest > 0 ? static_cast<qsizetype>(longest) : kLongestFileName;
}

}  // namespace

QString PicturesFolder()
{
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return pictures.isEmpty() ? QDir::homePath() + QStringLiteral("/Pictures") : pictures;
}

QString ScreenshotPath(const QString& folder, const QString& video, double seconds)
{
  // Truncated to whole seconds: 83.7 s gives "00-01-23". Hours are not wrapped, so 100 hours gives
  // "100-00-00".
  const auto whole = std::isfinite(seconds) && seconds > 0 ? static_cast<qint64>(seconds) : 0;
  const QString position = QStringLiteral("%1-%2-%3")
                               .arg(whole / 3600, 2, 10, QLatin1Char('0'))
                               .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
                               .arg(whole % 60, 2, 10, QLatin1Char('0'));
  QString name = QFileInfo(video).completeBaseName();
  if (name.isEmpty()) {
    name = QStringLiteral("screenshot");
  }
  // Room for the position and the largest copy number.
  const qsizetype suffix = QStringLiteral(" 00-00-00 (9999).png").size();
  // The suffix is plain ASCII, so its character count equals its byte count. Trimming drops a
  // space left at the cut.
  name = ShortenedToBytes(name, LongestName(folder) - suffix).trimmed();
  const QString stem = QDir(folder).filePath(name + QLatin1Char(' ') + position);
  QString path = stem + QStringLiteral(".png");
  // The first free path among "name.png", "name (2).png", "name (3).png" and so on is returned.
  for (int copy = 2; QFileInfo::exists(path); ++copy) {
    path = stem + QStringLiteral(" (%1).png").arg(copy);
  }
  return path;
}

bool KeepOnlyWholePicture(const QString& path)
{
  static const QByteArray kEnd("\x00\x00\x00\x00IEND\xae\x42\x60\x82", 12);
  QFile file(path);
  // A file that cannot be opened gives false and is left in place.
  if (!file.open(QIODevice::ReadOnly)) {
    return false;
  }
  const qint64 size = file.size();
  const bool whole = size > kEnd.size() && file.seek(size - kEnd.size()) && file.read(kEnd.size()) == kEnd;
  file.close();
  if (!whole) {
    QFile::remove(path);
  }
  return whole;
}
