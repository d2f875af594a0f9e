#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

namespace converter {

// One converter window per video: the first converter for a video takes a local address named after
// the video's path; a converter started later for the same video calls that address, which brings the
// first one's window to the front, and ends instead of opening a second window at the same place.
class OneWindowPerVideo : public QObject {
  Q_OBJECT
 public:
  explicit OneWindowPerVideo(QObject* parent = nullptr);

  // True when this converter may open its window; false when another converter has it open for the same
  // video and choices and was asked to come to the front. `arguments` are the converter's: the video, the
  // output folder, the quality code and the show-afterwards flag.
  bool claim(const QStringList& arguments);

  // The address a converter with these arguments answers at (for this user).
  static QString AddressFor(const QStringList& arguments);

 signals:
  // Another converter was started for this converter's video.
  void calledToFront();

 private:
  QLocalServer server_;
};

}  // namespace converter
