// What a user of desktop video players does in the first minute, on the real player with a window manager
// and real X input: double-clicks, full screen and back, dialogs over full screen, the keyboard on the
// buttons, tiny and changing videos, files it cannot play, the keys that close a player.
#include "tests/support/PlayerOnDesktop.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class DesktopHabitsTest : public PlayerOnDesktop {
 protected:
  void play(const QString& video, const QString& caption) { PlayerOnDesktop::play({video}, caption); }

  // The movie's control bar: the play or pause button, the seek bar and the clock.
  QRect controlBar()
  {
    const QSize client = session.geometry(window).size();
    return QRect(0, client.height() - 49 - 25, client.width(), 25);
  }
  QImage controlBarPicture() { return session.screenshot(window).copy(controlBar()); }
  QPoint pictureCentre() { return pictureArea().center(); }
  QRect screen() { return QRect(QPoint(0, 0), session.screenSize()); }
  // The screen above the place of the movie's control bar.
  QRect screenPicture() { return QRect(0, 0, screen().width(), screen().height() - 30); }
  bool activeIsFullScreen() { return activeIs(screen()); }
  bool activeIs(const QRect& geometry)
  {
    return DesktopSession::LookUntil([&] { return session.geometry(session.activeWindow()) == geometry; });
  }
};

TEST_F(DesktopHabitsTest, ADoubleClickTogglesFullScreenAndLeavesThePlayStateAsItWas)
{
  play(make(MediaKind::Mp4HueClock, "clock.mp4", 60), "clock");
  const QRect normal = session.geometry(window);

  session.click(window, pictureCentre(), 1, 2);
  ASSERT_TRUE(activeIsFullScreen());
  EXPECT_TRUE(moves("root", screenPicture())) << "a double-click into full screen paused the video";

  session.xdo({"mousemove", "640", "400", "click", "--repeat", "2", "1"});
  ASSERT_TRUE(activeIs(normal));
  EXPECT_TRUE(moves(window, wholePicture())) << "a double-click out of full screen paused the video";

  // A single click still pauses and resumes.
  session.click(window, pictureCentre());
  EXPECT_TRUE(stands(window, wholePicture()));
  session.click(window, pictureCentre());
  EXPECT_TRUE(moves(window, wholePicture()));

  // Paused, a double-click goes to full screen and back and the video stays paused.
  session.key("space");
  ASSERT_TRUE(stands(window, wholePicture()));
  session.click(window, pictureCentre(), 1, 2);
  ASSERT_TRUE(activeIsFullScreen());
  EXPECT_TRUE(stands("root", screenPicture()));
}

TEST_F(DesktopHabitsTest, AfterFullScreenThePlayButtonTheFillAndTheClockShowTheStreamAsItIs)
{
  play(make(MediaKind::Mp4HueClock, "clock.mp4", 60), "clock");
  session.key("Right");
  session.key("Right");
  session.key("space");
  ASSERT_TRUE(stands(window, wholePicture()));
  const QImage pausedBar = controlBarPicture();
  pausedBar.save(session.home() + "/bar-before.png");

  // Full screen with the controls shown by the mouse, paused all along, then back.
  const QRect normal = session.geometry(window);
  for (const QString& leave : {QStringLiteral("Escape"), QStringLiteral("f")}) {
    session.key("f");
    ASSERT_TRUE(activeIsFullScreen());
    session.xdo({"mousemove", "600", "500", "mousemove", "640", "520"});
    session.key(leave);
    ASSERT_TRUE(activeIs(normal));
    EXPECT_TRUE(DesktopSession::LookUntil([&] { return controlBarPicture() == pausedBar; }))
        << "after " << leave.toStdString();
  }
  controlBarPicture().save(session.home() + "/bar-after.png");

  // One click on the picture plays again.
  session.click(window, pictureCentre());
  EXPECT_TRUE(moves(window, wholePicture()));
}

TEST_F(DesktopHabitsTest, TheOpenDialogComesUpOverTheFullScreenPictureAndAPickedFilePlaysThere)
{
  play(make(MediaKind::Mp4HueClock, "clock.mp4", 60), "clock");
  const QString other = make(MediaKind::Mp4WithAac, "other.mp4", 20);
  session.key("f");
  ASSERT_TRUE(activeIsFullScreen());

  session.key("ctrl+o");
  const QString dialog = session.waitForWindow("^Open$");
  ASSERT_FALSE(dialog.isEmpty());
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return session.activeWindow() == dialog; }));
  // Around the dialog the picture shows, not the main window's grey.
  const QImage withDialog = session.screenshot("root");
  withDialog.save(session.home() + "/dialog-over-full-screen.png");
  EXPECT_GT(DesktopSession::ColourfulShare(withDialog, QRect(0, 40, screen().width(), 60)), 0.5);
  session.key("Escape");
  ASSERT_TRUE(session.waitUntilGone("^Open$"));
  EXPECT_TRUE(activeIsFullScreen());
  EXPECT_TRUE(DesktopSession::LookUntil(
      [&] { return DesktopSession::ColourfulShare(session.screenshot("root"), QRect(0, 40, 1280, 940)) > 0.9; }));

  session.key("ctrl+o");
  ASSERT_FALSE(session.waitForWindow("^Open$").isEmpty());
  session.xdo({"type", "--delay", "20", other});
  session.key("Return");
  ASSERT_FALSE(session.waitForWindow("^other$").isEmpty());
  EXPECT_TRUE(activeIsFullScreen());
  EXPECT_TRUE(moves("root", screenPicture()));
}

TEST_F(DesktopHabitsTest, AFileThatCannotBePlayedIsSaidOverThePicture)
{
  const QString broken = session.home() + "/broken.mp4";
  ASSERT_TRUE(WriteNotAVideo(broken));

  session.startPlayer({broken});
  window = session.waitForWindow("^broken$");
  ASSERT_FALSE(window.isEmpty());
  // A dark band with light writing across the middle of the picture area.
  const auto lightOnDark = [&](const QImage& shot) {
    const QRect band(10, 95, 300, 50);
    int light = 0;
    int dark = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
      for (int x = band.left(); x <= band.right(); ++x) {
        const int value = shot.pixelColor(x, y).value();
        light += value > 200 ? 1 : 0;
        dark += value < 40 ? 1 : 0;
      }
    }
    return light > 150 && dark > band.width() * band.height() / 2;
  };
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return lightOnDark(session.screenshot(window)); }));
  session.screenshot(window).save(session.home() + "/cannot-play.png");
}

TEST_F(DesktopHabitsTest, ACutShortFileSaysThatItEndedEarly)
{
  const QString whole = make(MediaKind::FlvWithMp3, "whole.flv", 20);
  QFile source(whole);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray bytes = source.readAll();
  QFile cut(session.home() + "/cut.flv");
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(bytes.left(bytes.size() / 8));
  cut.close();

  QString said;
  session.startPlayer({cut.fileName()});
  EXPECT_TRUE(DesktopSession::LookUntil([&] {
    said += QString::fromLocal8Bit(session.player().readAllStandardError());
    return said.contains("cut.flv ended early, at 00:0");
  }, 30000)) << said.toStdString();
  EXPECT_TRUE(said.contains("of 00:20: the file is cut short")) << said.toStdString();
}

TEST_F(DesktopHabitsTest, ACutShortFileThatEndsBeforeItsHeaderIsReadStillSaysSo)
{
  // On a busy machine the header's reading (an FFmpeg run at low priority) may end after a short file: an
  // FFmpeg that waits for a word from the test stands in for that machine.
  const QString folder = session.home() + "/Kavo FLV Player";
  QDir().mkpath(folder + "/Bin");
  ASSERT_TRUE(QFile::copy(BuiltPlayerPath(), folder + "/kavoflvplayer"));
  const QString go = session.home() + "/go";
  QFile ffmpeg(folder + "/Bin/ffmpeg");
  ASSERT_TRUE(ffmpeg.open(QIODevice::WriteOnly));
  ffmpeg.write(QStringLiteral("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.1; done\nexec ffmpeg \"$@\"\n").arg(go).toUtf8());
  ffmpeg.close();
  ASSERT_TRUE(ffmpeg.setPermissions(ffmpeg.permissions() | QFileDevice::ExeUser));

  const QString whole = make(MediaKind::FlvWithMp3, "whole.flv", 20);
  QFile source(whole);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  QFile cut(session.home() + "/cut.flv");
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(source.readAll().left(source.size() / 8));
  cut.close();

  session.startPlayer({cut.fileName()}, folder + "/kavoflvplayer");
  window = session.waitForWindow("^cut$");
  ASSERT_FALSE(window.isEmpty());
  // The picture moves, then stands at the end of what the file holds.
  const QRect picture(20, 20, 280, 200);
  ASSERT_TRUE(moves(window, picture));
  ASSERT_TRUE(stands(window, picture));
  QFile(go).open(QIODevice::WriteOnly);

  QString said;
  EXPECT_TRUE(DesktopSession::LookUntil([&] {
    said += QString::fromLocal8Bit(session.player().readAllStandardError());
    return said.contains("cut.flv ended early, at 00:0");
  }, 30000)) << said.toStdString();
}

TEST_F(DesktopHabitsTest, ATinyVideoGetsAWindowAsWideAsThePanelWithThePictureInTheMiddle)
{
  const QString tiny = session.home() + "/tiny.mp4";
  ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=25:duration=20", "-c:v", "libx264",
                         "-preset", "ultrafast", "-pix_fmt", "yuv420p", tiny}));
  session.startPlayer({tiny});
  window = session.waitForWindow("^tiny$");
  ASSERT_FALSE(window.isEmpty());
  ASSERT_TRUE(DesktopSession::LookUntil([&] { return session.geometry(window).height() == 90 + 74; }));
  EXPECT_EQ(session.geometry(window).width(), 320);
  const QImage shot = session.screenshot(window);
  shot.save(session.home() + "/tiny.png");
  // The picture lies in the middle: colour in the centre, black at both sides.
  EXPECT_GT(DesktopSession::ColourfulShare(shot, QRect(100, 10, 120, 60)), 0.5);
  EXPECT_LT(DesktopSession::ColourfulShare(shot, QRect(0, 10, 70, 60)), 0.05);
  EXPECT_LT(DesktopSession::ColourfulShare(shot, QRect(250, 10, 70, 60)), 0.05);
}

TEST_F(DesktopHabitsTest, APortraitVideoAtScaleTwoKeepsThePanelWhole)
{
  const QString tall = session.home() + "/tall.mp4";
  ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=360x640:rate=25:duration=20", "-c:v", "libx264",
                         "-preset", "ultrafast", "-pix_fmt", "yuv420p", tall}));
  session.environment().insert("QT_SCALE_FACTOR", "2");
  session.startPlayer({tall});
  window = session.waitForWindow("^tall$");
  ASSERT_FALSE(window.isEmpty());
  ASSERT_TRUE(DesktopSession::LookUntil([&] { return session.geometry(window).height() > 2 * 289; }));
  // The button row is 320 pixels wide at scale 1.
  EXPECT_GE(session.geometry(window).width(), 2 * 320);
}

TEST_F(DesktopHabitsTest, TheNextVideoKeepsTheWindowsCentre)
{
  play(make(MediaKind::Mp4WithAac, "big.mp4", 20), "big");
  const QString small = make(MediaKind::FlvWithMp3, "small.flv", 20);
  const QPoint centre = session.geometry(window).center();

  session.key("ctrl+o");
  ASSERT_FALSE(session.waitForWindow("^Open$").isEmpty());
  session.xdo({"type", "--delay", "20", small});
  session.key("Return");
  ASSERT_FALSE(session.waitForWindow("^small$").isEmpty());
  ASSERT_TRUE(DesktopSession::LookUntil([&] { return session.geometry(window).width() == 320; }));
  const QPoint now = session.geometry(window).center();
  EXPECT_LE((now - centre).manhattanLength(), 2) << now.x() << "," << now.y() << " was " << centre.x() << ","
                                                 << centre.y();
}

TEST_F(DesktopHabitsTest, QCtrlQAndCtrlWCloseThePlayerF11AndAltReturnToggleFullScreen)
{
  const QString video = make(MediaKind::Mp4WithAac, "keys.mp4", 30);
  for (const QString& closing : {QStringLiteral("q"), QStringLiteral("ctrl+q"), QStringLiteral("ctrl+w")}) {
    play(video, "keys");
    session.key(closing);
    EXPECT_TRUE(playerEnds()) << closing.toStdString();
    EXPECT_EQ(session.player().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(session.player().exitCode(), 0);
  }

  play(video, "keys");
  const QRect normal = session.geometry(window);
  for (const QString& toggle : {QStringLiteral("F11"), QStringLiteral("alt+Return")}) {
    session.key(toggle);
    EXPECT_TRUE(activeIsFullScreen()) << toggle.toStdString();
    session.key(toggle);
    EXPECT_TRUE(activeIs(normal)) << toggle.toStdString();
  }
}

TEST_F(DesktopHabitsTest, TabAndSpaceOrReturnPressAPanelButtonAClickedButtonTakesNoKeys)
{
  play(make(MediaKind::Mp4HueClock, "clock.mp4", 60), "clock");
  const int buttonsTop = session.geometry(window).height() - 49 + 15;
  session.key("Right");
  session.key("Right");
  ASSERT_TRUE(DesktopSession::LookUntil(
      [&] { return HueClockBlock(session.screenshot(window).pixelColor(pictureCentre())) >= 2; }));

  // A click on Open opens its dialog and leaves no focus on the button: Space then pauses.
  session.click(window, {12, buttonsTop});
  ASSERT_FALSE(session.waitForWindow("^Open$").isEmpty());
  session.key("Escape");
  ASSERT_TRUE(session.waitUntilGone("^Open$"));
  session.key("space");
  EXPECT_TRUE(stands(window, wholePicture()));
  EXPECT_TRUE(session.xdo({"search", "--onlyvisible", "--name", "^Open$"}).isEmpty());

  // Tab reaches Open first: Return presses it.
  session.key("Tab");
  session.key("Return");
  EXPECT_FALSE(session.waitForWindow("^Open$").isEmpty());
  session.key("Escape");
  ASSERT_TRUE(session.waitUntilGone("^Open$"));

  // Tab, Tab, Tab from the picture: Open, Convert to MP3, Replay; Space presses Replay, which plays again.
  session.click(window, pictureCentre());
  session.key("Tab");
  session.key("Tab");
  session.key("Tab");
  session.key("space");
  EXPECT_TRUE(DesktopSession::LookUntil(
      [&] { return HueClockBlock(session.screenshot(window).pixelColor(pictureCentre())) == 0; }));
  EXPECT_TRUE(moves(window, wholePicture()));
}

}  // namespace
