/*
 * Checks the seek-bar control TimeLine on a player stage: the built-in and image-skinned builds,
 * how a time maps to fill and handle pixels, click-to-seek on the track, dragging the handle, and
 * resizing. The fixture places the control at (50, 100), records its change and load events, and
 * forwards every stage release to stageMouseUp. Each test builds the control first with
 * defaultInit or loadControl, because values set before that are only stored. Expected numbers
 * come from the seek span S, the control width less the handle width (300 − 4 = 296 built in): a
 * time t shows at ceil(t / duration × S) − 1 pixels, and a pixel x reads back as ceil(x / S ×
 * duration) − 1.
 */
#include "movie/classes/TimeLine.h"

#include "tests/movie/MovieTestSupport.h"
#include "tests/runtime/RuntimeTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using classes::TimeLine;
using flash::events::MouseEvent;
using movie_test::EventLog;

constexpr double kLeft = 50;  // where the control sits on the stage
constexpr double kTop = 100;

// Shared fixture: a fresh player and control per test, with the control already on the stage and
// its events logged.
class TimeLineTest : public ::testing::Test {
 protected:
  // Placing the control before adding it keeps the stage points that the tests compute with
  // OnStage aligned with the control's own coordinates from the first event on.
  void SetUp() override
  {
    timeline->setX(kLeft);
    timeline->setY(kTop);
    player->stage().addChild(timeline);
    log.listen(*timeline, {TimeLine::ON_TIMELINE_CHANGE, TimeLine::ON_TIMELINE_LOAD});
    // The owner forwards every release on the stage.
    player->stage().addTypedListener<MouseEvent>(MouseEvent::MOUSE_UP,
                                                 [this](MouseEvent& event) { timeline->stageMouseUp(event); });
  }
  // A release over the track at x of the track (sent to the track container as the pointer would).
  void ReleaseOnTrack(double x)
  {
    // The stage point is the control's offset plus x, 3 pixels down inside the track;
    // ReleaseOnTrack(100) sends stage (150, 103) and local (100, 3). Dispatching on mc directly
    // skips hit-testing, so the fill lying over the track cannot take the event.
    const QPointF stagePoint(kLeft + x, kTop + 3);
    MouseEvent release(MouseEvent::MOUSE_UP, true, stagePoint, QPointF(x, 3), false);
    timeline->mc->dispatchEvent(release);
  }
  flash::display::MouseInput& mouse() { return player->stage().mouseInput(); }
  QPointF OnStage(double x, double y = 3) const { return {kLeft + x, kTop + y}; }
  // Fill is the fill bitmap's width and Handle the handle's x, both in control pixels, so a test
  // can compare them with the same traced value.
  double Fill() const { return timeline->timeline->width(); }
  double Handle() const { return timeline->mc_drag->x(); }

  // Members initialise in declaration order, so the player exists before the control that is built
  // from it.
  std::unique_ptr<flash::Player> player = movie_test::MakePlayer();
  std::shared_ptr<TimeLine> timeline = std::make_shared<TimeLine>(*player);
  EventLog log;
};

TEST_F(TimeLineTest, TheBuiltInBuildLaysOutTrackFillAndHandle)
{
  // The built-in build lays the track out from a 10-pixel left cap, a 280-pixel centre starting at
  // x 10 and the right cap at 290, filling the default width of 300.
  timeline->defaultInit(movie_test::SeekBarPieces());
  EXPECT_EQ(timeline->numChildren(), 3);
  EXPECT_EQ(timeline->getChildAt(0), timeline->mc);
  EXPECT_EQ(timeline->getChildAt(1), timeline->timeline);
  EXPECT_EQ(timeline->getChildAt(2), timeline->mc_drag);
  EXPECT_EQ(timeline->timeline, timeline->bm_f);
  EXPECT_DOUBLE_EQ(timeline->bm_l->width(), 10);
  EXPECT_DOUBLE_EQ(timeline->bm_c->x(), 10);
  EXPECT_DOUBLE_EQ(timeline->bm_c->width(), 280);
  EXPECT_DOUBLE_EQ(timeline->bm_r->x(), 290);
  EXPECT_DOUBLE_EQ(timeline->bm_c->height(), 7);
  EXPECT_DOUBLE_EQ(Fill(), 0);
  EXPECT_DOUBLE_EQ(timeline->mc_drag->y(), -1);
  EXPECT_DOUBLE_EQ(timeline->bm_d->y(), 0.5);
  EXPECT_DOUBLE_EQ(timeline->bm_d->height(), 9);
  EXPECT_DOUBLE_EQ(timeline->mc_drag->width(), 4);
  EXPECT_TRUE(timeline->mc_drag->showsHandCursor());
  EXPECT_FALSE(timeline->timer->running()) << "it ticks only while the user drags";
  EXPECT_DOUBLE_EQ(timeline->timer->delay(), 50);
  EXPECT_TRUE(log.seen.isEmpty()) << "the built-in build sends no load event";

  // Resizing keeps both caps: the centre becomes 200 − 20 = 180 and the right cap moves to 200 −
  // 10 = 190.
  timeline->setWidth(200);
  EXPECT_DOUBLE_EQ(timeline->bm_c->width(), 180);
  EXPECT_DOUBLE_EQ(timeline->bm_r->x(), 190);
}

TEST_F(TimeLineTest, BeforeTheBuildOnlyValuesAreStored)
{
  // Without a build the width, duration and position are only kept; the position even reads back
  // as 0.
  timeline->setWidth(250);
  timeline->setDuration(10);
  timeline->setPos(5);
  EXPECT_EQ(timeline->getPosition(), 0);
  EXPECT_EQ(timeline->numChildren(), 0);
  timeline->defaultInit(movie_test::SeekBarPieces());
  // The stored width 250 is applied at build time: 250 − 10 puts the right cap at 240.
  EXPECT_DOUBLE_EQ(timeline->bm_r->x(), 240);
}

// One row of the time-to-pixels table: a duration in seconds, the time set, and the expected fill
// width and handle x.
struct PosCase {
  double duration;
  double t;
  double pixels;
};
// Gives each parameterised case a readable name in test output instead of raw bytes.
void PrintTo(const PosCase& item, std::ostream* out)
{
  *out << "t " << item.t << " of " << item.duration;
}

class TimeToPixelsTest : public TimeLineTest, public ::testing::WithParamInterface<PosCase> {};

// Each row builds the control, sets a duration and a time, and expects fill and handle at the same
// traced pixel.
TEST_P(TimeToPixelsTest, ShowsTimeAsFillAndHandle)
{
  const PosCase& item = GetParam();
  timeline->defaultInit(movie_test::SeekBarPieces());
  timeline->setDuration(item.duration);
  timeline->setPos(item.t);
  EXPECT_DOUBLE_EQ(Fill(), item.pixels);
  EXPECT_DOUBLE_EQ(Handle(), item.pixels);
  // getPosition returns the time as set, even where the pixel was clamped (t 0 shows at 0) or lies
  // past the track (t 10 of 3 shows at ceil(986.67) − 1 = 986).
  EXPECT_DOUBLE_EQ(timeline->getPosition(), item.t);
}

// W = 300, built-in handle 4: S = 296.
INSTANTIATE_TEST_SUITE_P(Table, TimeToPixelsTest,
                         ::testing::Values(PosCase{100, 0, 0},        // ceil(0) − 1 = −1, clamped
                                           PosCase{100, 100, 295},    // the end: S − 1
                                           PosCase{100, 50, 147},     // ceil(148) − 1
                                           PosCase{100, 0.1, 0},      // ceil(0.296) − 1
                                           PosCase{6.268, 3.5, 165},  // ceil(165.28…) − 1
                                           PosCase{3, 10, 986}));     // beyond the duration, no upper clamp

// With no duration set, neither setPos nor a click on the track moves anything or sends an event.
TEST_F(TimeLineTest, WithoutADurationNothingMovesAndThePositionStays)
{
  timeline->defaultInit(movie_test::SeekBarPieces());
  timeline->setPos(5);
  ReleaseOnTrack(100);
  EXPECT_EQ(timeline->getPosition(), 0);
  EXPECT_DOUBLE_EQ(Fill(), 0);
  EXPECT_TRUE(log.seen.isEmpty());
}

// One click on the track: its x, whether it seeks, and the position expected afterwards.
struct ClickCase {
  double x;
  bool seeks;
  double position;
};
void PrintTo(const ClickCase& item, std::ostream* out)
{
  *out << "x " << item.x;
}

class ClickToSeekTest : public TimeLineTest, public ::testing::WithParamInterface<ClickCase> {};

// A release on the track seeks only left of S and sends exactly one change event.
TEST_P(ClickToSeekTest, AClickOnTheTrackSeeksLeftOfTheSpanEnd)
{
  const ClickCase& item = GetParam();
  timeline->defaultInit(movie_test::SeekBarPieces());
  timeline->setDuration(100);
  ReleaseOnTrack(item.x);
  EXPECT_EQ(log.count(TimeLine::ON_TIMELINE_CHANGE), item.seeks ? 1 : 0);
  EXPECT_DOUBLE_EQ(timeline->getPosition(), item.position);
  if (item.seeks) {
    // Fill and handle jump to the click's x, not to the pixel of the new position: x 148 gives
    // position 49, whose own pixel would be ceil(145.04) − 1 = 145.
    EXPECT_DOUBLE_EQ(Fill(), item.x);
    EXPECT_DOUBLE_EQ(Handle(), item.x);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ClickToSeekTest,
                         ::testing::Values(ClickCase{0, true, -1},     // ceil(0) − 1
                                           ClickCase{148, true, 49},   // ceil(50) − 1
                                           ClickCase{295, true, 99},   // ceil(99.66) − 1
                                           ClickCase{296, false, 0},   // x ≥ S
                                           ClickCase{299, false, 0}));

TEST_F(TimeLineTest, AClickOnTheFillBehindTheHandleSeeksAsOneAheadOfItDoes)
{
  timeline->defaultInit(movie_test::SeekBarPieces());
  timeline->setDuration(100);
  timeline->setPos(50);
  // The fill lies above the track and takes no events itself: the control is the target there.
  EXPECT_EQ(mouse().targetAt(OnStage(100)), timeline.get());
  EXPECT_EQ(mouse().targetAt(OnStage(200)), timeline->mc.get());
  // Pressing and releasing through the stage's mouse input hit-tests, so the click at 100 reaches
  // the control itself and the one at 200 reaches the track; both seek the same way.
  mouse().press(OnStage(100));
  mouse().release(OnStage(100));
  EXPECT_EQ(log.count(TimeLine::ON_TIMELINE_CHANGE), 1);
  EXPECT_DOUBLE_EQ(timeline->getPosition(), 33);  // ceil(100 / 296 × 100) − 1
  // The fill and handle move to the clicked 100 pixels, as with a release straight on the track.
  EXPECT_DOUBLE_EQ(Fill(), 100);
  EXPECT_DOUBLE_EQ(Handle(), 100);

  mouse().press(OnStage(200));
  mouse().release(OnStage(200));
  EXPECT_EQ(log.count(TimeLine::ON_TIMELINE_CHANGE), 2);
  EXPECT_DOUBLE_EQ(timeline->getPosition(), 67);  // ceil(200 / 296 × 100) − 1
}

TEST_F(TimeLineTest, DraggingTheHandleSeeksOnReleaseAndOwnsThePositionMeanwhile)
{
  timeline->defaultInit(movie_test::SeekBarPieces());
  timeline->setDuration(100);
  timeline->setPos(10);
  const double start = Handle();  // 29
  // Moving first puts the pointer over the handle, so the press lands at 31, 2 pixels into the
  // handle that spans 29 to 33.
  mouse().move(OnStage(start + 2));
  mouse().press(OnStage(start + 2));
  EXPECT_TRUE(timeline->mouse_down);
  EXPECT_TRUE(timeline->timer->running());

  mouse().move(OnStage(150));
  EXPECT_DOUBLE_EQ(Handle(), 148);  // the grab point stays 2 pixels into the handle
  EXPECT_DOUBLE_EQ(Fill(), 150);    // the fill follows the pointer
  timeline->setPos(90);
  EXPECT_DOUBLE_EQ(Handle(), 148) << "setPos waits while the user drags";
  // Advancing 50 ms runs exactly one tick of the drag timer, whose delay the built-in build sets
  // to 50.
  player->clock()->advance(50);
  EXPECT_DOUBLE_EQ(Fill(), 148) << "the timer snaps the fill to the handle";

  mouse().move(OnStage(400));
  EXPECT_DOUBLE_EQ(Handle(), 296) << "the handle stays within the seek span";
  mouse().release(OnStage(298));  // over the handle
  EXPECT_FALSE(timeline->mouse_down);
  EXPECT_FALSE(timeline->timer->running()) << "no ticks once the drag is over";
  EXPECT_EQ(log.count(TimeLine::ON_TIMELINE_CHANGE), 1) << "the forwarded release only stops the drag again";
  EXPECT_DOUBLE_EQ(timeline->getPosition(), 100);  // ceil(298 / 296 × 100) − 1, not above the duration

  // After the release, moves no longer carry the handle and setPos takes effect again: 50 →
  // ceil(148) − 1 = 147.
  mouse().move(OnStage(20));
  EXPECT_DOUBLE_EQ(Handle(), 296) << "the drag is over";
  timeline->setPos(50);
  EXPECT_DOUBLE_EQ(Handle(), 147);
}

// One release at the end of a drag: the pointer's x on the track, and the position and fill
// expected afterwards.
struct ReleaseCase {
  double x;
  double position;
  double fill;
};
void PrintTo(const ReleaseCase& item, std::ostream* out)
{
  *out << "x " << item.x;
}

class DragReleaseTest : public TimeLineTest, public ::testing::WithParamInterface<ReleaseCase> {};

// The drag starts on the handle at 147 (time 50), pressed 1 pixel in; the release then goes
// straight to stageMouseUp.
TEST_P(DragReleaseTest, AReleaseSetsThePositionFromThePointer)
{
  const ReleaseCase& item = GetParam();
  timeline->defaultInit(movie_test::SeekBarPieces());
  timeline->setDuration(100);
  timeline->setPos(50);
  mouse().move(OnStage(148));
  mouse().press(OnStage(148));
  // The local point is left at (0, 0); the expected fills equal item.x, so stageMouseUp works from
  // the stage point less the control's x of 50.
  MouseEvent release(MouseEvent::MOUSE_UP, true, OnStage(item.x), QPointF(), false);
  timeline->stageMouseUp(release);
  EXPECT_EQ(log.count(TimeLine::ON_TIMELINE_CHANGE), 1);
  EXPECT_DOUBLE_EQ(timeline->getPosition(), item.position);
  EXPECT_DOUBLE_EQ(Fill(), item.fill);
}

// Traced with S 296 and duration 100: x 400 gives ceil(135.1) − 1 = 135, above the duration, so
// 99; x 298 gives 100, equal to the duration, so it stays; x −30 falls left of the track and gives
// position 0 and fill 0.
INSTANTIATE_TEST_SUITE_P(Table, DragReleaseTest,
                         ::testing::Values(ReleaseCase{400, 99, 400},  // above the duration: cut to 99
                                           ReleaseCase{298, 100, 298}, // exactly the duration: kept
                                           ReleaseCase{0, -1, 0},      // ceil(0) − 1
                                           ReleaseCase{-30, 0, 0}));   // left of the track: the start

// Pressing at 2 grabs the handle sitting at 0 (it spans 0 to 4) while there is still no duration.
TEST_F(TimeLineTest, AReleaseWithoutADurationEndsTheDragSilently)
{
  timeline->defaultInit(movie_test::SeekBarPieces());
  mouse().move(OnStage(2));
  mouse().press(OnStage(2));
  EXPECT_TRUE(timeline->mouse_down);
  mouse().release(OnStage(80));
  EXPECT_FALSE(timeline->mouse_down);
  EXPECT_TRUE(log.seen.isEmpty());
  timeline->setDuration(100);
  timeline->setPos(50);
  EXPECT_DOUBLE_EQ(Handle(), 147) << "later positions show again";
}

// A resize keeps the fill's pixels and reads the position back from them with the new span, 200 −
// 4 = 196.
TEST_F(TimeLineTest, SetWidthRecomputesThePositionFromTheFill)
{
  timeline->defaultInit(movie_test::SeekBarPieces());
  timeline->setDuration(100);
  timeline->setPos(50);  // fill 147
  timeline->setWidth(200);
  EXPECT_DOUBLE_EQ(Fill(), 147);
  EXPECT_DOUBLE_EQ(Handle(), 147);
  EXPECT_DOUBLE_EQ(timeline->getPosition(), 74);  // ceil(147 / 196 × 100) − 1
  timeline->setPos(50);
  // With S 196, time 50 shows at ceil(98) − 1 = 97.
  EXPECT_DOUBLE_EQ(Handle(), 97);
}

// Loads the control from picture files instead of the built-in build; every picture is 3 by 12
// pixels, so a skinned handle is 7 wide and S is 300 − 7 = 293.
class SkinnedTimeLineTest : public TimeLineTest {
 protected:
  QVariantMap Skin(const QString& missing = {})
  {
    QVariantMap skin;
    // Every part gets a path in the map, even the one left unwritten, so the control is asked to
    // load a file that is not there.
    for (const QString part : {"drag", "tl_l", "tl_c", "tl_r", "tl_f"}) {
      const QString path = folder.path() + "/" + part + ".png";
      if (part != missing) {
        // The fill picture is green and every other part gray (60, 60, 60), which the render check
        // reads as 3c3c3c.
        EXPECT_TRUE(movie_test::WriteImage(path, 3, 12, part == "tl_f" ? qRgb(0, 128, 0) : qRgb(60, 60, 60)));
      }
      skin.insert(part, path);
    }
    return skin;
  }
  // Loads the skin with the picture `missing` absent: the control still reports ready, names the picture
  // in the trace, shows a placeholder in its place (the handle's is red) and seeks and follows as usual.
  void ExpectAWorkingControlWithout(const QString& missing)
  {
    movie_test::TraceCapture traces;
    const QVariantMap skin = Skin(missing);
    timeline->loadControl(skin);
    // Loading finishes later, so the test waits for the load event before it inspects the build.
    ASSERT_TRUE(log.waitFor(TimeLine::ON_TIMELINE_LOAD));
    // Exactly one trace line names the missing file's path together with the word placeholder.
    EXPECT_EQ(traces.lines.filter(skin.value(missing).toString()).filter("placeholder").size(), 1)
        << traces.lines.join("\n").toStdString();
    ASSERT_TRUE(timeline->timer);
    EXPECT_DOUBLE_EQ(timeline->mc_drag->width(), 7);
    // Renders the 408 × 380 stage and samples stage point (53, 103), where the handle at 0
    // overlaps the left end of the track: red only when the handle picture is missing, gray
    // otherwise.
    const QImage picture = runtime_test::Render(player->stage(), 408, 380);
    EXPECT_EQ(runtime_test::Hex(picture.pixel(OnStage(3, 3).toPoint())), missing == "drag" ? "ff0000" : "3c3c3c");
    timeline->setDuration(100);
    // x 200 is below S 293, so the click seeks and sends one change event.
    mouse().press(OnStage(200));
    mouse().release(OnStage(200));
    EXPECT_EQ(log.count(TimeLine::ON_TIMELINE_CHANGE), 1);
    timeline->setPos(50);
    EXPECT_DOUBLE_EQ(Handle(), 146);  // ceil(50 / 100 × 293) − 1
  }
  QTemporaryDir folder;
};

TEST_F(SkinnedTimeLineTest, TheSkinnedHandleSpansSevenPixelsAtTheTop)
{
  // Right after loadControl the control still has no children; the pieces are added only once the
  // pictures have loaded.
  timeline->loadControl(Skin());
  EXPECT_EQ(timeline->numChildren(), 0);
  ASSERT_TRUE(log.waitFor(TimeLine::ON_TIMELINE_LOAD));
  EXPECT_DOUBLE_EQ(timeline->mc_drag->width(), 7);
  EXPECT_DOUBLE_EQ(timeline->mc_drag->y(), 0);
  EXPECT_DOUBLE_EQ(timeline->bm_d->y(), -2);  // −12 / 2 + 4
  EXPECT_FALSE(timeline->mc_drag->showsHandCursor());
  // The skinned handle shows no hand cursor, and the drag timer stays stopped until a drag starts,
  // as in the built-in build.
  EXPECT_FALSE(timeline->timer->running());
  timeline->setDuration(100);
  timeline->setPos(100);
  EXPECT_DOUBLE_EQ(Handle(), 292);  // S = 300 − 7
  // x 294 is at or past S 293, so this release does not seek.
  ReleaseOnTrack(294);
  EXPECT_EQ(log.count(TimeLine::ON_TIMELINE_CHANGE), 0);
}

TEST_F(SkinnedTimeLineTest, AMissingTrackPieceGetsAPlaceholderAndTheControlWorks)
{
  ExpectAWorkingControlWithout("tl_r");
}

TEST_F(SkinnedTimeLineTest, AMissingHandleGetsAPlaceholderAndTheControlWorks)
{
  ExpectAWorkingControlWithout("drag");
}

}  // namespace
