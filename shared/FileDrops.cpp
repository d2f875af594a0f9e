/*
 * Accepts drags of local files onto watched widgets and reports the dropped paths. watch() turns
 * on drops for a widget and routes its events through eventFilter, which turns the drag's URLs
 * into usable local paths and picks copy or link from the offered actions. A drag with no local
 * file, or offering neither action, is refused. Drag enter, move and drop events are all consumed
 * here, and filesDropped is emitted only for the drop itself, queued to the event loop.
 */
#include "shared/FileDrops.h"

#include "shared/ForeignFileNames.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

QStringList LocalFiles(const QMimeData* data)
{
  QStringList paths;
  if (data == nullptr) {
    return paths;
  }
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) {
      paths << UsableLocalFile(url);
    }
  }
  return paths;
}

// Copy where the source allows it, else link; no action when it offers neither.
Qt::DropAction HarmlessAction(Qt::DropActions offered)
{
  if (offered & Qt::CopyAction) {
    return Qt::CopyAction;
  }
  if (offered & Qt::LinkAction) {
    return Qt::LinkAction;
  }
  return Qt::IgnoreAction;
}

}  // namespace

void FileDrops::watch(QWidget& window)
{
  window.setAcceptDrops(true);
  window.installEventFilter(this);
}

bool FileDrops::eventFilter(QObject* watched, QEvent* event)
{
  switch (event->type()) {
  case QEvent::DragEnter:
  case QEvent::DragMove:
  case QEvent::Drop: {
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList paths = LocalFiles(drop->mimeData());
    const Qt::DropAction action = HarmlessAction(drop->possibleActions());
    // Enter and move get the same answer as the drop, so the source learns early whether a drop
    // here will be taken.
    if (paths.isEmpty() || action == Qt::IgnoreAction) {
      drop->ignore();
      return true;
    }
    drop->setDropAction(action);
    drop->accept();
    if (event->type() == QEvent::Drop) {
      // Opened from the event loop, so that the file manager's drag ends at once.
      QTimer::singleShot(0, this, [this, paths] { emit filesDropped(paths); });
    }
    return true;
  }
  default:
    return QObject::eventFilter(watched, event);
  }
}
