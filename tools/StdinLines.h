#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

#include <memory>

// Hands over the lines of standard input as they arrive, without blocking the event loop. A last line
// without its line feed is handed over at the end of input.
class StdinLines : public QObject {
  Q_OBJECT
 public:
  explicit StdinLines(QObject* parent = nullptr);

 signals:
  void line(const QString& text);
  void finished();

 private:
  void readAvailable();
  void emitLines(bool atEnd);

  std::unique_ptr<QSocketNotifier> notifier_;
  QByteArray pending_;
};
