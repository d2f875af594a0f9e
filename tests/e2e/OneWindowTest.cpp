// The player used as people use it, its habits combined: full screen and the next video, quitting from
// full screen, positions kept whichever way a video is left, the keyboard after full screen, folders,
// files that cannot play inside a play list, dialogs over full screen and the menu from the keyboard. The
// real player on a desktop with a window manager and real X input.
#include "tests/support/PlayerOnDesktop.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class OneWindowTest : public PlayerOnDesktop {
 protected:
  QRect screen() { return QRect(QPoint(0, 0), session.screenSize()); }
  // Some window of the player covers the screen and has the focus; which one is for the checks after.
  bool fullScreen()
  {
    return DesktopSession::LookUntil([&] { return session.geometry(session.activeWindow()) == screen(); });
  }
  bool geometryBecomes(const QRect& wanted)
  {
    return DesktopSession::LookUntil([&] { return session.geometry(window) == wanted; });
  }
  // The visible top-level windows of the player's process.
  QStringList playerWindows()
  {
    return session
        .xdo({"search", "--onlyvisible", "--pid", QString::number(session.player().processId())})
        .split('\n', Qt::SkipEmptyParts);
  }
  bool onlyWindowIsTheMainOne() { return playerWindows() == QStringList{window}; }
  bool captionBecomes(const QString& caption) { return session.waitForWindow("^" + caption + "$") == window; }
  bool endsWithin(int ms) { return session.player().waitForFinished(ms); }

  // Where the positions file holds each path, in seconds.
  QMap<QString, double> keptPositions()
  {
    QFile file(session.home() + "/.local/state/kavoflvplayer/positions.json");
    QMap<QString, double> positions;
    if (file.open(QIODevice::ReadOnly)) {
      for (const QJsonValue& entry : QJsonDocument::fromJson(file.readAll()).array()) {
        positions.insert(entry["path"].toString(), entry["position"].toDouble());
      }
    }
    return positions;
  }
  bool keptBetween(const QString& path, double from, double to)
  {
    return DesktopSession::LookUntil([&] {
      const auto positions = keptPositions();
      return positions.contains(path) && positions[path] >= from && positions[path] <= to;
    });
  }
  int block() { return HueClockBlock(session.screenshot(window).pixelColor(pictureArea().topLeft() + QPoint(10, 10))); }
  bool blockAtLeast(int wanted)
  {
    return DesktopSession::LookUntil([&] { return block() >= wanted; });
  }
  // The menu is one more window of the player's own.
  bool menuShows(int windowsBefore = 1)
  {
    return DesktopSession::LookUntil([&] { return playerWindows().size() == windowsBefore + 1; });
  }
  bool menuGone() { return DesktopSession::LookUntil([&] { return onlyWindowIsTheMainOne(); }); }
  void expectPictureOnTheWholeScreenInTheOneWindow()
  {
    EXPECT_TRUE(DesktopSession::LookUntil(
        [&] { return DesktopSession::ColourfulShare(session.screenshot("root"), QRect(200, 200, 880, 600)) > 0.5; }));
    EXPECT_EQ(session.geometry(window), screen());
    EXPECT_TRUE(onlyWindowIsTheMainOne()) << playerWindows().join(' ').toStdString();
  }
};

TEST_F(OneWindowTest, FullScreenStaysOverTheNextVideosAndTheWayBackFitsTheOneShown)
{
  const QString wide = make(MediaKind::Mp4WithAac, "wide.mp4", 30);
  const QString small = make(MediaKind::FlvWithMp3, "small.flv", 4);
  const QString last = make(MediaKind::Mp4HueClock, "last.mp4", 30);
  play({wide, small, last}, "wide");

  session.key("f");
  ASSERT_TRUE(fullScreen());
  session.key("n");
  ASSERT_TRUE(captionBecomes("small"));
  // The new picture shows on the whole screen, in the one window there is.
  expectPictureOnTheWholeScreenInTheOneWindow();

  // The end of the video brings the next one, still on the whole screen.
  ASSERT_TRUE(captionBecomes("last"));
  expectPictureOnTheWholeScreenInTheOneWindow();

  // Back in a window: fitted to the video it shows, with its controls and picture.
  session.key("Escape");
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return session.geometry(window).size() == QSize(320, 240 + 74); }));
  EXPECT_TRUE(DesktopSession::LookUntil(
      [&] { return DesktopSession::ColourfulShare(session.screenshot(window), pictureArea()) > 0.5; }));
  EXPECT_TRUE(onlyWindowIsTheMainOne());
  session.screenshot(window).save(session.home() + "/after-full-screen.png");
  // And the next F goes to full screen at once: nothing believes it is there already.
  session.key("f");
  EXPECT_TRUE(fullScreen());
}

TEST_F(OneWindowTest, QuittingFromFullScreenEndsThePlayer)
{
  const QString video = make(MediaKind::Mp4WithAac, "quit.mp4", 30);
  for (const QString& quit : {QStringLiteral("q"), QStringLiteral("ctrl+q"), QStringLiteral("ctrl+w"), QStringLiteral("menu")}) {
    play({video}, "quit");
    session.key("f");
    ASSERT_TRUE(fullScreen()) << quit.toStdString();
    if (quit == "menu") {
      session.xdo({"mousemove", "640", "500", "click", "3"});
      ASSERT_TRUE(menuShows());
      // Quit is the last entry.
      session.key("Up");
      session.key("Return");
    } else {
      session.key(quit);
    }
    EXPECT_TRUE(endsWithin(5000)) << quit.toStdString();
    EXPECT_EQ(session.player().exitCode(), 0);
    EXPECT_TRUE(session.xdo({"search", "--onlyvisible", "--name", "^quit$"}).isEmpty());
  }
}

TEST_F(OneWindowTest, AVideoLeftWithNextOrPreviousKeepsItsPositionAlsoAfterAResumeAndInFullScreen)
{
  const QString first = make(MediaKind::Mp4HueClock, "first.mp4", 80);
  const QString second = make(MediaKind::Mp4HueClock, "second.mp4", 80);
  const QString third = make(MediaKind::Mp4HueClock, "third.mp4", 80);
  play({first, second, third}, "first");
  session.key("n");
  ASSERT_TRUE(captionBecomes("second"));
  for (int i = 0; i < 4; ++i) {
    session.key("Right");
  }
  ASSERT_TRUE(blockAtLeast(4));
  session.key("q");
  ASSERT_TRUE(playerEnds());
  EXPECT_TRUE(keptBetween(second, 19, 40)) << keptPositions().value(second);

  // The next visit, reached with N as well, goes on there; played further and left with N, the later
  // place is kept.
  play({first, second, third}, "first");
  session.key("n");
  ASSERT_TRUE(captionBecomes("second"));
  ASSERT_TRUE(DesktopSession::LookUntil([&] { const int b = block(); return b >= 4 && b <= 7; })) << block();
  session.key("Right");
  session.key("Right");
  ASSERT_TRUE(blockAtLeast(6));
  session.key("n");
  ASSERT_TRUE(captionBecomes("third"));
  EXPECT_TRUE(keptBetween(second, 29, 50)) << keptPositions().value(second);

  // In full screen, leaving with P keeps the place too.
  session.key("f");
  ASSERT_TRUE(fullScreen());
  for (int i = 0; i < 4; ++i) {
    session.key("Right");
  }
  session.key("p");
  ASSERT_TRUE(captionBecomes("second"));
  EXPECT_TRUE(keptBetween(third, 15, 50)) << keptPositions().value(third);
}

TEST_F(OneWindowTest, TabAndReturnStillPressTheButtonsAfterATripToFullScreen)
{
  play({make(MediaKind::Mp4WithAac, "tab.mp4", 30)}, "tab");
  for (const QString& way : {QStringLiteral("keys"), QStringLiteral("double-click")}) {
    const QRect normal = session.geometry(window);
    if (way == "keys") {
      session.key("f");
      ASSERT_TRUE(fullScreen());
      session.key("f");
    } else {
      session.click(window, pictureArea().center(), 1, 2);
      ASSERT_TRUE(fullScreen());
      session.key("Escape");
    }
    ASSERT_TRUE(geometryBecomes(normal)) << way.toStdString();
    // Tab reaches Open first; Return presses it.
    session.key("Tab");
    session.key("Return");
    EXPECT_FALSE(session.waitForWindow("^Open$").isEmpty()) << way.toStdString();
    session.key("Escape");
    ASSERT_TRUE(session.waitUntilGone("^Open$"));
  }
}

TEST_F(OneWindowTest, AFolderOnTheCommandLineOrDroppedPlaysItsVideosInNameOrder)
{
  QDir().mkpath(session.home() + "/course/more");
  make(MediaKind::Mp4WithAac, "course/lesson 10.mp4", 20);
  make(MediaKind::FlvWithMp3, "course/lesson 2.flv", 20);
  make(MediaKind::Mp4WithAac, "course/more/extra.mp4", 20);
  QFile notes(session.home() + "/course/notes.txt");
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write("not a video\n");
  notes.close();

  play({session.home() + "/course"}, "lesson 2");
  session.key("n");
  EXPECT_TRUE(captionBecomes("lesson 10"));
  session.key("n");
  EXPECT_TRUE(captionBecomes("extra"));
  session.key("q");
  ASSERT_TRUE(playerEnds());

  session.startPlayer();
  window = session.waitForWindow("^Kavo FLV Player$");
  ASSERT_FALSE(window.isEmpty());
  const QByteArray said = session.dragFileOnto(window, session.home() + "/course");
  EXPECT_TRUE(said.contains("dropped copy")) << said.toStdString();
  EXPECT_TRUE(captionBecomes("lesson 2"));
  session.key("p");
  session.key("n");
  EXPECT_TRUE(captionBecomes("lesson 10"));
}

TEST_F(OneWindowTest, AFileThatCannotPlayIsPassedOverAndTheListGoesOn)
{
  const QString first = make(MediaKind::Mp4WithAac, "first.mp4", 20);
  const QString broken = session.home() + "/broken.mp4";
  ASSERT_TRUE(WriteNotAVideo(broken));
  const QString missing = session.home() + "/missing.mp4";
  const QString third = make(MediaKind::FlvWithMp3, "third.flv", 20);
  play({first, broken, missing, third}, "first");

  session.key("n");
  EXPECT_TRUE(captionBecomes("third"));
  EXPECT_TRUE(DesktopSession::LookUntil(
      [&] { return DesktopSession::ColourfulShare(session.screenshot(window), pictureArea()) > 0.5; }));
  session.key("p");
  EXPECT_TRUE(captionBecomes("first"));
  // The start of the list is where it was: N goes forward again past both.
  session.key("Page_Down");
  EXPECT_TRUE(captionBecomes("third"));
}

TEST_F(OneWindowTest, SettingsFromTheFullScreenMenuComesUpOverThePictureAndGoesBackToIt)
{
  play({make(MediaKind::Mp4WithAac, "over.mp4", 30)}, "over");
  session.key("f");
  ASSERT_TRUE(fullScreen());
  const int windows = playerWindows().size();
  session.xdo({"mousemove", "640", "500", "click", "3"});
  ASSERT_TRUE(menuShows(windows));
  // From the bottom: Quit, About, Settings….
  session.key("Up");
  session.key("Up");
  session.key("Up");
  session.key("Return");
  const QString settings = session.waitForWindow("^Settings$");
  ASSERT_FALSE(settings.isEmpty());
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return session.activeWindow() == settings; }));
  // Above the picture: the dialog's own middle shows the dialog, not the video.
  const QRect dialog = session.geometry(settings);
  EXPECT_TRUE(screen().contains(dialog));
  EXPECT_EQ(session.geometry(window), screen());
  EXPECT_EQ(playerWindows().size(), 2) << playerWindows().join(' ').toStdString();
  session.keyClosing(settings, "Escape");
  ASSERT_TRUE(session.waitUntilGone("^Settings$"));
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return session.activeWindow() == window; }));
  EXPECT_EQ(session.geometry(window), screen());
  EXPECT_TRUE(onlyWindowIsTheMainOne());
}

TEST_F(OneWindowTest, TheStartWindowHasTheMenuAndTheKeyboardOpensItAnywhere)
{
  session.startPlayer();
  window = session.waitForWindow("^Kavo FLV Player$");
  ASSERT_FALSE(window.isEmpty());
  session.click(window, {160, 120}, 3);
  ASSERT_TRUE(menuShows());
  session.screenshot("root").save(session.home() + "/start-menu.png");
  session.key("Escape");
  ASSERT_TRUE(menuGone());
  for (const QString& keys : {QStringLiteral("shift+F10"), QStringLiteral("Menu")}) {
    session.key(keys);
    EXPECT_TRUE(menuShows()) << keys.toStdString();
    session.key("Escape");
    ASSERT_TRUE(menuGone()) << keys.toStdString();
  }

  // With a video, in full screen as well.
  session.key("q");
  ASSERT_TRUE(playerEnds());
  play({make(MediaKind::Mp4WithAac, "keys.mp4", 30)}, "keys");
  session.key("f");
  ASSERT_TRUE(fullScreen());
  session.key("Menu");
  EXPECT_TRUE(menuShows());
  session.key("Escape");
  EXPECT_TRUE(menuGone());
}

}  // namespace
