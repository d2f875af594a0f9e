#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>

// Offers opened files to the desktop's list one after the other, away from the window's thread: a large
// list takes its time to read and write.
class DesktopRecentListKeeper : public QObject {
  Q_OBJECT
 public:
  explicit DesktopRecentListKeeper(QObject* parent = nullptr);

  void offer(const QString& file, const QString& mimeType);
  // Waits for the offers made so far.
  void waitForOffers();

 signals:
  void writeFailed(const QString& error);

 private:
  QThreadPool worker_;
};
