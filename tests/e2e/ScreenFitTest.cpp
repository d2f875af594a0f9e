// The window fitted to a video on a real desktop: never larger than the screen, shaped as the picture is
// shown (rotation, non-square pixels), the same layout for the next video of the same size.
#include "tests/support/DesktopSession.h"
#include "tests/support/Media.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The movie's control bar, the button row and the status bar below the picture.
constexpr int kBelowPicture = 74;

struct FitCase {
  const char* name;
  QSize screen;
  QSize frame;
  const char* filter;    // ffmpeg video filter applied to the frame ("" for none)
  int rotation;          // display rotation tag, degrees
  QSize shown;           // the picture's shape as it is shown
  bool scaledDown;
};

void PrintTo(const FitCase& fit, std::ostream* out)
{
  *out << fit.name;
}

class ScreenFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScreenFitTest, TheWindowTakesThePictureShapeAndStaysOnTheScreen)
{
  const FitCase& fit = GetParam();
  DesktopSession session(fit.screen);
  ASSERT_TRUE(session.start()) << session.error().toStdString();
  const QString plain = session.home() + "/plain.mp4";
  const QString video = session.home() + "/" + fit.name + ".mp4";
  QStringList make{"-f", "lavfi", "-i", QStringLiteral("testsrc2=size=%1x%2:rate=10:duration=3").arg(fit.frame.width()).arg(fit.frame.height()),
                   "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
  if (*fit.filter != '\0') {
    make << "-vf" << fit.filter;
  }
  ASSERT_TRUE(RunFfmpeg(make << plain));
  ASSERT_TRUE(RunFfmpeg({"-i", plain, "-c", "copy", "-metadata:s:v:0", QStringLiteral("rotate=%1").arg(fit.rotation), video}));

  session.startPlayer({video});
  const QString window = session.waitForWindow(QStringLiteral("^%1$").arg(fit.name));
  ASSERT_FALSE(window.isEmpty());
  ASSERT_TRUE(DesktopSession::LookUntil([&] { return session.geometry(window).height() > 289; }));
  const QRect client = session.geometry(window);
  const QSize picture(client.width(), client.height() - kBelowPicture);
  if (fit.scaledDown) {
    EXPECT_LT(picture.width(), fit.shown.width());
  } else {
    EXPECT_EQ(picture, fit.shown);
  }
  EXPECT_NEAR(static_cast<double>(picture.height()) / picture.width(),
              static_cast<double>(fit.shown.height()) / fit.shown.width(), 0.01);
  // The whole window shows, its caption too.
  EXPECT_GE(client.left(), 0);
  EXPECT_GE(client.top(), 10) << "caption above the client area";
  EXPECT_LE(client.right(), fit.screen.width() - 1);
  EXPECT_LE(client.bottom(), fit.screen.height() - 1);
  session.screenshot("root").save(session.home() + "/" + fit.name + ".png");
}

INSTANTIATE_TEST_SUITE_P(
    Videos, ScreenFitTest,
    ::testing::Values(FitCase{"full hd on a laptop screen", {1280, 800}, {1920, 1080}, "", 0, {1920, 1080}, true},
                      FitCase{"phone video", {1280, 1024}, {1920, 1080}, "", 90, {1080, 1920}, true},
                      FitCase{"anamorphic", {1280, 1024}, {640, 480}, "setsar=4/3", 0, {853, 480}, false}),
    [](const ::testing::TestParamInfo<FitCase>& info) {
      return QString::fromLatin1(info.param.name).replace(' ', '_').toStdString();
    });

TEST(ScreenRefitTest, ASecondVideoOfTheSameSizeIsLaidOutAsTheFirst)
{
  DesktopSession session;
  ASSERT_TRUE(session.start()) << session.error().toStdString();
  const QString first = session.home() + "/first.mp4";
  const QString second = session.home() + "/second.mp4";
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, first, 20));
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, second, 20));

  // The movie's control bar lies right below the picture: a light grey bar from row 360 to 385.
  const auto laidOutForTheFrame = [&](const QString& window) {
    return DesktopSession::LookUntil([&] {
      const QImage shot = session.screenshot(window);
      const QColor bar = shot.pixelColor(200, 372);
      return shot.size() == QSize(640, 434) && DesktopSession::ColourfulShare(shot, QRect(40, 330, 560, 25)) > 0.5 &&
             bar.value() > 150 && bar.saturation() < 40;
    });
  };
  session.startPlayer({first});
  const QString window = session.waitForWindow("^first$");
  ASSERT_FALSE(window.isEmpty());
  EXPECT_TRUE(laidOutForTheFrame(window));

  session.key("ctrl+o");
  const QString dialog = session.waitForWindow("^Open$");
  ASSERT_FALSE(dialog.isEmpty());
  session.xdo({"type", "--window", dialog, "--delay", "5", second});
  session.keyClosing(dialog, "Return");
  ASSERT_EQ(session.waitForWindow("^second$"), window);
  EXPECT_TRUE(laidOutForTheFrame(window));
  session.screenshot(window).save(session.home() + "/second.png");
}

}  // namespace
