/*
 * Turns standard input into `line` signals without blocking. The constructor makes the descriptor
 * non-blocking and watches it with a notifier. `readAvailable` drains every ready byte into
 * `pending_`, and `emitLines` splits complete lines off it. At end of input the notifier is turned
 * off, any unterminated rest goes out as a last line, and `finished` follows.
 */
#include "tools/StdinLines.h"

#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

StdinLines::StdinLines(QObject* parent) : QObject(parent)
{
  const int flags = ::fcntl(STDIN_FILENO, F_GETFL);
  if (flags < 0) {
    // `finished` is queued rather than emitted, so a slot connected after construction still
    // receives it.
    QTimer::singleShot(0, this, &StdinLines::finished);
    return;
  }
  ::fcntl(STDIN_FILENO, F_SETFL, flags | O_NONBLOCK);
  notifier_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &StdinLines::readAvailable);
}

void StdinLines::readAvailable()
{
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count > 0) {
      pending_.append(buffer, count);
      emitLines(false);
      continue;
    }
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      return;
    }
    // End of input, or input that cannot be read any more.
    notifier_->setEnabled(false);
    emitLines(true);
    emit finished();
    return;
  }
}

void StdinLines::emitLines(bool atEnd)
{
  // The lines leave the buffer before any is handed over: a handler may run the event loop.
  QList<QByteArray> lines;
  qsizetype start = 0;
  for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n', start)) {
    lines << pending_.mid(start, end - start);
    start = end + 1;
  }
  pending_.remove(0, start);
  if (atEnd && !pending_.isEmpty()) {
    lines << pending_;
    pending_.clear();
  }
  for (QByteArray& text : lines) {
    // A carriage return before the line feed is dropped, so CRLF input gives the same text as LF
    // input.
    if (text.endsWith('\r')) {
      text.chop(1);
    }
    emit line(QString::fromUtf8(text));
  }
}
