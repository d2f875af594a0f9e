/*
 * Resolves the folders the programs work from. The Program Files folder comes from an environment
 * variable when that is set; otherwise it is found by climbing up from the executable's folder to
 * the one named as the program folder. ProgramFolderPath and ToolPathInBin build on it, and
 * LocateFFmpeg prefers that Bin copy of FFmpeg before searching the PATH.
 */
#include "shared/SpecialFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString ProgramRootFromRunningProgram()
{
  QDir dir(QCoreApplication::applicationDirPath());
  // The climb starts at the executable's own folder. cdUp fails at the filesystem root, so a path
  // with no match gives empty text.
  do {
    if (dir.dirName() == kProgramFolderName) {
      return dir.cleanPath(dir.absoluteFilePath(QStringLiteral("..")));
    }
  } while (dir.cdUp());
  return {};
}

QString WithoutFinalSeparator(QString path)
{
  // The size > 1 test keeps a lone "/" intact.
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
    path.chop(1);
  }
  return path;
}

}  // namespace

QString GetSpecialFolderPath(int folder)
{
  switch (folder) {
  case kFolderProgramFiles: {
    const QString overridden = qEnvironmentVariable(kProgramRootVariable);
    return WithoutFinalSeparator(overridden.isEmpty() ? ProgramRootFromRunningProgram() : overridden);
  }
  case kFolderMyDocuments:
    return WithoutFinalSeparator(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  default:
    return {};
  }
}

QString ProgramFolderPath()
{
  const QString programFiles = GetSpecialFolderPath(kFolderProgramFiles);
  if (!programFiles.isEmpty()) {
    return programFiles + QLatin1Char('/') + kProgramFolderName;
  }
  QDir own(QCoreApplication::applicationDirPath());
  if (own.dirName() == QLatin1String("Bin")) {
    own.cdUp();
  }
  return WithoutFinalSeparator(own.absolutePath());
}

QString ToolPathInBin(const QString& programName)
{
  return ProgramFolderPath() + QStringLiteral("/Bin/") + programName;
}

ToolLocation LocateFFmpeg()
{
  const QString inBin = ToolPathInBin(QStringLiteral("ffmpeg"));
  if (const QFileInfo tool(inBin); tool.isFile() && tool.isExecutable()) {
    return {inBin, {}};
  }
  const QString onPath = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  if (onPath.isEmpty()) {
    return {inBin, {}};
  }
  return {onPath, QStringLiteral("Bin/ffmpeg is missing (looked for %1): using %2 from the PATH").arg(inBin, onPath)};
}
