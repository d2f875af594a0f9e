// Many videos to MP3 at once, as a user does it on a desktop: chosen in the file manager and opened with
// the converter's menu entry, or dropped on its window; START by the keyboard, one summary at the end.
#include "tests/support/DesktopSession.h"
#include "tests/support/Media.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace {

// Runs the converter built in this tree directly, not the command named by the desktop entry's
// Exec line.
const QString kBuiltConverter = QStringLiteral(KAVO_BUILD_PROGRAM_ROOT "/Kavo FLV Player/Bin/kavomp3converter");
const QString kConverterEntry = QStringLiteral(KAVO_SOURCE_DIR "/packaging/example.kavolabs.KavoMp3Converter.desktop");

// Returns the text after "key=" on the first matching line of the converter's desktop entry, or an
// empty string when the file cannot be read or no line matches.
QString EntryValue(const QString& key)
{
  QFile entry(kConverterEntry);
  if (!entry.open(QIODevice::ReadOnly)) {
    return {};
  }
  for (const QString& line : QString::fromUtf8(entry.readAll()).split('\n')) {
    // The "=" must follow the key at once, so "Name" matches neither "NameX=" nor a localized
    // "Name[xx]=" line.
    if (line.startsWith(key + "=")) {
      return line.mid(key.size() + 1);
    }
  }
  // An absent key also gives "", so the NoDisplay check passes when the entry has no such line or
  // leaves it empty.
  return {};
}

// The Exec line as a file manager expands it for the chosen files: %F becomes one argument per file.
QStringList ExpandExec(const QString& exec, const QStringList& files)
{
  // For example, "kavomp3converter --files %F" with two chosen files gives ["kavomp3converter",
  // "--files", file1, file2]. Each path stays one argument even when it contains spaces, because
  // only the Exec text is split.
  QStringList arguments;
  for (const QString& item : exec.split(' ', Qt::SkipEmptyParts)) {
    if (item == "%F") {
      arguments << files;
    } else {
      arguments << item;
    }
  }
  return arguments;
}

// The programs a process has started that still run.
QList<qint64> ChildrenOf(qint64 parent)
{
  QList<qint64> children;
  // Lists the processes whose parent is the given one, using the parent field of each entry's stat
  // file. Entries without a readable stat file are skipped, including a process that ended between
  // listing and reading.
  for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat("/proc/" + pid + "/stat");
    if (!stat.open(QIODevice::ReadOnly)) {
      continue;
    }
    const QString line = QString::fromLocal8Bit(stat.readAll());
    // The command name in parentheses may itself hold spaces or ')', so fields are taken after the
    // last ')'. For example, "4021 (ff mpeg) S 4000 ..." gives fields "S", "4000", ..., where
    // field 0 is the state and field 1 the parent.
    const QStringList fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // A process in state Z has already ended and only waits to be reaped, so it does not count as
    // still running.
    if (fields.size() > 2 && fields.at(1).toLongLong() == parent && fields.at(0) != "Z") {
      children << pid.toLongLong();
    }
  }
  return children;
}

class ManyVideosOnDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // Settings are written before any test starts the converter, so it reads them at start-up. The
    // output folder name contains a space, and the 128k quality is what the bit-rate check later
    // expects.
    ASSERT_TRUE(session.start()) << session.error().toStdString();
    music = session.home() + "/Music out";
    QSettings settings(session.settingsFile(), QSettings::IniFormat);
    settings.setValue("Software\\\\Kavo FLV Player/Default Output Directory", music);
    settings.setValue("Software\\\\Kavo FLV Player/MP3 Quality", "128k");
    settings.setValue("Software\\\\Kavo FLV Player/Open MP3 Folder", "false");
  }
  void TearDown() override
  {
    // Ends a converter that a failed or cancelled test left running, so it cannot outlive the
    // session.
    converter.kill();
    converter.waitForFinished(5000);
  }

  void startConverter(const QStringList& arguments)
  {
    // Uses the session's environment so the converter reaches this desktop, and the home folder as
    // its working directory.
    converter.setProcessEnvironment(session.environment());
    converter.setWorkingDirectory(session.home());
    converter.start(kBuiltConverter, arguments);
  }

  // Drops a file or folder on the window as a file manager does; the window takes a copy.
  void dragOnto(const QString& window, const QString& path)
  {
    const QByteArray said = session.dragFileOnto(window, path);
    // The helper reports "dropped copy" only when the window accepted the drop as a copy.
    EXPECT_TRUE(said.contains("dropped copy")) << said.toStdString();
  }

  DesktopSession session;
  QProcess converter;
  QString music;
};

TEST_F(ManyVideosOnDesktopTest, TheMenuEntryOpensTheChosenVideosAndOneSummaryEndsTheRun)
{
  QProcess validate;
  // The entry must pass the standard desktop-file validator before its fields are trusted.
  validate.start("desktop-file-validate", {kConverterEntry});
  ASSERT_TRUE(validate.waitForFinished(15000));
  EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
  EXPECT_EQ(EntryValue("Name"), "Kavo MP3 Converter");
  EXPECT_EQ(EntryValue("Comment"), "Extract the sound of videos as MP3");
  EXPECT_EQ(EntryValue("NoDisplay"), "");
  const QString exec = EntryValue("Exec");
  ASSERT_EQ(exec, "kavomp3converter --files %F");

  const QString media = session.home() + "/Videos";
  QDir().mkpath(media + "/day 1");
  QDir().mkpath(media + "/day 2");
  QDir().mkpath(music);
  // Two files share the name clip.flv in different folders, so their outputs must not overwrite
  // each other.
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, media + "/day 1/clip.flv", 3));
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, media + "/day 2/clip.flv", 3));
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, media + "/talk.mp4", 3));
  // A video without sound and a file that is not a video are the two runs expected to fail.
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4VideoOnly, media + "/silent.mp4", 2));
  ASSERT_TRUE(WriteNotAVideo(media + "/broken.flv"));
  {
    QFile old(music + "/talk.mp3");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older mp3");
  }

  QStringList arguments = ExpandExec(exec, {media + "/day 1/clip.flv", media + "/day 2/clip.flv", media + "/talk.mp4",
                                            media + "/silent.mp4", media + "/broken.flv"});
  // The first word is the program name; only the rest is handed to the built converter.
  ASSERT_EQ(arguments.takeFirst(), "kavomp3converter");
  startConverter(arguments);
  const QString window = session.waitForWindow("^5 videos to MP3$");
  ASSERT_FALSE(window.isEmpty());
  EXPECT_EQ(session.activeWindow(), window);

  session.key("Return");  // START has the focus
  const QString summary = session.waitForWindow("^Kavo MP3 Converter$");
  ASSERT_FALSE(summary.isEmpty());
  // The summary leaves the main window in place with its caption changed to Done!.
  EXPECT_EQ(session.waitForWindow("^Done!$"), window);
  session.key("Return");  // OK
  ASSERT_TRUE(converter.waitForFinished(15000));
  EXPECT_EQ(converter.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(converter.exitCode(), 1);  // the worst outcome: FFmpeg failed for two of the videos

  // Hidden files are listed as well, so any leftover temporary file would fail the check. The two
  // clips come out as clip.mp3 and clip (2).mp3, and nothing is made for the silent or broken
  // input.
  EXPECT_EQ(QDir(music).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            QStringList({"clip (2).mp3", "clip.mp3", "talk.mp3"}));
  EXPECT_EQ(ProbeMedia(music + "/clip (2).mp3").bitRate, 128000);
  // A duration near 3 seconds shows that the new talk.mp3 replaced the text written earlier.
  EXPECT_NEAR(ProbeMedia(music + "/talk.mp3").duration, 3.0, 0.3);
}

TEST_F(ManyVideosOnDesktopTest, AFolderDroppedOnTheWindowAddsItsVideos)
{
  const QString media = session.home() + "/Videos";
  QDir().mkpath(media + "/series/part 2");
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, media + "/first.flv", 1));
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, media + "/series/a.flv", 1));
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, media + "/series/part 2/b.flv", 1));
  ASSERT_TRUE(WriteNotAVideo(media + "/series/notes.txt"));

  startConverter({"--files", media + "/first.flv"});
  const QString window = session.waitForWindow("^1 video to MP3$");
  ASSERT_FALSE(window.isEmpty());

  dragOnto(window, media + "/series");
  // The folder adds a.flv and part 2/b.flv from its subfolder but not notes.txt: 1 + 2 = 3 videos.
  EXPECT_EQ(session.waitForWindow("^3 videos to MP3$"), window);
}

TEST_F(ManyVideosOnDesktopTest, AVideoDroppedDuringTheRunJoinsItAndCancelStopsTheRest)
{
  QDir().mkpath(music);
  const QString endless = session.home() + "/endless.flv";
  ASSERT_TRUE(MakeEndlessVideo(endless));  // a run that would never end by itself
  const QString later = session.home() + "/later.mp4";
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, later, 2));

  startConverter({"--files", endless});
  const QString window = session.waitForWindow("^1 video to MP3$");
  ASSERT_FALSE(window.isEmpty());
  session.key("Return");  // START
  ASSERT_EQ(session.waitForWindow("^Processing 1 video$"), window);

  dragOnto(window, later);
  EXPECT_EQ(session.waitForWindow("^Processing 2 videos$"), window);
  // later.mp3 appears while the endless video is still running, so the dropped file was converted
  // during the same run.
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return QFileInfo(music + "/later.mp3").size() > 0; }));

  // Brings the converter back to the front so the key press that follows reaches its focused
  // button.
  session.xdo({"windowactivate", "--sync", window});
  session.key("space");  // CANCEL has the focus during the run
  ASSERT_FALSE(session.waitForWindow("^Kavo MP3 Converter$").isEmpty());
  session.key("Return");
  ASSERT_TRUE(converter.waitForFinished(15000));
  EXPECT_EQ(converter.exitCode(), 3);  // cancelled
  // No file, hidden or not, remains for the cancelled endless video.
  EXPECT_EQ(QDir(music).entryList(QDir::Files | QDir::Hidden), QStringList({"later.mp3"}));
  EXPECT_NEAR(ProbeMedia(music + "/later.mp3").duration, 2.0, 0.3);
}

TEST_F(ManyVideosOnDesktopTest, AKilledConverterLeavesNoFFmpegBehind)
{
  QStringList pipes;
  for (const char* name : {"endless 1.flv", "endless 2.flv", "endless 3.flv"}) {
    // Runs that would never end by themselves, and never begin an MP3: ffprobe's look at them waits too.
    pipes << session.home() + "/" + name;
    ASSERT_TRUE(MakeEndlessVideo(pipes.last(), false));
  }
  startConverter(QStringList{"--files"} + pipes);
  ASSERT_FALSE(session.waitForWindow("^3 videos to MP3$").isEmpty());
  session.key("Return");
  // One run per processor, never more than videos are left.
  const int expected = std::min(3, QThread::idealThreadCount());
  QList<qint64> running;
  ASSERT_TRUE(DesktopSession::LookUntil([&] {
    // Waits until exactly that many children of the converter are running, and keeps their process
    // IDs for after the kill.
    running = ChildrenOf(converter.processId());
    return running.size() == expected;
  }));
  // On Unix, kill sends SIGKILL, so the converter gets no chance to clean up. The check below
  // looks for the kept process IDs under /proc until none remains.
  converter.kill();
  ASSERT_TRUE(converter.waitForFinished(15000));
  EXPECT_TRUE(DesktopSession::LookUntil([&] {
    return std::none_of(running.cbegin(), running.cend(),
                        [](qint64 pid) { return QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); });
  }));
  // Empty also when the output folder was never made, since nothing in this test creates it.
  EXPECT_TRUE(QDir(music).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
