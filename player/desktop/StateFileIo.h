#pragma once

#include <QByteArray>
#include <QString>

// Reading and writing the files the player keeps between runs, and the desktop's list it shares with
// other programs, so that a strange file never blocks the program or eats its memory, and a failed write
// never replaces a good file.

struct StateFileRead {
  enum class Outcome {
    Missing,          // no file at all
    Read,             // bytes holds it whole
    NotARegularFile,  // a FIFO, a device, a folder, or a link to one: never read
    TooLarge,         // larger than the limit asked for
    Unreadable,       // it could not be opened or read (error says why)
  };
  Outcome outcome = Outcome::Missing;
  QByteArray bytes;
  QString error;
};

// Reads a regular file of at most `limit` bytes. Never waits: a FIFO is opened without blocking and left
// unread.
StateFileRead ReadStateFile(const QString& path, qint64 limit);

// Replaces the file with `bytes` whole, or leaves the old one as it was: every write and the flush to the
// disk are checked before the new file is renamed into place. Something at the path that is not a
// regular file is not replaced. False with the reason in `error` when the file was not written.
bool WriteStateFile(const QString& path, const QByteArray& bytes, QString& error);
