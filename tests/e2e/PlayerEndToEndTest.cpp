// The real kavoflvplayer on a desktop of its own, driven from outside as a user would drive it: the Open
// button, Qt's own file dialog, Replay.
#include "tests/support/DesktopSession.h"
#include "tests/support/Media.h"
#include "tests/support/QtPrinters.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class PlayerEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session.start()) << session.error().toStdString(); }

  DesktopSession session;
};

TEST_F(PlayerEndToEndTest, OpensAVideoThroughItsDialogFitsTheWindowAndReplays)
{
  const QString video = session.home() + "/wide clip.mp4";
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, video, 20));

  session.startPlayer();
  const QString window = session.waitForWindow("^Kavo FLV Player$");
  ASSERT_FALSE(window.isEmpty());
  EXPECT_EQ(session.geometry(window).size(), QSize(320, 289));

  session.click(window, {24, 255});
  const QString dialog = session.waitForWindow("^Open$");
  ASSERT_FALSE(dialog.isEmpty());
  session.xdo({"type", "--window", dialog, "--delay", "5", video});
  session.keyClosing(dialog, "Return");
  ASSERT_EQ(session.waitForWindow("^wide clip$"), window);

  // The window's client area takes the frame size plus the movie's control bar and the button rows:
  // an outer size of 640 + 16 by 360 + 110 on the frame the layout was made for.
  // The fit follows FFmpeg's probe, which runs after the movie has started.
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return session.geometry(window).size() == QSize(640, 360 + 74); }));
  ASSERT_EQ(session.geometry(window).size(), QSize(640, 360 + 74));
  QImage shot;
  const QRect pictureArea(40, 20, 560, 320);
  const auto playing = [&] {
    shot = session.screenshot(window);
    return DesktopSession::ColourfulShare(shot, pictureArea) > 0.5;
  };
  ASSERT_TRUE(DesktopSession::LookUntil(playing));
  // The movie's control bar lies below the picture, above the button row.
  const QColor bar = shot.pixelColor(200, 360 + 25 - 10);
  EXPECT_GT(bar.value(), 150) << "control bar";
  EXPECT_LT(bar.saturation(), 40) << "control bar";

  session.click(window, {80, 434 - 49 + 15});
  ASSERT_TRUE(DesktopSession::LookUntil(playing));
  EXPECT_EQ(session.geometry(window).size(), QSize(640, 434));
}

TEST_F(PlayerEndToEndTest, OnAScreenScaledByTwoTheCaptionsGrowWithIt)
{
  session.environment().insert("QT_SCALE_FACTOR", "2");
  session.startPlayer();
  const QString window = session.waitForWindow("^Kavo FLV Player$");
  ASSERT_FALSE(window.isEmpty());
  ASSERT_TRUE(DesktopSession::LookUntil([&] { return session.geometry(window).size() == QSize(640, 578); }));
  // The "Settings" caption right of its icon, in screen pixels: its letters are as tall as the scaled
  // face makes them, not the size of the small bitmap face. A window just mapped may not be drawn yet.
  const QRect caption(2 * (218 + 22), 2 * 245, 2 * 40, 2 * 20);
  const auto captionHeight = [&] {
    const QImage client = session.screenshot("root").copy(session.geometry(window));
    client.save(session.home() + "/scaled.png");
    int top = caption.bottom();
    int bottom = caption.top();
    for (int y = caption.top(); y <= caption.bottom(); ++y) {
      for (int x = caption.left(); x <= caption.right(); ++x) {
        if (client.pixelColor(x, y).value() < 90) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    return bottom - top + 1;
  };
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return captionHeight() >= 14; })) << "height of the caption's letters "
                                                                                 << captionHeight();
}

// Installed, the programs start through links in <prefix>/bin and must still find FFmpeg and the
// converter in their own program folder: the window fit needs Bin/ffmpeg, Convert needs Bin/kavomp3converter.
TEST_F(PlayerEndToEndTest, StartedThroughTheInstalledLinkFindsItsToolsInTheProgramFolder)
{
  const QString prefix = session.home() + "/installed prefix";
  QProcess install;
  install.start("cmake", {"--install", KAVO_BUILD_PROGRAM_ROOT, "--prefix", prefix});
  ASSERT_TRUE(install.waitForFinished(60000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
  const QString video = session.home() + "/clip.mp4";
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, video, 20));

  session.startPlayer({}, prefix + "/bin/kavoflvplayer");
  const QString window = session.waitForWindow("^Kavo FLV Player$");
  ASSERT_FALSE(window.isEmpty());
  session.click(window, {24, 255});
  const QString dialog = session.waitForWindow("^Open$");
  ASSERT_FALSE(dialog.isEmpty());
  session.xdo({"type", "--window", dialog, "--delay", "5", video});
  session.keyClosing(dialog, "Return");
  ASSERT_EQ(session.waitForWindow("^clip$"), window);
  // Fitted and settled: the window takes its new size and then its new place, and a click aimed at the
  // button between the two would miss it.
  QRect last;
  EXPECT_TRUE(DesktopSession::LookUntil([&] {
    const QRect now = session.geometry(window);
    const bool settled = now == last && now.size() == QSize(640, 360 + 74);
    last = now;
    return settled;
  })) << "no fit: FFmpeg not found";

  session.click(window, {165, session.geometry(window).height() - 49 + 15});
  const QString converter = session.waitForWindow("^clip\\.mp4$");
  EXPECT_FALSE(converter.isEmpty()) << "the converter did not start";
  if (!converter.isEmpty()) {
    session.xdo({"windowclose", converter});
  }
}

}  // namespace
