/*
 * Tests the runtime's Clock and what it drives. In Manual mode time moves only when advance is
 * called, and due tasks run at their own times within one advance. Timers schedule their ticks on
 * a clock shared through shared_ptr, and a Player built on the clock steps MovieClips at the
 * movie's frame rate. Most tests end by checking hasPendingTasks: stopped, finished, hidden,
 * destroyed, closed or shut-down work must leave the clock with nothing scheduled. The last test
 * runs a Real clock through a Qt event loop.
 */
#include "runtime/Player.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"
#include "runtime/events/TimerEvent.h"
#include "runtime/utils/Timer.h"
#include "tests/runtime/RuntimeTestSupport.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace flash;
using flash::events::Event;
using flash::events::TimerEvent;
using flash::utils::Clock;
using flash::utils::Timer;

namespace {

// A manual clock lets each test set time to the exact millisecond.
std::shared_ptr<Clock> ManualClock()
{
  return std::make_shared<Clock>(Clock::Mode::Manual);
}

// Logs "<event type>@<clock time>".
void Record(Timer& timer, const Clock& clock, QStringList& log)
{
  for (const QString& type : {TimerEvent::TIMER, TimerEvent::TIMER_COMPLETE}) {
    // The listener holds log and clock by reference, so both must outlive any tick; stamping
    // clock.now() shows when in a long advance each event fired.
    timer.addEventListener(type, [&log, &clock](Event& event) { log << QStringLiteral("%1@%2").arg(event.type()).arg(clock.now()); });
  }
}

}  // namespace

// A 500 ms delay with a repeat count of 3: nothing fires at 499, and a single 2000 ms advance runs
// the ticks at 500, 1000 and 1500, with completion at the same instant as the last tick.
TEST(RuntimeClock, TimerTicksOnTheHandClockAndCompletesAfterItsRepeatCount)
{
  auto clock = ManualClock();
  Timer timer(clock, 500, 3);
  QStringList log;
  Record(timer, *clock, log);
  timer.start();
  clock->advance(499);
  EXPECT_TRUE(log.isEmpty());
  clock->advance(2000);
  EXPECT_EQ(log, (QStringList{"timer@500", "timer@1000", "timer@1500", "timerComplete@1500"}));
  EXPECT_FALSE(timer.running());
  EXPECT_EQ(timer.currentCount(), 3);
  EXPECT_FALSE(clock->hasPendingTasks());
}

// Without a count the timer repeats until stopped. Record's listener is added first, so tick 2 is
// logged before the later listener stops the timer. Leaving the block destroys the restarted timer
// and must remove its pending task.
TEST(RuntimeClock, StoppedResetAndDestroyedTimersLeaveNothingBehind)
{
  auto clock = ManualClock();
  QStringList log;
  {
    Timer timer(clock, 100);
    Record(timer, *clock, log);
    timer.addEventListener(TimerEvent::TIMER, [&timer](Event&) {
      if (timer.currentCount() == 2) {
        timer.stop();
      }
    });
    timer.start();
    clock->advance(1000);
    EXPECT_EQ(log, (QStringList{"timer@100", "timer@200"}));
    timer.reset();
    EXPECT_EQ(timer.currentCount(), 0);
    timer.start();
    EXPECT_TRUE(clock->hasPendingTasks());
  }
  EXPECT_FALSE(clock->hasPendingTasks());
  clock->advance(1000);
  EXPECT_EQ(log.size(), 2);
}

// After close, the pending tick is dropped and a restart schedules nothing.
TEST(RuntimeClock, AClosedClockRunsNothingAndTakesNoNewTasks)
{
  auto clock = ManualClock();
  Timer timer(clock, 100);
  int ticks = 0;
  timer.addEventListener(TimerEvent::TIMER, [&ticks](Event&) { ++ticks; });
  timer.start();
  clock->close();
  clock->advance(1000);
  timer.stop();
  timer.start();
  clock->advance(1000);
  EXPECT_EQ(ticks, 0);
  EXPECT_FALSE(clock->hasPendingTasks());
}

namespace {

class RuntimeFrameClock : public ::testing::Test {
 protected:
  // A 12 fps movie gives frame periods of 1000/12 = 83.3 ms. The player is declared after the
  // clock, so it is destroyed before it.
  RuntimeFrameClock()
  {
    swf::MovieFile movie;
    movie.frameRect = QRectF(0, 0, 100, 100);
    movie.frameRate = 12;
    player = std::make_unique<Player>(movie, QMap<QString, QString>{}, clock, Player::Host{});
  }

  std::shared_ptr<Clock> clock = ManualClock();
  std::unique_ptr<Player> player;
};

}  // namespace

// One second at 12 fps moves frame 1 to 13; another twelve frames reach 25, which wraps to 1 in a
// 24-frame clip.
TEST_F(RuntimeFrameClock, MovieClipFramesAdvanceAtTheFrameRateAndLoop)
{
  auto clip = player->stage().addChild(std::make_shared<display::MovieClip>(24));
  EXPECT_EQ(clip->currentFrame(), 1);
  clock->advance(1000);  // 12 frames in one second
  EXPECT_EQ(clip->currentFrame(), 13);
  clock->advance(1000);
  EXPECT_EQ(clip->currentFrame(), 1);  // 24 frames later, round again
  clip->gotoAndStop(5);
  clock->advance(1000);
  EXPECT_EQ(clip->currentFrame(), 5);
  EXPECT_FALSE(clock->hasPendingTasks());  // nothing plays: the frame clock sleeps

  // gotoAndPlay wakes the clock again; 167 ms covers two 83.3 ms periods, 23 to 24 to 1.
  clip->gotoAndPlay(23);
  EXPECT_TRUE(clock->hasPendingTasks());
  clock->advance(167);  // two frames: 24, then 1
  EXPECT_EQ(clip->currentFrame(), 1);
}

// Within 250 ms three frame steps run, at 83, 167 and 250 ms. On the step into frame 3, the frame
// script runs before that step's enter-frame event.
TEST_F(RuntimeFrameClock, FrameScriptsAndEnterFrameRunEachFrame)
{
  auto clip = player->stage().addChild(std::make_shared<display::MovieClip>(3));
  QStringList log;
  clip->addFrameScript(3, [&log, this] { log << QStringLiteral("frame 3 @%1").arg(clock->now()); });
  clip->addEventListener(Event::ENTER_FRAME, [&log, &clip](Event&) { log << QStringLiteral("enter %1").arg(clip->currentFrame()); });
  clock->advance(250);
  EXPECT_EQ(log, (QStringList{"enter 2", "frame 3 @167", "enter 3", "enter 1"}));
}

// A one-frame clip with no listeners has nothing to step, so the frame clock schedules nothing.
TEST_F(RuntimeFrameClock, ASingleFrameClipWithoutListenersLeavesTheClockIdle)
{
  player->stage().addChild(std::make_shared<display::MovieClip>(1));
  clock->advance(1000);
  EXPECT_FALSE(clock->hasPendingTasks());
}

// 250 ms is three steps, so frame 1 becomes 4. Hiding either the clip or its parent freezes it and
// empties the clock, and showing it again reschedules frames.
TEST_F(RuntimeFrameClock, AHiddenClipWaitsWhereItIsAndLetsTheClockSleep)
{
  auto holder = player->stage().addChild(std::make_shared<display::Sprite>());
  auto clip = holder->addChild(std::make_shared<display::MovieClip>(24));
  clock->advance(250);  // three frames
  EXPECT_EQ(clip->currentFrame(), 4);
  for (display::DisplayObject* hidden : {static_cast<display::DisplayObject*>(clip.get()),
                                          static_cast<display::DisplayObject*>(holder.get())}) {
    hidden->setVisible(false);
    clock->advance(1000);
    EXPECT_EQ(clip->currentFrame(), 4);
    EXPECT_FALSE(clock->hasPendingTasks());
    hidden->setVisible(true);
    EXPECT_TRUE(clock->hasPendingTasks()) << "shown again, it plays on";
  }
  // 84 ms is just over one 83.3 ms period, so exactly one frame follows.
  clock->advance(84);
  EXPECT_EQ(clip->currentFrame(), 5);
}

// shutdown must stop a timer built on the player's clock, stop frame stepping and run registered
// hooks.
TEST_F(RuntimeFrameClock, ShutdownStopsTimersAndFrames)
{
  auto clip = player->stage().addChild(std::make_shared<display::MovieClip>(24));
  Timer timer(player->clock(), 100);
  int ticks = 0;
  timer.addEventListener(TimerEvent::TIMER, [&ticks](Event&) { ++ticks; });
  timer.start();
  bool hookRan = false;
  player->addShutdownHook([&hookRan] { hookRan = true; });
  player->shutdown();
  clock->advance(1000);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_TRUE(hookRan);
}

// Real mode waits on wall time. Completion quits the loop with 0, while the ten-second guard would
// exit with 1. Two 5 ms ticks mean at least 10 ms have passed.
TEST(RuntimeClock, ARealClockWakesThroughTheEventLoopAndThenSleeps)
{
  auto clock = std::make_shared<Clock>(Clock::Mode::Real);
  Timer timer(clock, 5, 2);
  QEventLoop loop;
  int ticks = 0;
  timer.addEventListener(TimerEvent::TIMER, [&ticks](Event&) { ++ticks; });
  timer.addEventListener(TimerEvent::TIMER_COMPLETE, [&loop](Event&) { loop.quit(); });
  QTimer::singleShot(10'000, &loop, [&loop] { loop.exit(1); });  // a guard, never reached when all is well
  timer.start();
  EXPECT_EQ(loop.exec(), 0);
  EXPECT_EQ(ticks, 2);
  EXPECT_GE(clock->now(), 10);
  EXPECT_FALSE(clock->hasPendingTasks());
}
