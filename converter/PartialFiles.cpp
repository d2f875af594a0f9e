#include "converter/PartialFiles.h"

#include "shared/FileNameLength.h"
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

bool ProcessIsGone(qint64 pid)
{
  return pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

}  // namespace

QString PartialOutputPathFor(const QString& outputFile)
{
  const QString name = FileNamePart(outputFile);
  const QString folder = outputFile.left(outputFile.size() - name.size());
  const QString tag = QStringLiteral("%1-%2")
                          .arg(QCoreApplication::applicationPid())
                          .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
  // The partial's name is longer than the MP3's: where the MP3's name is near the longest a folder takes,
  // the MP3's name is cut short in it.
  return folder + FittedFileName(QLatin1Char('.') + name, QStringLiteral(".partial-") + tag + QStringLiteral(".mp3"));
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
