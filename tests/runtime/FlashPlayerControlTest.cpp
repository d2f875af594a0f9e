/*
 * Tests the Qt widget control that hosts one movie at a time: loading from a stream, the XML call
 * bridge in both directions, full screen, host-supplied resources, painting and the cursor. The
 * fixture sets up a control on a manual clock, registers EchoMovie under a root class name, and
 * records every OnFlashCall request, answering only "onStart" with "welcome". MovieNaming writes a
 * 408x380 movie file whose root symbol names a class, and Load passes it to the control through a
 * QBuffer. Tests drive the control with synthetic Qt mouse and key events, then read the counters
 * and logs that EchoMovie keeps.
 */
#include "runtime/FlashPlayerControl.h"
#include "runtime/Player.h"
#include "runtime/display/Sprite.h"
#include "runtime/events/FullScreenEvent.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/events/TimerEvent.h"
#include "runtime/external/ExternalApiXml.h"
#include "runtime/swf/SwfWriter.h"
#include "runtime/utils/Timer.h"
#include "tests/runtime/RuntimeTestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace flash;
using flash::events::Event;

namespace {

// A movie made for these tests: it greets its host with its start parameters, answers "echo" (telling
// the host first), counts timer ticks, goes full screen when its square is clicked, and reads a relative
// resource on request.
class EchoMovie : public display::Sprite {
 public:
  // The timer runs on the player's clock with a 100 interval, so under the fixture's manual clock
  // it ticks only when a test advances that clock.
  explicit EchoMovie(Player& player) : player_(player), timer_(player.clock(), 100)
  {
    // Runs inside the constructor, so it is the first host call a load makes; the fixture's
    // handler sets the return value before call() returns, so the answer is "welcome", and the
    // stage width comes out as the movie's 408.
    const QVariant answer = player.externalInterface().call(
        "onStart", {player.parameters().value("greeting"), player.stage().stageWidth()});
    greetingAnswer = answer;
    // Tells the host "heard" before returning, so each echo adds a second OnFlashCall; returning
    // the argument list makes the reply an <array>.
    player.externalInterface().addCallback("echo", [this](const QVariantList& args) {
      player_.externalInterface().call("heard", args);
      return QVariant(args);
    });
    player.externalInterface().addCallback("readResource", [this](const QVariantList& args) {
      // With no stream the reply is null, which the control encodes as <null/> for unknown names,
      // absolute paths and URLs.
      auto stream = player_.openExternalResource(args.value(0).toString());
      return stream ? QVariant(QString::fromUtf8(stream->readAll())) : QVariant::fromValue(nullptr);
    });
    timer_.addEventListener(events::TimerEvent::TIMER, [this](Event&) { ++ticks; });
    timer_.start();
    // A 50x50 red square at the origin: the paint test expects ff0000 at (25,25), and with button
    // mode the cursor test expects a hand there.
    graphics().beginFill(0xFF0000);
    graphics().drawRect(0, 0, 50, 50);
    setButtonMode(true);
    // Clicking only requests full screen; the control decides whether that is allowed, as the
    // full-screen tests check.
    addEventListener(events::MouseEvent::CLICK, [this](Event&) {
      player_.stage().setDisplayState(display::StageDisplayState::FULL_SCREEN);
    });
    player.stage().addEventListener(events::FullScreenEvent::FULL_SCREEN, [this](Event& event) {
      // The bool formats as 1 or 0, giving "fullScreen:1" on entry and "fullScreen:0" on exit.
      stageEvents << QStringLiteral("fullScreen:%1").arg(static_cast<events::FullScreenEvent&>(event).fullScreen());
    });
    player.stage().addEventListener(Event::RESIZE, [this](Event&) { stageEvents << "resize"; });
  }

  // The host's reply to onStart, converted from its XML.
  QVariant greetingAnswer;
  // Counts TIMER events; with a 100 interval, advancing 250 gives 2.
  int ticks = 0;
  // Full-screen and resize events in the order the stage sent them.
  QStringList stageEvents;

 private:
  // The callbacks run long after construction and reach the player through this reference.
  Player& player_;
  utils::Timer timer_;
};

// Builds the smallest movie the control will load: 408x380 to match the control, a green
// background that the paint test reads back, and symbol 0 naming the root class that the control
// looks up among its registered classes.
QByteArray MovieNaming(const QString& rootClass)
{
  swf::MovieFile movie;
  movie.frameRect = QRectF(0, 0, 408, 380);
  movie.fileAttributes = 0x09;
  movie.backgroundColor = 0x00FF00;
  // An unregistered name such as "tests.Missing" makes the load fail after the file itself has
  // been read.
  movie.symbolClasses[0] = rootClass;
  return swf::writeMovie(movie);
}

class RuntimeFlashPlayerControl : public ::testing::Test {
 protected:
  RuntimeFlashPlayerControl()
  {
    // With a manual clock, timers move only when a test calls advance(), so tick counts are exact.
    control.setClockMode(utils::Clock::Mode::Manual);
    control.resize(408, 380);
    control.classes().registerClass("tests.EchoMovie", [](Player& player) { return std::make_shared<EchoMovie>(player); });
    // Every host call is recorded, but only onStart gets a return value; other calls return
    // whatever the control gives when none is set.
    QObject::connect(&control, &TFlashPlayerControl::OnFlashCall, [this](const QString& request) {
      calls << request;
      if (request.contains("onStart")) {
        control.SetReturnValue("<string>welcome</string>");
      }
    });
  }

  // The buffer is destroyed when Load returns, so the control must read all it needs inside
  // LoadMovieFromStream.
  bool Load(const QByteArray& file)
  {
    auto stream = std::make_unique<QBuffer>();
    stream->setData(file);
    stream->open(QIODevice::ReadOnly);
    return control.LoadMovieFromStream(stream.get());  // freed right after
  }
  // dynamic_cast yields null for any other root class, so this is valid only after a successful
  // load of "tests.EchoMovie".
  EchoMovie& movie() { return *dynamic_cast<EchoMovie*>(control.movie()->root()); }
  // A move with no buttons held, which the cursor test uses to hover.
  void Move(QPointF to)
  {
    QMouseEvent move(QEvent::MouseMove, to, control.mapToGlobal(to), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&control, &move);
  }
  // A press followed by a release at one point, which the movie receives as CLICK.
  void Click(QPointF at)
  {
    QMouseEvent press(QEvent::MouseButtonPress, at, control.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&control, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, control.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&control, &release);
  }

  TFlashPlayerControl control;
  QStringList calls;
};

}  // namespace

TEST_F(RuntimeFlashPlayerControl, ATestMovieCallsTheHostAndIsCalledByIt)
{
  // The vars are URL-encoded; %20 must come through to the movie as a space, giving "hello there".
  control.setFlashVars("greeting=hello%20there&x=1");
  ASSERT_TRUE(Load(MovieNaming("tests.EchoMovie"))) << control.MovieError().toStdString();
  // Loading alone makes exactly one host call: onStart.
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0], "<invoke name=\"onStart\" returntype=\"xml\"><arguments><string>hello there</string>"
                      "<number>408</number></arguments></invoke>");
  EXPECT_EQ(movie().greetingAnswer, QVariant("welcome"));

  // The ampersand must be escaped in the reply and 2.5 kept as a number.
  const QString answer = control.CallFunction(external::xml::encodeInvoke("echo", {QStringLiteral("a&b"), 2.5}));
  EXPECT_EQ(answer, "<array><property id=\"0\"><string>a&amp;b</string></property>"
                    "<property id=\"1\"><number>2.5</number></property></array>");
  ASSERT_EQ(calls.size(), 2);
  EXPECT_TRUE(calls[1].startsWith("<invoke name=\"heard\""));
  // An unregistered callback and a request that is not XML both give an empty reply.
  EXPECT_EQ(control.CallFunction(external::xml::encodeInvoke("nothing", {})), "");
  EXPECT_EQ(control.CallFunction("not xml"), "");
}

TEST_F(RuntimeFlashPlayerControl, ANewMovieReplacesTheOldOneWhoseTimersStop)
{
  ASSERT_TRUE(Load(MovieNaming("tests.EchoMovie")));
  Player* first = control.movie();
  auto firstClock = first->clock();
  // With a 100 interval, advancing 250 passes 100 and 200, so 2 ticks.
  firstClock->advance(250);
  EchoMovie& old = movie();
  EXPECT_EQ(old.ticks, 2);

  ASSERT_TRUE(Load(MovieNaming("tests.EchoMovie")));
  EXPECT_NE(control.movie(), first);
  // Replacing the movie closes the old clock, so further advances fire nothing on it.
  EXPECT_TRUE(firstClock->isClosed());
  firstClock->advance(1000);
  EXPECT_EQ(old.ticks, 2);  // the old movie lives until the event loop frees it, but no longer ticks
  // The new movie has its own clock starting from zero: 100 gives exactly 1 tick.
  control.movie()->clock()->advance(100);
  EXPECT_EQ(movie().ticks, 1);
}

TEST_F(RuntimeFlashPlayerControl, UnreadableMoviesAreRefusedAndTheRunningOneStays)
{
  ASSERT_TRUE(Load(MovieNaming("tests.EchoMovie")));
  Player* running = control.movie();
  // The GIF header fails the signature check before any class lookup.
  EXPECT_FALSE(Load("GIF89a not a movie"));
  EXPECT_EQ(control.MovieError(), "not a movie file (no SWF signature)");
  // A well-formed file still fails when its root class is not registered.
  EXPECT_FALSE(Load(MovieNaming("tests.Missing")));
  EXPECT_EQ(control.MovieError(), "the movie's root class \"tests.Missing\" is not known to this runtime");
  EXPECT_EQ(control.movie(), running);
  // A null stream is refused with false.
  EXPECT_FALSE(control.LoadMovieFromStream(nullptr));
}

TEST_F(RuntimeFlashPlayerControl, FullScreenOnlyWhenAllowedAndEscapeLeavesIt)
{
  // A parent window lets full screen detach the control into a top-level window, which isWindow()
  // shows, and lets Escape return it to its place.
  QWidget window;
  control.setParent(&window);
  control.setGeometry(0, 0, 408, 380);
  window.resize(408, 380);
  window.show();
  ASSERT_TRUE(Load(MovieNaming("tests.EchoMovie")));
  display::Stage& stage = control.movie()->stage();

  // Full screen is not yet allowed, so the click changes nothing and the stage sends no events.
  Click(QPointF(10, 10));
  EXPECT_EQ(stage.displayState(), "normal");
  EXPECT_TRUE(movie().stageEvents.isEmpty());

  control.setAllowFullscreen(true);
  Click(QPointF(10, 10));
  EXPECT_EQ(stage.displayState(), "fullScreen");
  EXPECT_TRUE(control.isWindow());
  // Entering full screen sends the full-screen event before the resize.
  EXPECT_EQ(movie().stageEvents, (QStringList{"fullScreen:1", "resize"}));

  // Escape leaves full screen, putting back the old parent and geometry.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&control, &escape);
  EXPECT_EQ(stage.displayState(), "normal");
  EXPECT_EQ(control.parentWidget(), &window);
  EXPECT_EQ(control.geometry(), QRect(0, 0, 408, 380));
  EXPECT_EQ(movie().stageEvents, (QStringList{"fullScreen:1", "resize", "fullScreen:0", "resize"}));
  // The control is a fixture member, and Qt deletes a widget's children with it, so it must leave
  // the local window before the window is destroyed.
  control.setParent(nullptr);
}

TEST_F(RuntimeFlashPlayerControl, ANewMovieStartsInTheNormalDisplayState)
{
  QWidget window;
  control.setParent(&window);
  control.setGeometry(0, 0, 408, 380);
  window.show();
  control.setAllowFullscreen(true);
  ASSERT_TRUE(Load(MovieNaming("tests.EchoMovie")));
  Click(QPointF(10, 10));
  ASSERT_TRUE(control.isWindow());

  EXPECT_FALSE(Load(MovieNaming("tests.Missing")));  // refused: the running movie hears it left full screen
  EXPECT_FALSE(control.isWindow());
  // These events belong to the still-running first movie, since the failed load kept it.
  EXPECT_EQ(movie().stageEvents, (QStringList{"fullScreen:1", "resize", "fullScreen:0", "resize"}));

  Click(QPointF(10, 10));
  ASSERT_TRUE(control.isWindow());
  // A successful load while in full screen also leaves full screen, and the new movie hears none
  // of that.
  ASSERT_TRUE(Load(MovieNaming("tests.EchoMovie")));
  EXPECT_FALSE(control.isWindow());
  EXPECT_EQ(control.parentWidget(), &window);
  EXPECT_EQ(control.movie()->stage().displayState(), "normal");
  EXPECT_TRUE(movie().stageEvents.isEmpty());
  control.setParent(nullptr);
}

TEST_F(RuntimeFlashPlayerControl, RelativeResourcesComeFromTheHostAndAreFreedByTheControl)
{
  QStringList asked;
  QList<QIODevice*> given;
  QList<QIODevice*> unloaded;
  // The host answers only the exact name "FlashVideo.flv", so "flashvideo.flv" is asked for but
  // gets no stream.
  QObject::connect(&control, &TFlashPlayerControl::OnLoadExternalResourceAsync,
                   [&](const QString& path, QIODevice** stream) {
                     asked << path;
                     if (path == "FlashVideo.flv") {
                       auto* buffer = new QBuffer;
                       buffer->setData("FLV data");
                       *stream = buffer;
                       given << buffer;
                     }
                   });
  // Each stream the host gave must come back through this signal; the last check compares the
  // lists.
  QObject::connect(&control, &TFlashPlayerControl::OnUnloadExternalResourceAsync,
                   [&](QIODevice* stream) { unloaded << stream; });
  ASSERT_TRUE(Load(MovieNaming("tests.EchoMovie")));

  EXPECT_EQ(control.CallFunction(external::xml::encodeInvoke("readResource", {QStringLiteral("FlashVideo.flv")})),
            "<string>FLV data</string>");
  EXPECT_EQ(control.CallFunction(external::xml::encodeInvoke("readResource", {QStringLiteral("flashvideo.flv")})),
            "<null/>");
  // Absolute paths and URLs are answered with null without asking the host.
  EXPECT_EQ(control.CallFunction(external::xml::encodeInvoke("readResource", {QStringLiteral("/tmp/FlashVideo.flv")})),
            "<null/>");
  EXPECT_EQ(control.CallFunction(external::xml::encodeInvoke("readResource", {QStringLiteral("http://host/a.flv")})),
            "<null/>");
  EXPECT_EQ(asked, (QStringList{"FlashVideo.flv", "flashvideo.flv"}));  // absolute ones are not the host's
  EXPECT_EQ(unloaded, given);
}

TEST_F(RuntimeFlashPlayerControl, PaintsTheBackgroundColourAndTheMovie)
{
  ASSERT_TRUE(Load(MovieNaming("tests.EchoMovie")));
  QImage picture = control.grab().toImage();
  EXPECT_EQ(runtime_test::Hex(picture.pixel(25, 25)), "ff0000");
  // Away from the red square the control shows the movie file's green background.
  EXPECT_EQ(runtime_test::Hex(picture.pixel(200, 200)), "00ff00");  // the movie's own background
  // A colour set on the control takes precedence over the movie's own background and is read back
  // as it was set.
  control.setBGColor("#000000");
  picture = control.grab().toImage();
  EXPECT_EQ(runtime_test::Hex(picture.pixel(200, 200)), "000000");
  EXPECT_EQ(control.BGColor(), "#000000");
}

TEST_F(RuntimeFlashPlayerControl, EveryPixelOfTheAreaToRepaintIsPaintedByTheControl)
{
  // Qt does not clear the area before the control paints, so a pixel left out would show stale content.
  const QColor stale(0x12, 0x34, 0x56);
  // Runs once with no movie and once with one, since both paths must fill the area.
  for (const bool loaded : {false, true}) {
    SCOPED_TRACE(loaded ? "a movie" : "no movie");
    if (loaded) {
      ASSERT_TRUE(Load(MovieNaming("tests.EchoMovie")));
    }
    QImage picture(control.size(), QImage::Format_RGB32);
    picture.fill(stale);
    // Two separate rectangles, so the region is not a single rectangle.
    const QRegion area = QRegion(10, 10, 100, 60) + QRegion(300, 200, 90, 150);
    // Rendering the region at its own top-left makes picture and widget coordinates match, so the
    // loops can test the region's rectangles directly.
    control.render(&picture, area.boundingRect().topLeft(), area, QWidget::RenderFlags());
    int leftOut = 0;
    for (const QRect& rect : area) {
      for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
          leftOut += picture.pixelColor(x, y) == stale ? 1 : 0;
        }
      }
    }
    EXPECT_EQ(leftOut, 0);
    // (200,100) lies between the two rectangles.
    EXPECT_EQ(picture.pixelColor(200, 100), stale);  // outside the area nothing is painted
  }
}

TEST_F(RuntimeFlashPlayerControl, TheHandCursorShowsOverButtonModeSprites)
{
  ASSERT_TRUE(Load(MovieNaming("tests.EchoMovie")));
  // (25,25) is inside the button-mode square, so the hand cursor shows; (200,200) is plain
  // background, where the arrow returns.
  Move(QPointF(25, 25));
  EXPECT_EQ(control.cursor().shape(), Qt::PointingHandCursor);
  Move(QPointF(200, 200));
  EXPECT_EQ(control.cursor().shape(), Qt::ArrowCursor);
}
