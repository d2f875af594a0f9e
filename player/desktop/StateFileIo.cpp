/*
 * Reads and writes state files with POSIX calls and QSaveFile. ReadStateFile opens without
 * blocking and checks type and size with fstat on the open descriptor. It then reads into a buffer
 * that grows up to one byte past the limit. WriteStateFile refuses a target that is not a regular
 * file and lets QSaveFile write a temporary file, which replaces the target only on commit.
 */
#include "player/desktop/StateFileIo.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ErrorText(int error)
{
  return QString::fromLocal8Bit(std::strerror(error));
}

// Owns an open descriptor and closes it on scope exit, so each early return of ReadStateFile
// closes the file; copying is deleted so the descriptor is closed only once.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor()
  {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

}  // namespace

StateFileRead ReadStateFile(const QString& path, qint64 limit)
{
  using Outcome = StateFileRead::Outcome;
  StateFileRead result;
  const QByteArray name = QFile::encodeName(path);
  // O_NONBLOCK keeps open from waiting for a writer on a FIFO. The checks that follow look at the
  // descriptor, so they judge the file actually opened.
  Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) {
    const int error = errno;
    result.outcome = error == ENOENT ? Outcome::Missing : Outcome::Unreadable;
    result.error = ErrorText(error);
    return result;
  }
  struct stat facts {};
  if (::fstat(file.get(), &facts) != 0) {
    result.outcome = Outcome::Unreadable;
    result.error = ErrorText(errno);
    return result;
  }
  if (!S_ISREG(facts.st_mode)) {
    result.outcome = Outcome::NotARegularFile;
    result.error = QStringLiteral("it is not a regular file");
    return result;
  }
  if (facts.st_size > limit) {
    result.outcome = Outcome::TooLarge;
    result.error = QStringLiteral("it is larger than %1 bytes").arg(limit);
    return result;
  }
  // The file may grow while it is read: never more than the limit is taken.
  QByteArray bytes(static_cast<qsizetype>(facts.st_size) + 1, Qt::Uninitialized);
  // The buffer holds one byte more than stat reported, so a file that has not grown ends with a
  // read of 0 before the buffer fills. A 100-byte file uses a 101-byte buffer.
  qsizetype have = 0;
  while (true) {
    // A full buffer means the file grew. Past limit bytes it is too large; otherwise the buffer
    // grows, for example from 101 to min(limit + 1, 4298).
    if (have == bytes.size()) {
      if (have > limit) {
        result.outcome = Outcome::TooLarge;
        result.error = QStringLiteral("it is larger than %1 bytes").arg(limit);
        return result;
      }
      bytes.resize(std::min<qsizetype>(limit + 1, have * 2 + 4096));
    }
    const ssize_t got = ::read(file.get(), bytes.data() + have, static_cast<size_t>(bytes.size() - have));
    // A read interrupted by a signal is retried.
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      result.outcome = Outcome::Unreadable;
      result.error = ErrorText(errno);
      return result;
    }
    if (got == 0) {
      break;
    }
    have += got;
  }
  bytes.truncate(have);
  result.outcome = Outcome::Read;
  result.bytes = std::move(bytes);
  return result;
}

bool WriteStateFile(const QString& path, const QByteArray& bytes, QString& error)
{
  struct stat facts {};
  if (::stat(QFile::encodeName(path).constData(), &facts) == 0 && !S_ISREG(facts.st_mode)) {
    error = QStringLiteral("%1 is not a regular file").arg(path);
    return false;
  }
  QSaveFile out(path);
  // Unbuffered, so that a write the file system refuses (a full disk) is seen here and not lost in a
  // buffer flushed by the commit.
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    error = out.errorString();
    return false;
  }
  // cancelWriting discards the temporary file, so the old file is untouched.
  if (out.write(bytes) != bytes.size()) {
    error = out.errorString();
    out.cancelWriting();
    return false;
  }
  if (!out.commit()) {
    error = out.errorString();
    return false;
  }
  return true;
}
