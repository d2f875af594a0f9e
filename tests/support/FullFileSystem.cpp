/*
 * Mounts a tmpfs of the given size on a temporary folder with the mount command and, when asked,
 * fills it until not one more byte fits. The destructor unmounts only what was mounted
 * successfully.
 */
#include "tests/support/FullFileSystem.h"

#include <QFile>
#include <QProcess>

namespace {

// Returns an empty string on success, and otherwise the command line and the reason it failed.
QString Run(const QString& program, const QStringList& arguments)
{
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    return QStringLiteral("%1 %2 failed: %3%4")
        .arg(program, arguments.join(QLatin1Char(' ')), process.errorString(),
             QString::fromLocal8Bit(process.readAllStandardError()));
  }
  return {};
}

}  // namespace

FullFileSystem::FullFileSystem(int kibibytes)
{
  if (!folder_.isValid()) {
    error_ = QStringLiteral("no temporary folder");
    return;
  }
  error_ = Run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                         QStringLiteral("size=%1k").arg(kibibytes), QStringLiteral("kavo-full"),
                                         folder_.path()});
  mounted_ = error_.isEmpty();
}

FullFileSystem::~FullFileSystem()
{
  if (mounted_) {
    // A lazy unmount detaches the file system even while files in it are still open.
    Run(QStringLiteral("umount"), {QStringLiteral("-l"), folder_.path()});
  }
}

bool FullFileSystem::fill()
{
  QFile filler(path() + QStringLiteral("/filler"));
  // Unbuffered, so each write meets the full device at once rather than filling a buffer.
  if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    return false;
  }
  const QByteArray block(4096, 'f');
  while (filler.write(block) == block.size()) {
  }
  // The last blocks may be too small for a whole write: take them byte by byte.
  while (filler.write("f", 1) == 1) {
  }
  return true;
}
