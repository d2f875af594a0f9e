/*
 * Runs each offer on its own pool, away from the caller's thread, and reports a failed write
 * through writeFailed on this object's thread.
 */
#include "player/desktop/DesktopRecentListKeeper.h"

#include "player/desktop/DesktopRecentList.h"

DesktopRecentListKeeper::DesktopRecentListKeeper(QObject* parent) : QObject(parent)
{
  // One thread lets only one offer run at a time, so two writes to the list never overlap.
  worker_.setMaxThreadCount(1);
}

void DesktopRecentListKeeper::offer(const QString& file, const QString& mimeType)
{
  const DesktopVisit visit{file, mimeType, QDateTime::currentDateTimeUtc()};
  const QString path = DesktopRecentListPath();
  worker_.start([this, path, visit] {
    QString error;
    if (OfferToDesktopRecentList(path, visit, error) == DesktopOffer::WriteFailed) {
      // Queued so that the signal is emitted on this object's thread and not on the worker's.
      QMetaObject::invokeMethod(this, [this, error] { emit writeFailed(error); }, Qt::QueuedConnection);
    }
  });
}

void DesktopRecentListKeeper::waitForOffers()
{
  worker_.waitForDone();
}
