// The player on a desktop whose files are not as they should be: its state folders on a full disk, FIFOs
// in place of its state files, a video whose name is not UTF-8.
#include "tests/support/FullFileSystem.h"
#include "tests/support/PlayerOnDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// A recently-used list holding another program's bookmark, which the player must leave byte for
// byte as it is.
const QByteArray kOthersList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xbel version=\"1.0\" xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
    "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">"
    "<bookmark href=\"file:///home/u/letter.odt\" added=\"2026-01-01T00:00:00Z\"/></xbel>\n";

// Creates the parent folders first; returns true only when the file opens and every byte is
// written.
bool Write(const QString& path, const QByteArray& bytes)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Contents(const QString& path)
{
  QFile file(path);
  // A file that cannot be read yields a marker text, so an equality check fails and shows the
  // marker instead of an empty value.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool IsFifo(const QString& path)
{
  struct stat facts {};
  // lstat does not follow a symbolic link, so a link that points to a FIFO would not count.
  return ::lstat(QFile::encodeName(path).constData(), &facts) == 0 && S_ISFIFO(facts.st_mode);
}

class NothingLostTest : public PlayerOnDesktop {
 protected:
  // Everything the player wrote on its standard error so far.
  QString said()
  {
    // Reading standard error drains it, so the text is kept in errors; each call returns
    // everything said so far.
    errors += QString::fromLocal8Bit(session.player().readAllStandardError());
    return errors;
  }
  // Everything that writes a state file: a video opened, left part-way with N for the next, and a quit.
  void playLeaveAndQuit()
  {
    const QString first = make(MediaKind::Mp4WithAac, "first.mp4", 40);
    const QString second = make(MediaKind::Mp4WithAac, "second.mp4", 40);
    play({first, second}, "first");
    for (int i = 0; i < 3; ++i) {
      session.key("Right");
    }
    session.key("n");
    // The caption change shows that N moved on, after three steps forward in the first video.
    ASSERT_FALSE(session.waitForWindow("^second$").isEmpty());
    session.key("q");
    // The assertions here only end this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(playerEnds()) << "the player hangs";
  }
  QString errors;
};

TEST_F(NothingLostTest, OnAFullDiskThePlayerPlaysKeepsEveryOldStateFileAndSaysSoOnce)
{
  FullFileSystem disk;
  ASSERT_TRUE(disk.ok()) << disk.error().toStdString();
  const QString positions = disk.path() + "/state/kavoflvplayer/positions.json";
  const QString recent = disk.path() + "/state/kavoflvplayer/recent.json";
  const QString desktopList = disk.path() + "/data/recently-used.xbel";
  const QByteArray keptPositions = "[{\"path\":\"/videos/kept.mp4\",\"size\":1,\"modified\":1,\"position\":50}]";
  // The old state files are written before the disk is filled, so they exist with known contents
  // the player must not lose.
  ASSERT_TRUE(Write(positions, keptPositions));
  ASSERT_TRUE(Write(recent, "[\"/videos/kept.mp4\"]"));
  ASSERT_TRUE(Write(desktopList, kOthersList));
  ASSERT_TRUE(disk.fill());
  // The environment is changed before playLeaveAndQuit starts the player, which is when the player
  // picks it up.
  session.environment().insert("XDG_STATE_HOME", disk.path() + "/state");
  session.environment().insert("XDG_DATA_HOME", disk.path() + "/data");

  ASSERT_NO_FATAL_FAILURE(playLeaveAndQuit());

  const QString message = "The recent files and positions could not be saved: ";
  // The count relies on said() accumulating: the message must appear exactly once over the whole
  // run, not once per save.
  EXPECT_EQ(said().count(message), 1) << errors.toStdString();
  EXPECT_TRUE(errors.contains("No space left on device")) << errors.toStdString();
  EXPECT_EQ(Contents(positions), keptPositions);
  EXPECT_EQ(Contents(recent), "[\"/videos/kept.mp4\"]");
  EXPECT_EQ(Contents(desktopList), kOthersList);
}

TEST_F(NothingLostTest, FifosInPlaceOfTheStateFilesNeitherHangThePlayerNorAreReplaced)
{
  const QString state = session.home() + "/state/kavoflvplayer";
  const QString data = session.home() + "/data";
  QDir().mkpath(state);
  QDir().mkpath(data);
  const QStringList fifos{state + "/positions.json", state + "/recent.json", data + "/recently-used.xbel"};
  for (const QString& fifo : fifos) {
    // Opening a FIFO for reading blocks until a writer appears, so a player that opened one would
    // hang and fail playerEnds.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0) << fifo.toStdString();
  }
  session.environment().insert("XDG_STATE_HOME", session.home() + "/state");
  session.environment().insert("XDG_DATA_HOME", data);

  ASSERT_NO_FATAL_FAILURE(playLeaveAndQuit());
  for (const QString& fifo : fifos) {
    // Each path must still be a FIFO, not replaced by a regular file.
    EXPECT_TRUE(IsFifo(fifo)) << fifo.toStdString();
  }
}

TEST_F(NothingLostTest, AVideoWhoseNameIsNotUtf8PlaysFromTheCommandLineAndShowsItsName)
{
  const QString made = make(MediaKind::Mp4WithAac, "made.mp4", 20);
  const QByteArray named = QFile::encodeName(session.home()) + "/old \xe9t\xe9 \xff.mp4";
  // The shell command below passes the player as $0 and the home folder as $1, and its printf
  // octal escapes give the same bytes as this name.
  ASSERT_EQ(::rename(QFile::encodeName(made).constData(), named.constData()), 0);
  // Arguments handed over by QProcess are text: a shell hands the name's own bytes.
  session.startPlayer({"-c", "exec \"$0\" \"$(printf '%s/old \\351t\\351 \\377.mp4' \"$1\")\"", BuiltPlayerPath(),
                       session.home()},
                      "/bin/sh");
  const QString replaced(QChar(0xfffd));
  // Each of the three bytes that are not valid UTF-8 shows as U+FFFD in the caption.
  window = session.waitForWindow("^old " + replaced + "t" + replaced + " " + replaced + "$");
  ASSERT_FALSE(window.isEmpty());
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return session.geometry(window).size() == QSize(640, 360 + 74); }));
  EXPECT_TRUE(DesktopSession::LookUntil(
      [&] { return DesktopSession::ColourfulShare(session.screenshot(window), pictureArea()) > 0.5; }));
  // The player found the file under its byte name instead of a converted name that does not exist.
  EXPECT_FALSE(said().contains("does not exist")) << errors.toStdString();
}

}  // namespace
