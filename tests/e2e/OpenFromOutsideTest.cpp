// Files given to the real player from outside its Open dialog: on the command line, dropped from another
// program; files it cannot play; a player copied away from its helper programs.
#include "tests/support/DesktopSession.h"
#include "tests/support/Media.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

const QSize kStartClient(320, 289);

class OpenFromOutsideTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session.start()) << session.error().toStdString(); }

  bool pictureShows(const QString& window)
  {
    return DesktopSession::LookUntil([&] {
      const QRect area(20, 20, session.geometry(window).width() - 40, session.geometry(window).height() - 74 - 40);
      return DesktopSession::ColourfulShare(session.screenshot(window), area) > 0.5;
    });
  }
  // What the player wrote on its standard error so far, once it holds `text`.
  bool playerSays(const QString& text)
  {
    return DesktopSession::LookUntil([&] {
      errors += QString::fromLocal8Bit(session.player().readAllStandardError());
      return errors.contains(text);
    });
  }

  DesktopSession session;
  QString errors;
};

TEST_F(OpenFromOutsideTest, TheCommandLineOpensAndFitsAFileAsTheOpenButtonDoes)
{
  // A relative name with characters a shell user meets: blanks, "&", "%", a leading "-".
  QDir(session.home()).mkpath("clips & more");
  const QString relative = "clips & more/-my 100% clip.mp4";
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, session.home() + "/" + relative, 20));

  session.startPlayer({"--", relative});
  const QString window = session.waitForWindow("^-my 100% clip$");
  ASSERT_FALSE(window.isEmpty());
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return session.geometry(window).size() == QSize(640, 434); }));
  EXPECT_TRUE(pictureShows(window));
  EXPECT_EQ(QSettings(session.settingsFile(), QSettings::IniFormat)
                .value("Software\\\\Kavo FLV Player/Last Open Directory")
                .toString(),
            session.home() + "/clips & more/");

  // Replay is enabled: a click plays the file again.
  session.click(window, {64, 434 - 49 + 15});
  EXPECT_TRUE(pictureShows(window));
}

TEST_F(OpenFromOutsideTest, AFileThatDoesNotExistLeavesTheStartWindowWithAMessage)
{
  const QString missing = session.home() + "/gone.flv";
  session.startPlayer({missing});
  const QString window = session.waitForWindow("^Kavo FLV Player$");
  ASSERT_FALSE(window.isEmpty());
  EXPECT_TRUE(playerSays("Cannot play " + missing + ": the file does not exist"));
  EXPECT_EQ(session.geometry(window).size(), kStartClient);
  session.screenshot(window).save(session.home() + "/missing.png");
}

TEST_F(OpenFromOutsideTest, AFileDroppedFromAnotherProgramPlays)
{
  const QString video = session.home() + "/dropped clip.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, video, 20));
  session.startPlayer();
  const QString window = session.waitForWindow("^Kavo FLV Player$");
  ASSERT_FALSE(window.isEmpty());

  // A small program offers the file as a file manager does and proposes a move: the player takes a copy,
  // and the user's file stays where it was.
  const QByteArray said = session.dragFileOnto(window, video);
  EXPECT_TRUE(said.contains("accepted")) << said.toStdString();
  EXPECT_TRUE(said.contains("dropped copy")) << said.toStdString();
  EXPECT_TRUE(QFile::exists(video));

  EXPECT_EQ(session.waitForWindow("^dropped clip$"), window);
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return session.geometry(window).size() == QSize(320, 240 + 74); }));
  EXPECT_TRUE(pictureShows(window));
}

TEST_F(OpenFromOutsideTest, AFileThatCannotBePlayedSaysSoInTheStatusBar)
{
  const QString broken = session.home() + "/broken.mp4";
  ASSERT_TRUE(WriteNotAVideo(broken));

  session.startPlayer({broken});
  const QString window = session.waitForWindow("^broken$");
  ASSERT_FALSE(window.isEmpty());
  EXPECT_TRUE(playerSays("Cannot play broken.mp4: Invalid data found when processing input"));
  // The start picture stays around the message instead of a black movie that pretends to play.
  const QImage shot = session.screenshot(window);
  shot.save(session.home() + "/broken.png");
  EXPECT_GT(DesktopSession::ColourfulShare(shot, QRect(20, 20, 280, 60)), 0.2);
}

TEST_F(OpenFromOutsideTest, APlayerCopiedAwayFromItsHelpersNamesWhatIsMissingAndUsesFFmpegFromThePath)
{
  // Copied into a program folder of its own, without the Bin folder beside it.
  const QString folder = session.home() + "/Kavo FLV Player";
  QDir().mkpath(folder);
  ASSERT_TRUE(QFile::copy(BuiltPlayerPath(), folder + "/kavoflvplayer"));
  const QString video = session.home() + "/clip.mp4";
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, video, 10));
  const QString ffmpegOnPath = QStandardPaths::findExecutable("ffmpeg");
  ASSERT_FALSE(ffmpegOnPath.isEmpty());

  session.startPlayer({video}, folder + "/kavoflvplayer");
  const QString window = session.waitForWindow("^clip$");
  ASSERT_FALSE(window.isEmpty());
  const QString bin = session.home() + "/Kavo FLV Player/Bin/";
  EXPECT_TRUE(playerSays("Bin/ffmpeg is missing (looked for " + bin + "ffmpeg): using " + ffmpegOnPath +
                         " from the PATH"));
  EXPECT_TRUE(playerSays("Bin/kavomp3converter is missing (looked for " + bin + "kavomp3converter)"));
  // The FFmpeg of the PATH fits the window to the video.
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return session.geometry(window).size() == QSize(640, 434); }));
  EXPECT_FALSE(errors.contains("Cannot fit the window")) << errors.toStdString();
}

TEST_F(OpenFromOutsideTest, APlayerCopiedIntoAnyFolderLooksForItsHelpersBesideItself)
{
  const QString folder = session.home() + "/my apps";
  QDir().mkpath(folder);
  ASSERT_TRUE(QFile::copy(BuiltPlayerPath(), folder + "/kavoflvplayer"));
  session.startPlayer({}, folder + "/kavoflvplayer");
  ASSERT_FALSE(session.waitForWindow("^Kavo FLV Player$").isEmpty());
  EXPECT_TRUE(playerSays("Bin/kavomp3converter is missing (looked for " + folder + "/Bin/kavomp3converter)"))
      << errors.toStdString();
}

}  // namespace
