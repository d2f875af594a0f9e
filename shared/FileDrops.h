#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

// Files dropped on the watched windows, taken as a copy (or a link where the source offers no copy),
// never as a move: the file manager keeps the user's file where it was.
class FileDrops : public QObject {
  Q_OBJECT
 public:
  explicit FileDrops(QObject* parent) : QObject(parent) {}
  // Takes the drops of `window` from now on.
  void watch(QWidget& window);

 signals:
  // Local files only, in the order they were dropped; emitted from the event loop, after the drop ended.
  void filesDropped(const QStringList& paths);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
