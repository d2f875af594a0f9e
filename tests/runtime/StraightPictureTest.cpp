#include "runtime/FlashPlayerControl.h"
#include "runtime/Player.h"
#include "runtime/display/Sprite.h"
#include "runtime/engine/MpvStream.h"
#include "runtime/media/Video.h"
#include "runtime/net/NetConnection.h"
#include "runtime/net/NetStream.h"
#include "runtime/swf/SwfWriter.h"

#include "tests/support/EventWait.h"
#include "tests/support/Media.h"
#include "tests/support/SuiteSetUp.h"

#include <QBuffer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A movie that plays the file named by its "clip" parameter in a 320x240 video at (20, 30).
class ClipMovie : public flash::display::Sprite {
 public:
  explicit ClipMovie(flash::Player& player)
  {
    auto connection = std::make_shared<flash::net::NetConnection>();
    connection->connect(QVariant());
    stream = std::make_shared<flash::net::NetStream>(player, connection);
    video = std::make_shared<flash::media::Video>(320, 240);
    video->setX(20);
    video->setY(30);
    addChild(video);
    video->attachNetStream(stream);
    stream->play(player.parameters().value("clip"));
  }

  std::shared_ptr<flash::net::NetStream> stream;
  std::shared_ptr<flash::media::Video> video;
};

class StraightPictureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite()
  {
    folder = new QTemporaryDir;
    suiteSetUp.expect(MakeMedia(MediaKind::Mp4HueClock, folder->path() + "/red first.mp4", 5), "making the clip");
  }
  static void TearDownTestSuite() { delete folder; }

  void SetUp() override
  {
    ASSERT_TRUE(suiteSetUp.ok()) << suiteSetUp.problems();
    // The control lies inside its window, away from the window's corner.
    window.resize(440, 420);
    control = new TFlashPlayerControl(&window);
    control->setGeometry(7, 11, 408, 380);
    control->classes().registerClass("tests.ClipMovie", [](flash::Player& player) { return std::make_shared<ClipMovie>(player); });
    control->setFlashVars("clip=" + QString::fromLatin1(QUrl::toPercentEncoding(folder->path() + "/red first.mp4")));
    flash::swf::MovieFile movie;
    movie.frameRect = QRectF(0, 0, 408, 380);
    movie.fileAttributes = 0x09;
    movie.backgroundColor = 0x000000;
    movie.symbolClasses[0] = QStringLiteral("tests.ClipMovie");
    QBuffer file;
    file.setData(flash::swf::writeMovie(movie));
    file.open(QIODevice::ReadOnly);
    ASSERT_TRUE(control->LoadMovieFromStream(&file));
    window.show();
    QObject::connect(&engine(), &engine::MpvStream::frameReady, &loop, [this] {
      ++frames;
      loop.quit();
    });
  }

  ClipMovie& movie() { return *dynamic_cast<ClipMovie*>(control->movie()->root()); }
  engine::MpvStream& engine() { return movie().stream->engine(); }
  bool WaitForFrames(int count)
  {
    const int until = frames + count;
    return RunLoopUntil(loop, [&] { return frames >= until; });
  }
  // What the window shows: the pixels of its backing store.
  QImage OnScreen() { return QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage(); }

  static inline SuiteSetUp suiteSetUp;
  static inline QTemporaryDir* folder = nullptr;
  QWidget window;
  TFlashPlayerControl* control = nullptr;
  QEventLoop loop;
  int frames = 0;
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override
  {
    paints += event->type() == QEvent::Paint ? 1 : 0;
    return false;
  }
};

bool IsClipRed(const QColor& colour)
{
  return colour.saturation() > 200 && colour.value() > 200 && HueClockBlock(colour) == 0;
}

}  // namespace

TEST_F(StraightPictureTest, PicturesGoStraightIntoTheWindowAtTheVideosPlaceAndNowhereElse)
{
  PaintCounter counter(*control);
  ASSERT_TRUE(WaitForFrames(5));
  EXPECT_TRUE(engine().shownStraight());
  // With nothing over the picture, new pictures are put on the screen without repainting the control.
  const int paintsBefore = counter.paints;
  ASSERT_TRUE(WaitForFrames(10));
  EXPECT_LE(counter.paints - paintsBefore, 2);
  // The video's box on the window: the control's corner (7, 11) plus the video's place (20, 30).
  const QRect box(27, 41, 320, 240);
  QImage shown = OnScreen();
  for (const QPoint inside : {box.topLeft(), box.topRight(), QPoint(box.right(), box.top() + 150), box.center()}) {
    EXPECT_TRUE(IsClipRed(shown.pixelColor(inside))) << inside.x() << "," << inside.y() << " " << shown.pixelColor(inside).name().toStdString();
  }
  for (const QPoint outside : {box.topLeft() - QPoint(1, 1), box.topRight() + QPoint(1, 0), QPoint(3, 3)}) {
    EXPECT_FALSE(IsClipRed(shown.pixelColor(outside))) << outside.x() << "," << outside.y();
  }

  // A repaint of part of the picture, and a picture of the control taken elsewhere, still show it.
  control->repaint(QRect(100, 100, 40, 40));
  shown = OnScreen();
  EXPECT_TRUE(IsClipRed(shown.pixelColor(7 + 120, 11 + 120)));
  const QImage grabbed = control->grab().toImage();
  EXPECT_TRUE(IsClipRed(grabbed.pixelColor(box.center() - QPoint(7, 11))));
  EXPECT_FALSE(IsClipRed(grabbed.pixelColor(5, 5)));

  // Into a premultiplied image the picture goes straight too, opaque.
  EXPECT_FALSE(engine().latestFrame().isNull());
  EXPECT_FALSE(engine().shownStraight());  // the picture asked for is in latestFrame() now
  QImage premultiplied(360, 300, QImage::Format_ARGB32_Premultiplied);
  premultiplied.fill(Qt::transparent);
  {
    QPainter painter(&premultiplied);
    movie().video->render(painter);  // at (20, 30), 320x240
  }
  EXPECT_TRUE(engine().shownStraight());
  EXPECT_EQ(premultiplied.pixelColor(19, 29).alpha(), 0);
  for (const QPoint inside : {QPoint(20, 30), QPoint(200, 150), QPoint(339, 30)}) {
    EXPECT_TRUE(IsClipRed(premultiplied.pixelColor(inside))) << inside.x() << "," << inside.y();
    EXPECT_EQ(premultiplied.pixelColor(inside).alpha(), 255) << inside.x() << "," << inside.y();
  }
}

TEST_F(StraightPictureTest, AWidgetOverThePictureKeepsItsPixels)
{
  QWidget over(&window);
  over.setAutoFillBackground(true);
  QPalette blue = over.palette();
  blue.setColor(QPalette::Window, Qt::blue);
  over.setPalette(blue);
  over.setGeometry(100, 100, 60, 50);
  over.show();
  ASSERT_TRUE(WaitForFrames(8));
  const QImage shown = OnScreen();
  for (const QPoint under : {QPoint(130, 125), QPoint(100, 100), QPoint(159, 149)}) {
    EXPECT_EQ(shown.pixelColor(under).name(), "#0000ff") << under.x() << "," << under.y();
  }
  EXPECT_TRUE(IsClipRed(shown.pixelColor(200, 200)));
  EXPECT_TRUE(IsClipRed(shown.pixelColor(99, 99)));
}

TEST_F(StraightPictureTest, WhatTheMoviePaintsOverThePictureStays)
{
  // Pictures go straight while nothing covers them; what comes over them later stays over them.
  ASSERT_TRUE(WaitForFrames(5));
  ASSERT_TRUE(engine().shownStraight());
  const auto blueBox = [](double x, double y) {
    auto box = std::make_shared<flash::display::Sprite>();
    box->graphics().beginFill(0x0000FF);
    box->graphics().drawRect(0, 0, 40, 30);
    box->graphics().endFill();
    box->setX(x);
    box->setY(y);
    return box;
  };
  const auto square = blueBox(100, 100);
  movie().addChild(square);
  const auto bar = blueBox(360, 300);  // beside the video at first
  movie().addChild(bar);
  ASSERT_TRUE(WaitForFrames(3));
  bar->setX(200);
  bar->setY(150);
  ASSERT_TRUE(WaitForFrames(5));
  const QImage shown = OnScreen();
  // The movie's (100, 100) lies at (107, 111) in the window, (200, 150) at (207, 161).
  for (const QPoint over : {QPoint(107, 111), QPoint(146, 140), QPoint(126, 125), QPoint(207, 161), QPoint(246, 190)}) {
    EXPECT_EQ(shown.pixelColor(over).name(), "#0000ff") << over.x() << "," << over.y();
  }
  EXPECT_TRUE(IsClipRed(shown.pixelColor(300, 250)));
}
