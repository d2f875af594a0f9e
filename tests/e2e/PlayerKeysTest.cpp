// The keys and mouse habits of desktop video players, given to the real player on a desktop with a
// window manager through real X input: whatever widget has the focus, the keys work the movie.
#include "tests/support/DesktopSession.h"
#include "tests/support/Media.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

const QString kSettingsSection = QStringLiteral("Software\\\\Kavo FLV Player/");

class PlayerKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session.start()) << session.error().toStdString(); }

  // Starts the player on a new clip and waits until its picture plays in the window fitted to it.
  void Play(MediaKind kind, const QString& name, int seconds)
  {
    const QString video = session.home() + "/" + name + ".mp4";
    ASSERT_TRUE(MakeMedia(kind, video, seconds));
    session.startPlayer({video});
    window = session.waitForWindow("^" + name + "$");
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(DesktopSession::LookUntil([&] { return session.geometry(window).height() > 289; }));
    ASSERT_TRUE(DesktopSession::LookUntil([&] {
      return DesktopSession::ColourfulShare(session.screenshot(window), pictureArea()) > 0.5;
    }));
  }

  QRect pictureArea()
  {
    const QSize client = session.geometry(window).size();
    return QRect(20, 20, client.width() - 40, client.height() - 74 - 40);
  }
  QPoint pictureCentre() { return pictureArea().center(); }
  // Where a button of the row below the movie is, by its left edge.
  QPoint buttonAt(int left) { return {left + 12, session.geometry(window).height() - 49 + 15}; }

  int pictureBlock() { return HueClockBlock(session.screenshot(window).pixelColor(pictureCentre())); }
  bool blockBecomes(int block)
  {
    return DesktopSession::LookUntil([&] { return pictureBlock() == block; });
  }

  // The key's event reaches the player a moment after it was sent.
  bool pausedSoon()
  {
    return DesktopSession::LookUntil([&] { return session.pictureStandsStill(window, pictureArea()); });
  }

  QString storedSetting(const QString& name)
  {
    return QSettings(session.settingsFile(), QSettings::IniFormat).value(kSettingsSection + name).toString();
  }
  bool settingBecomes(const QString& name, const QString& value)
  {
    return DesktopSession::LookUntil([&] { return storedSetting(name) == value; });
  }

  DesktopSession session;
  QString window;
};

TEST_F(PlayerKeysTest, SpacePausesAndResumesAfterAPanelButtonWasClicked)
{
  Play(MediaKind::Mp4WithAac, "moving", 30);

  // A click on Replay leaves no focus on the button: Space then pauses instead of replaying.
  session.click(window, buttonAt(52));
  session.xdo({"mousemove", "--window", window, "1", "1"});
  session.key("space");
  EXPECT_TRUE(pausedSoon());
  session.key("space");
  EXPECT_FALSE(session.pictureStandsStill(window, pictureArea()));

  // A click on the picture still pauses, as before.
  session.click(window, pictureCentre());
  EXPECT_TRUE(pausedSoon());
}

TEST_F(PlayerKeysTest, ArrowsAndHomeSeekByTheirStepsThroughTheMovie)
{
  Play(MediaKind::Mp4HueClock, "hue clock", 80);
  session.key("space");
  ASSERT_TRUE(pausedSoon());
  const int start = pictureBlock();
  ASSERT_LE(start, 1) << "paused within the first ten seconds";

  // Every picture of a 5-second block has the same colour: a step of 5 s lands in the next block.
  session.key("Right");
  EXPECT_TRUE(blockBecomes(start + 1));
  session.key("Right");
  EXPECT_TRUE(blockBecomes(start + 2));
  session.key("Left");
  EXPECT_TRUE(blockBecomes(start + 1));
  session.key("Up");
  EXPECT_TRUE(blockBecomes(start + 13));
  session.key("Down");
  EXPECT_TRUE(blockBecomes(start + 1));
  for (int second = 0; second < 5; ++second) {
    const int before = pictureBlock();
    session.key("shift+Right");
    // One second moves at most into the next block.
    EXPECT_TRUE(pausedSoon());
    EXPECT_LE(pictureBlock() - before, 1);
  }
  EXPECT_TRUE(blockBecomes(start + 2));
  session.key("Home");
  EXPECT_TRUE(blockBecomes(0));
  // Seeking kept the movie paused.
  EXPECT_TRUE(pausedSoon());
  EXPECT_EQ(pictureBlock(), 0);
}

TEST_F(PlayerKeysTest, NineZeroTheWheelAndMChangeTheVolumeKeptForTheNextRun)
{
  Play(MediaKind::Mp4WithAac, "loud", 30);
  const QImage full = session.screenshot(window);

  // One bar of twelve per key or wheel notch.
  session.key("9");
  EXPECT_TRUE(settingBecomes("Volume", "91"));
  session.key("9");
  EXPECT_TRUE(settingBecomes("Volume", "83"));
  session.click(window, pictureCentre(), 4);
  EXPECT_TRUE(settingBecomes("Volume", "91"));
  session.click(window, pictureCentre(), 5, 3);
  EXPECT_TRUE(settingBecomes("Volume", "66"));
  session.key("0");
  EXPECT_TRUE(settingBecomes("Volume", "75"));
  session.key("m");
  EXPECT_TRUE(settingBecomes("Mute", "true"));
  // The movie's own volume control shows the change: its bars are dark now.
  const QRect volumeControl(session.geometry(window).width() - 70, session.geometry(window).height() - 74,
                            70, 25);
  EXPECT_NE(session.screenshot(window).copy(volumeControl), full.copy(volumeControl));

  // The next run starts muted at the stored volume.
  session.player().kill();
  session.player().waitForFinished();
  session.startPlayer({session.home() + "/loud.mp4"});
  window = session.waitForWindow("^loud$");
  ASSERT_FALSE(window.isEmpty());
  session.key("m");
  EXPECT_TRUE(settingBecomes("Mute", "false"));
  EXPECT_EQ(storedSetting("Volume"), "75");
}

TEST_F(PlayerKeysTest, FAndDoubleClickToggleFullScreenEscLeavesIt)
{
  Play(MediaKind::Mp4WithAac, "wide", 30);
  const QRect normal = session.geometry(window);
  const QRect screen(QPoint(0, 0), session.screenSize());
  const auto activeGeometryIs = [&](const QRect& expected) {
    return DesktopSession::LookUntil([&] { return session.geometry(session.activeWindow()) == expected; });
  };

  session.key("f");
  EXPECT_TRUE(activeGeometryIs(screen));
  session.key("Escape");
  EXPECT_TRUE(activeGeometryIs(normal));

  session.click(window, pictureCentre(), 1, 2);
  EXPECT_TRUE(activeGeometryIs(screen));
  session.key("f");
  EXPECT_TRUE(activeGeometryIs(normal));
}

TEST_F(PlayerKeysTest, CtrlOOpensTheOpenDialogWhateverHasTheFocus)
{
  Play(MediaKind::Mp4WithAac, "short", 30);
  session.click(window, buttonAt(52));
  session.key("ctrl+o");
  EXPECT_FALSE(session.waitForWindow("^Open$").isEmpty());
}

TEST_F(PlayerKeysTest, InFullScreenTheControlsShowWhileTheMouseMovesAndAClickStillPauses)
{
  Play(MediaKind::Mp4WithAac, "big", 30);
  const QSize screen = session.screenSize();
  session.key("f");
  ASSERT_TRUE(DesktopSession::LookUntil(
      [&] { return session.geometry(session.activeWindow()).size() == screen; }));
  // The movie's control bar is a light strip along the bottom of the screen when it shows.
  const QRect bottom(0, screen.height() - 20, screen.width(), 14);
  const auto controlsShown = [&] {
    const QImage strip = session.screenshot("root").copy(bottom);
    int light = 0;
    for (int x = 0; x < strip.width(); x += 16) {
      light += strip.pixelColor(x, strip.height() / 2).value() > 150 ? 1 : 0;
    }
    return light > strip.width() / 16 / 2;
  };

  session.xdo({"mousemove", "600", "500", "mousemove", "640", "520"});
  EXPECT_TRUE(DesktopSession::LookUntil(controlsShown));
  // Two seconds without a move hide them again.
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return !controlsShown(); }));

  session.xdo({"mousemove", QString::number(screen.width() / 2), QString::number(screen.height() / 2), "click", "1"});
  EXPECT_TRUE(DesktopSession::LookUntil([&] {
    return session.pictureStandsStill("root", QRect(100, 100, screen.width() - 200, screen.height() - 300));
  }));
}

}  // namespace
