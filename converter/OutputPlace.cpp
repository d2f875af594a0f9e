/*
 * Checks paths before an MP3 is written: whether the output folder is usable, creating it when
 * missing; whether two paths reach one file; and which path a write replaces when the output is a
 * symbolic link.
 */
#include "converter/OutputPlace.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace converter {

std::optional<QString> PrepareOutputFolder(const QString& folder)
{
  if (folder.isEmpty()) {
    return QStringLiteral("no output folder is set; choose one in the player's Settings");
  }
  const std::filesystem::path path(QFile::encodeName(folder).toStdString());
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    return std::nullopt;
  }
  // One error code serves every call, so a failed check only reads as false; create_directories
  // then sets it, and its message is what gets reported.
  if (std::filesystem::exists(path, error)) {
    return QStringLiteral("the output folder %1 is not a folder").arg(folder);
  }
  std::filesystem::create_directories(path, error);
  if (error || !std::filesystem::is_directory(path, error)) {
    return QStringLiteral("the output folder %1 does not exist and cannot be created (%2)")
        .arg(folder, QString::fromLocal8Bit(error.message()));
  }
  return std::nullopt;
}

bool IsSameFile(const QString& first, const QString& second)
{
  struct stat a {};
  struct stat b {};
  // stat follows symbolic links, and hard links share device and inode, so both count as the same
  // file; a path stat cannot read makes the answer false.
  return ::stat(QFile::encodeName(first).constData(), &a) == 0 &&
         ::stat(QFile::encodeName(second).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QString WriteTargetFor(const QString& outputFile)
{
  const QFileInfo output(outputFile);
  return output.isSymLink() ? output.symLinkTarget() : outputFile;
}

}  // namespace converter
