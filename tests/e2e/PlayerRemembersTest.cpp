// The player as a user comes back to it: where a video was left, the next video, the picture's menu,
// the speed, a frame at a time and a saved picture; the real player on a desktop with a window manager
// and real X input. Clips tell where they are by their colour (a 5-second block per hue).
#include "tests/support/PlayerOnDesktop.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

class PlayerRemembersTest : public PlayerOnDesktop {
 protected:
  void start(const QStringList& files, const QString& caption) { play(files, caption); }
  int block() { return HueClockBlock(session.screenshot(window).pixelColor(pictureArea().topLeft() + QPoint(10, 10))); }
  bool blockBecomes(int wanted)
  {
    return DesktopSession::LookUntil([&] { return block() == wanted; });
  }
  bool quitWith(const QString& key)
  {
    session.key(key);
    return playerEnds();
  }
  bool stands() { return PlayerOnDesktop::stands(window, wholePicture()); }
};

TEST_F(PlayerRemembersTest, AVideoLeftPartWayGoesOnWhereItWasAndAKilledPlayerLosesNoOtherPosition)
{
  const QString clock = make(MediaKind::Mp4HueClock, "clock.mp4", 80);
  const QString other = make(MediaKind::Mp4HueClock, "other.mp4", 80);

  start({clock}, "clock");
  for (int i = 0; i < 4; ++i) {
    session.key("Right");
  }
  ASSERT_TRUE(blockBecomes(4));
  session.key("space");
  ASSERT_TRUE(quitWith("q"));

  // Another video is left part-way, then its player is killed before it could say anything.
  start({other}, "other");
  session.key("Up");
  ASSERT_TRUE(blockBecomes(12));
  session.player().kill();
  session.player().waitForFinished();

  // The same file again: it goes on in the block where it was left.
  start({clock}, "clock");
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return block() >= 4 && block() <= 5; })) << block();
  session.screenshot(window).save(session.home() + "/resumed.png");
  // Home starts it over.
  session.key("Home");
  EXPECT_TRUE(blockBecomes(0));
  ASSERT_TRUE(quitWith("ctrl+w"));

  // Watched to its end, it starts at the beginning next time.
  const QString shortClip = make(MediaKind::Mp4HueClock, "short.mp4", 25);
  start({shortClip}, "short");
  session.key("Up");
  ASSERT_TRUE(DesktopSession::LookUntil([&] { return stands(); }));
  ASSERT_TRUE(quitWith("q"));
  start({shortClip}, "short");
  EXPECT_TRUE(blockBecomes(0));
}

TEST_F(PlayerRemembersTest, SeveralFilesPlayInTurnAndNAndPMove)
{
  const QString first = make(MediaKind::Mp4HueClock, "first.mp4", 3);
  const QString second = make(MediaKind::FlvWithMp3, "second.flv", 20);
  const QString third = make(MediaKind::Mp4WithAac, "third.mp4", 20);

  start({first, second, third}, "first");
  // The first ends by itself and the second follows, its window fitted to it.
  EXPECT_FALSE(session.waitForWindow("^second$").isEmpty());
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return session.geometry(window).size() == QSize(320, 240 + 74); }));
  session.key("n");
  EXPECT_FALSE(session.waitForWindow("^third$").isEmpty());
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return session.geometry(window).size() == QSize(640, 360 + 74); }));
  session.key("Page_Up");
  EXPECT_FALSE(session.waitForWindow("^second$").isEmpty());
}

TEST_F(PlayerRemembersTest, WithOneFileNextGoesToTheNextVideoOfItsFolder)
{
  QDir().mkpath(session.home() + "/course");
  const QString two = make(MediaKind::Mp4WithAac, "course/lesson 2.mp4", 20);
  make(MediaKind::Mp4WithAac, "course/lesson 10.mp4", 20);
  make(MediaKind::Mp4WithAac, "course/lesson 1.mp4", 20);
  start({two}, "lesson 2");
  session.key("Page_Down");
  EXPECT_FALSE(session.waitForWindow("^lesson 10$").isEmpty());
  session.key("p");
  EXPECT_FALSE(session.waitForWindow("^lesson 2$").isEmpty());
  session.key("p");
  EXPECT_FALSE(session.waitForWindow("^lesson 1$").isEmpty());
}

TEST_F(PlayerRemembersTest, TheRightClickMenuRunsItsCommandsAlsoInFullScreen)
{
  start({make(MediaKind::Mp4WithAac, "menu.mp4", 30)}, "menu");
  const QRect normal = session.geometry(window);
  const QRect screen(QPoint(0, 0), session.screenSize());
  const auto openMenuAndPick = [&](QPoint at, int downs) {
    session.xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "3"});
    // The menu is a window of its own on the X server; wait until it shows.
    EXPECT_TRUE(DesktopSession::LookUntil([&] {
      return DesktopSession::ColourfulShare(session.screenshot("root"), QRect(at + QPoint(10, 10), QSize(100, 100))) < 0.1;
    }));
    session.screenshot("root").save(session.home() + "/menu.png");
    for (int i = 0; i < downs; ++i) {
      session.key("Down");
    }
    session.key("Return");
  };
  // Open…, Open Recent, Play/Pause, Next, Previous, Full Screen: the sixth entry.
  openMenuAndPick(normal.topLeft() + pictureArea().center(), 6);
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return session.geometry(session.activeWindow()) == screen; }));
  openMenuAndPick(QPoint(300, 300), 6);
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return session.geometry(session.activeWindow()) == normal; }));
  // Play/Pause from the menu.
  openMenuAndPick(normal.topLeft() + pictureArea().center(), 3);
  EXPECT_TRUE(stands());
}

TEST_F(PlayerRemembersTest, BracketsChangeTheSpeedAndBackspaceGoesBackToNormal)
{
  start({make(MediaKind::Mp4HueClock, "clock.mp4", 80)}, "clock");
  // How long ten seconds of the clip take: from one block's first picture to the block two further.
  const auto tenSecondsTake = [&] {
    const int from = block() + 1;
    if (!DesktopSession::LookUntil([&] { return block() == from; })) {
      return -1.0;
    }
    QElapsedTimer clock;
    clock.start();
    if (!DesktopSession::LookUntil([&] { return block() == from + 2; }, 20000)) {
      return -1.0;
    }
    return clock.elapsed() / 1000.0;
  };
  for (int i = 0; i < 4; ++i) {
    session.key("bracketright");
  }
  const double fast = tenSecondsTake();
  EXPECT_GT(fast, 3.0);
  EXPECT_LT(fast, 7.5) << "at twice the speed ten seconds take five";
  session.key("BackSpace");
  const double normal = tenSecondsTake();
  EXPECT_GT(normal, 8.0) << "back at normal speed";
}

TEST_F(PlayerRemembersTest, PeriodAndCommaStepOneFrameAndSSavesThePictureAtTheVideosSize)
{
  start({make(MediaKind::Mp4WithAac, "frames.mp4", 30)}, "frames");
  session.key("period");
  ASSERT_TRUE(stands()) << "a frame step pauses";
  const QImage before = session.screenshot(window).copy(wholePicture());
  session.key("period");
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return session.screenshot(window).copy(wholePicture()) != before; }));
  EXPECT_TRUE(stands());
  session.key("comma");
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return session.screenshot(window).copy(wholePicture()) == before; }));

  session.key("s");
  const QString pictures = session.home() + "/Pictures";
  ASSERT_TRUE(DesktopSession::LookUntil([&] { return !QDir(pictures).entryList({"frames 00-00-*.png"}).isEmpty(); }));
  const QString saved = pictures + "/" + QDir(pictures).entryList({"frames 00-00-*.png"}).constFirst();
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return QImage(saved).size() == QSize(640, 360); })) << saved.toStdString();
}

TEST_F(PlayerRemembersTest, ASoundFileShowsItsCoverPictureAndOneWithoutShowsTheStartPicture)
{
  // The cover is plain red, 300 pixels square.
  start({make(MediaKind::Mp4AudioWithCover, "song.mp4", 20)}, "song");
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return session.geometry(window).size() == QSize(320, 300 + 74); }));
  const auto redShare = [&] {
    const QImage shot = session.screenshot(window);
    int red = 0;
    int samples = 0;
    for (int y = 40; y < 260; y += 10) {
      for (int x = 60; x < 260; x += 10) {
        const QColor c = shot.pixelColor(x, y);
        red += c.red() > 200 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
        ++samples;
      }
    }
    return static_cast<double>(red) / samples;
  };
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return redShare() > 0.9; }));
  session.screenshot(window).save(session.home() + "/cover.png");
  ASSERT_TRUE(quitWith("q"));

  session.startPlayer({make(MediaKind::Mp3AudioOnly, "plain.mp3", 20)});
  window = session.waitForWindow("^plain$");
  ASSERT_FALSE(window.isEmpty());
  // The start picture, dark with the orange of its logo (a window not drawn yet still shows what the
  // screen showed there before).
  EXPECT_TRUE(DesktopSession::LookUntil([&] {
    return redShare() < 0.1 &&
           DesktopSession::ColourfulShare(session.screenshot(window), QRect(20, 20, 280, 200)) > 0.1;
  }));
}

}  // namespace
