// A random walk of the real player through its keys, menu, Open dialog and play list, on a desktop with a window
// manager and real X input, compared after every step with a model of what the player must show. A failing walk is
// shrunk to a short list of steps that fails the same way, printed for ReplaysTheWalksThatFailedOnce.
#include "tests/e2e/walk/WalkGenerator.h"
#include "tests/e2e/walk/WalkPlayList.h"
#include "tests/e2e/walk/WalkRun.h"
#include "tests/e2e/walk/WalkShrinker.h"
#include "tests/support/SuiteSetUp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace {

// A seed whose walk takes every step, crosses the file that cannot be played both ways, plays videos to their end,
// leaves videos part-way, changes videos in full screen and quits from it.
constexpr quint32 kSeed = 2958;
constexpr int kSteps = 200;
constexpr qulonglong kMostSteps = 1000000;
// A failing walk is shrunk with at most this many runs of the player, until this long after the test started (the
// test program's time limit is 900 s and making the media takes its share) but for at least the shorter time.
constexpr int kShrinkRuns = 40;
constexpr qint64 kShrinkUntilMs = 720 * 1000;
constexpr qint64 kShrinkAtLeastMs = 240 * 1000;

// A whole number from `least` to `most` that the environment gives, or nothing when it gives none; what is wrong
// with it goes to `error`.
std::optional<qulonglong> NumberFromEnvironment(const char* name, qulonglong least, qulonglong most,
                                                std::string& error)
{
  if (!qEnvironmentVariableIsSet(name)) {
    return std::nullopt;
  }
  bool ok = false;
  const qulonglong number = qEnvironmentVariable(name).toULongLong(&ok);
  if (!ok || number < least || number > most) {
    error += std::string(name) + " must be a whole number from " + std::to_string(least) + " to " +
             std::to_string(most) + "\n";
    return std::nullopt;
  }
  return number;
}

// The steps as a list to paste into the table of ReplaysTheWalksThatFailedOnce.
QString AsList(const QStringList& steps)
{
  QStringList quoted;
  for (const QString& step : steps) {
    quoted << QLatin1Char('"') + step + QLatin1Char('"');
  }
  return QLatin1Char('{') + quoted.join(QStringLiteral(", ")) + QLatin1Char('}');
}

class RandomWalkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite()
  {
    folder = std::make_unique<QTemporaryDir>();
    suiteSetUp.expect(folder->isValid(), "making a folder for the media");
    std::string problems;
    playList = MakeWalkPlayList(folder->path(), problems);
    suiteSetUp.expect(problems.empty(), problems);
  }
  static void TearDownTestSuite() { folder.reset(); }
  void SetUp() override
  {
    ASSERT_TRUE(suiteSetUp.ok()) << suiteSetUp.problems();
    sinceStart.start();
  }

  // Walks the player; a failing walk is shrunk and the test fails with the shortest failing walk found.
  void walkAndReport(const QStringList& steps, const QString& name)
  {
    WalkOptions options;
    options.failurePicture = QDir::temp().filePath(QStringLiteral("kavo-walk-%1.png").arg(name));
    const WalkOutcome outcome = RunWalk(playList, steps, options);
    if (outcome.result == WalkOutcome::Result::Passed) {
      return;
    }
    ASSERT_TRUE(outcome.result == WalkOutcome::Result::Failed)
        << "the walk's own model could not go on: " << Describe(outcome, steps).toStdString();
    std::printf("The walk failed at step %d; the screen is in %s. Shrinking it...\n", outcome.step,
                qPrintable(options.failurePicture));
    std::fflush(stdout);

    const QStringList failing = steps.mid(0, outcome.step);
    const ShrinkBudget budget{kShrinkRuns,
                              QDeadlineTimer(std::max(kShrinkAtLeastMs, kShrinkUntilMs - sinceStart.elapsed()))};
    const auto followed = [&](const QStringList& candidate) { return ModelFollows(playList, candidate); };
    const auto run = [&](const QStringList& candidate) {
      WalkOptions quiet;
      quiet.tellEachStep = false;
      quiet.deadline = budget.deadline;
      const WalkOutcome tried = RunWalk(playList, candidate, quiet);
      std::printf("  %s steps: %s\n", qPrintable(QString::number(candidate.size())),
                  qPrintable(Describe(tried, candidate).section(QLatin1Char('\n'), 0, 0)));
      std::fflush(stdout);
      return tried;
    };
    const ShrunkWalk shrunk = ShrinkFailingWalk(failing, outcome.disagreement.kind, followed, run, budget);
    const QString found =
        shrunk.steps.size() < failing.size()
            ? QStringLiteral("Shrunk in %1 runs to %2 steps that fail the same way (%3):")
                  .arg(shrunk.runs)
                  .arg(shrunk.steps.size())
                  .arg(outcome.disagreement.kind)
            : QStringLiteral("No shorter walk failed the same way in %1 runs; the failing steps:").arg(shrunk.runs);
    ADD_FAILURE() << "The walk (" << name.toStdString() << ") " << Describe(outcome, steps).toStdString() << "\n"
                  << found.toStdString() << "\n  " << AsList(shrunk.steps).toStdString() << "\n"
                  << "Once the fault is understood, add the list to ReplaysTheWalksThatFailedOnce.";
  }

  static inline SuiteSetUp suiteSetUp;
  static inline std::unique_ptr<QTemporaryDir> folder;
  static inline std::vector<WalkVideo> playList;
  QElapsedTimer sinceStart;
};

TEST_F(RandomWalkTest, KeepsEveryInvariantAlongASeededWalk)
{
  std::string error;
  const auto seed = NumberFromEnvironment("KAVO_WALK_SEED", 0, std::numeric_limits<quint32>::max(), error);
  const auto steps = NumberFromEnvironment("KAVO_WALK_STEPS", 1, kMostSteps, error);
  ASSERT_TRUE(error.empty()) << error;
  const auto walkSeed = static_cast<quint32>(seed.value_or(kSeed));
  const auto walkSteps = static_cast<int>(steps.value_or(kSteps));
  std::printf("Walk with seed %u, %d steps (KAVO_WALK_SEED and KAVO_WALK_STEPS choose others)\n", walkSeed, walkSteps);
  std::fflush(stdout);
  RecordProperty("seed", std::to_string(walkSeed));

  const QStringList walk = GenerateWalk(playList, walkSeed, walkSteps);
  ASSERT_EQ(walk.size(), walkSteps);
  ASSERT_TRUE(ModelFollows(playList, walk)) << "the walk's model cannot follow its own walk: "
                                            << AsList(walk).toStdString();
  walkAndReport(walk, QStringLiteral("seed-%1").arg(walkSeed));
}

// Short walks that found faults, each replayed from a fresh start. A failing random walk prints its list to add.
TEST_F(RandomWalkTest, ReplaysTheWalksThatFailedOnce)
{
  const std::vector<QStringList> walks{
      {"full-screen", "next", "escape", "quit"},
      {"full-screen", "quit"},
      {"full-screen", "menu-click", "escape", "quit-ctrl-w"},
      {"menu-shift-f10", "escape", "full-screen-f11", "previous", "next", "next", "full-screen", "quit-ctrl-q"},
      // Across the file that cannot be played, both ways, and by the end of a video.
      {"next", "to-end", "previous", "next-page-down", "previous-page-up", "previous", "quit"},
      // Full screen is kept across the file that cannot be played (it once came back to a window there).
      {"next", "full-screen", "next", "previous", "escape", "quit"},
      // Paused at the start of a sound file, its position read a little below 0 and the next seek was lost.
      {"next", "next", "frame-back", "to-middle", "next", "quit"},
      // The menu opens again after Escape closed it.
      {"menu-click", "escape", "menu-click", "escape", "quit"},
      // A video left part-way is kept when it is left, and again when it is left after it resumed.
      {"to-middle", "next", "previous", "forward-5s", "quit", "launch", "volume-down", "mute", "quit-ctrl-q"},
  };
  for (const QStringList& steps : walks) {
    SCOPED_TRACE(AsList(steps).toStdString());
    ASSERT_TRUE(ModelFollows(playList, steps)) << "the walk's model cannot follow this walk: mend the list";
    WalkOptions options;
    options.tellEachStep = false;
    const WalkOutcome outcome = RunWalk(playList, steps, options);
    EXPECT_TRUE(outcome.result == WalkOutcome::Result::Passed) << Describe(outcome, steps).toStdString();
  }
}

}  // namespace
