/*
 * Gives file names whose bytes are not valid UTF-8 a path Qt can carry: a symbolic link with a
 * valid name in a per-user folder, and maps such links back to the original bytes. UsablePath and
 * UsableLocalFile pass valid names through and send others to LinkTo, which files each link under
 * a subfolder named from a hash of the absolute target. NamedPath undoes this for paths inside the
 * link folder, and UsableEntries lists a folder by its real bytes.
 */
#include "shared/ForeignFileNames.h"

#include "shared/FileNameLength.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QUrl>

#include <cerrno>
#include <memory>

#include <dirent.h>
#include <limits.h>
#include <unistd.h>

namespace {

QString LinkFolder()
{
  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) {
    // Without a runtime folder, a folder under the temp path keyed by the user id is used instead.
    runtime = QDir::tempPath() + QStringLiteral("/kavo-runtime-%1").arg(::getuid());
  }
  return runtime + QStringLiteral("/kavo-names");
}

QByteArray Absolute(const QByteArray& path)
{
  if (path.startsWith('/')) {
    return path;
  }
  char here[PATH_MAX];
  if (::getcwd(here, sizeof here) == nullptr) {
    // If the working folder cannot be read, the path stays relative.
    return path;
  }
  // The link lives in another folder, where a relative target would resolve differently, so the
  // target is made absolute first.
  return QByteArray(here) + '/' + path;
}

QByteArray LastPart(QByteArray path)
{
  while (path.size() > 1 && path.endsWith('/')) {
    path.chop(1);
  }
  return path.mid(path.lastIndexOf('/') + 1);
}

// The name as it is shown, shortened by whole characters before its extension to what a file system takes.
QString ShownName(const QByteArray& name)
{
  const QString shown = QString::fromUtf8(name);
  const qsizetype dot = shown.lastIndexOf(QLatin1Char('.'));
  const QString extension = dot > 0 ? shown.mid(dot) : QString();
  const QString fitted = FittedFileName(dot > 0 ? shown.left(dot) : shown, extension);
  // An empty name (as LastPart gives for "/"), or one whose extension leaves the stem no room,
  // becomes "file" plus its extension.
  return fitted == extension ? QStringLiteral("file") + extension : fitted;
}

QByteArray LinkTarget(const QString& link)
{
  QByteArray target(PATH_MAX, Qt::Uninitialized);
  const ssize_t size = ::readlink(QFile::encodeName(link).constData(), target.data(), static_cast<size_t>(target.size()));
  // readlink adds no terminator, so only `size` bytes are kept; a failure (-1) or an empty result
  // gives the empty array.
  return size > 0 ? target.left(size) : QByteArray();
}

QString LinkTo(const QByteArray& target)
{
  const QString folder = LinkFolder() + QLatin1Char('/') +
                         QString::fromLatin1(QCryptographicHash::hash(target, QCryptographicHash::Sha256).toHex().left(24));
  const QString link = folder + QLatin1Char('/') + ShownName(LastPart(target));
  // A link already pointing at this target is reused as it is.
  if (LinkTarget(link) == target) {
    return link;
  }
  QDir().mkpath(folder);
  // Only the owner may read or enter the link folder.
  QFile::setPermissions(LinkFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Made beside its place and renamed over it, so that a link being made is never seen half done.
  const QString made = link + QStringLiteral(".%1.new").arg(::getpid());
  ::unlink(QFile::encodeName(made).constData());
  if (::symlink(target.constData(), QFile::encodeName(made).constData()) != 0 ||
      ::rename(QFile::encodeName(made).constData(), QFile::encodeName(link).constData()) != 0) {
    ::unlink(QFile::encodeName(made).constData());
    // When no link can be made, the bytes come back decoded with replacement characters.
    return QString::fromUtf8(target);
  }
  return link;
}

}  // namespace

bool IsValidUtf8(const QByteArray& bytes)
{
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder(bytes);
  // Stateless decoding keeps nothing for a later call, so a sequence cut off at the end counts as
  // an error.
  return !decoder.hasError();
}

QString UsablePath(const QByteArray& path)
{
  if (IsValidUtf8(path)) {
    return QFile::decodeName(path);
  }
  return LinkTo(Absolute(path));
}

QByteArray NamedPath(const QString& usable)
{
  // Only paths inside the link folder are read as links; one that cannot be read falls back to its
  // own encoding.
  if (usable.startsWith(LinkFolder() + QLatin1Char('/'))) {
    const QByteArray target = LinkTarget(usable);
    if (!target.isEmpty()) {
      return target;
    }
  }
  return QFile::encodeName(usable);
}

std::optional<QStringList> UsableEntries(const QString& folder)
{
  const QByteArray named = NamedPath(folder);
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(named.constData()), ::closedir);
  if (!listing) {
    return std::nullopt;
  }
  QStringList entries;
  const QByteArray prefix = named.endsWith('/') ? named : named + '/';
  const bool folderUsable = IsValidUtf8(named);
  while (const dirent* entry = ::readdir(listing.get())) {
    const QByteArray name(entry->d_name);
    if (name == "." || name == "..") {
      continue;
    }
    // In a folder of a usable name, an entry of a usable name keeps the folder's path as given.
    entries << (folderUsable && IsValidUtf8(name) ? QDir(folder).filePath(QFile::decodeName(name))
                                                  : UsablePath(prefix + name));
  }
  return entries;
}

QString UsableLocalFile(const QUrl& url)
{
  // The path is taken in its percent-encoded form so the raw bytes survive; toLocalFile would read
  // them as UTF-8.
  const QByteArray named = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  return IsValidUtf8(named) ? url.toLocalFile() : UsablePath(named);
}
