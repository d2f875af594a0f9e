#include "converter/PartialFiles.h"

#include "converter/OutputName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>

namespace converter {

namespace {

// The longest file name, in bytes, that Linux file systems take (NAME_MAX).
constexpr qsizetype kLongestFileName = 255;

bool ProcessIsGone(qint64 pid)
{
  return pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

}  // namespace

QString PartialOutputPathFor(const QString& outputFile)
{
  QString name = FileNamePart(outputFile);
  const QString folder = outputFile.left(outputFile.size() - name.size());
  const QString tag = QStringLiteral("%1-%2")
                          .arg(QCoreApplication::applicationPid())
                          .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
  const QString ending = QStringLiteral(".partial-") + tag + QStringLiteral(".mp3");
  // The partial's name is longer than the MP3's: where the MP3's name is near the longest a folder takes,
  // the MP3's name is cut short in it (whole characters only).
  const qsizetype room = kLongestFileName - QFile::encodeName(QLatin1Char('.') + ending).size();
  while (QFile::encodeName(name).size() > room) {
    name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
  }
  return folder + QLatin1Char('.') + name + ending;
}

void RemoveStalePartialFiles(const QString& folder)
{
  static const QRegularExpression partialName(QStringLiteral("^\\..+\\.partial-(\\d{1,10})-[0-9a-f]{6}\\.mp3$"));
  const QDir dir(folder);
  const QStringList names = dir.entryList({QStringLiteral(".*.partial-*.mp3")}, QDir::Files | QDir::Hidden);
  for (const QString& name : names) {
    const QRegularExpressionMatch match = partialName.match(name);
    if (match.hasMatch() && ProcessIsGone(match.captured(1).toLongLong())) {
      QFile::remove(dir.filePath(name));
    }
  }
}

}  // namespace converter
