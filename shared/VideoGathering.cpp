/*
 * Walk goes depth first through the given paths and buffers each file it accepts into pieces that
 * it hands to the caller. GatherVideos drives one Walk over all paths and flushes the last piece.
 * VideoGatherer runs each gather call on a thread of its own, which first waits for the previous
 * call's thread. Its results reach the gatherer's thread as queued calls that emit signals; a
 * pending count decides when done is emitted.
 */
#include "shared/VideoGathering.h"

#include "shared/ForeignFileNames.h"
#include "shared/NaturalOrder.h"
#include "shared/VideoFileTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSet>
#include <QThread>

#include <algorithm>


namespace {

class Walk {
 public:
  Walk(const std::function<void(const QStringList&)>& take, const std::function<bool()>& stopped, int pieceSize,
       const std::function<void(const QString&)>& unreadable)
      : take_(take), stopped_(stopped), unreadable_(unreadable), pieceSize_(std::max(1, pieceSize))
  {
  }

  void path(const QString& given)
  {
    const QFileInfo info(given);
    const QString clean = QDir::cleanPath(info.absoluteFilePath());
    // Anything that is not a folder, a missing path included, is kept as a file without further
    // checks.
    if (info.isDir()) {
      folder(clean);
    } else {
      add(clean);
    }
  }

  void flush()
  {
    if (!piece_.isEmpty()) {
      take_(piece_);
      piece_.clear();
    }
  }

 private:
  bool stopped() const { return stopped_ && stopped_(); }

  void folder(const QString& path)
  {
    // A folder met again (through a link back up, or named twice) is not read again.
    const QString identity = QFileInfo(path).canonicalFilePath();
    // A path whose canonical form is empty, such as a vanished folder or a dangling link, is
    // skipped without reaching unreadable.
    if (identity.isEmpty() || seen_.contains(identity) || stopped()) {
      return;
    }
    seen_.insert(identity);
    const std::optional<QStringList> listed = UsableEntries(path);
    if (!listed) {
      if (unreadable_) {
        unreadable_(path);
      }
      return;
    }
    QFileInfoList entries;
    for (const QString& entry : *listed) {
      entries << QFileInfo(entry);
    }
    // NaturallyBefore is what the tests rely on to put "clip 44.flv" after "clip 9.flv".
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return NaturallyBefore(a.fileName(), b.fileName()); });
    // Subfolders are walked only after every file of this folder has been added.
    QStringList subfolders;
    for (const QFileInfo& entry : entries) {
      if (entry.isDir()) {
        subfolders << entry.filePath();
      } else if (entry.isFile() && IsVideoFileName(entry.fileName())) {
        add(entry.filePath());
      }
    }
    for (const QString& subfolder : subfolders) {
      folder(subfolder);
    }
  }

  void add(const QString& file)
  {
    piece_ << file;
    if (piece_.size() >= pieceSize_) {
      flush();
    }
  }

  // The callbacks are stored as references, so they must outlive the Walk, as GatherVideos's own
  // parameters do.
  const std::function<void(const QStringList&)>& take_;
  const std::function<bool()>& stopped_;
  const std::function<void(const QString&)>& unreadable_;
  int pieceSize_;
  QSet<QString> seen_;
  QStringList piece_;
};

}  // namespace

void GatherVideos(const QStringList& paths, const std::function<void(const QStringList&)>& take,
                  const std::function<bool()>& stopped, int pieceSize,
                  const std::function<void(const QString&)>& unreadable)
{
  Walk walk(take, stopped, pieceSize, unreadable);
  for (const QString& path : paths) {
    // Stopping is checked here between the given paths and again before each folder. Videos
    // already collected are still flushed below.
    if (stopped && stopped()) {
      break;
    }
    walk.path(path);
  }
  walk.flush();
}

VideoGatherer::~VideoGatherer()
{
  // Every walk thread reads this flag through its stopped callback, so each one ends at its next
  // folder.
  stopping_ = true;
  // Each walk waits for the one before it: all of them have ended before any is deleted.
  for (auto walk = walks_.crbegin(); walk != walks_.crend(); ++walk) {
    (*walk)->wait();
  }
  qDeleteAll(walks_);
}

void VideoGatherer::gather(const QStringList& paths)
{
  ++pending_;
  QThread* previous = walks_.isEmpty() ? nullptr : walks_.last();
  QThread* walk = QThread::create([this, paths, previous] {
    // Walks run one after another, so that the videos keep the order the paths were given in.
    if (previous != nullptr) {
      previous->wait();
    }
    GatherVideos(
        paths,
        [this](const QStringList& piece) {
          // The call is queued onto the gatherer's thread, so found is emitted there and not on
          // the walk's thread.
          QMetaObject::invokeMethod(this, [this, piece] { emit found(piece); }, Qt::QueuedConnection);
        },
        [this] { return stopping_.load(); }, kVideoPieceSize,
        [this](const QString& folder) {
          QMetaObject::invokeMethod(this, [this, folder] { emit unreadableFolder(folder); }, Qt::QueuedConnection);
        });
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Each walk posts exactly one decrement. For example, two gather calls raise the count
          // to 2, then it drops to 1, then to 0, and only then is done emitted.
          if (--pending_ == 0) {
            emit done();
          }
        },
        Qt::QueuedConnection);
  });
  walks_ << walk;
  walk->start();
}

