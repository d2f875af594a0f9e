/*
 * Drives the real player through a walk of named steps and checks it against a model of the
 * player. ModelFollows runs the steps through a PlayerModel alone, with no player. RunWalk starts
 * a DesktopSession and, for each step, applies it to the model, has the WalkDriver perform it on
 * the player, and lets the InvariantChecker compare the two. Both put kLaunch in front of the
 * given steps, so walk index 0 is the start and index k is steps[k - 1]; Describe relies on that
 * numbering. RunWalk stops at the first step that fails or cannot be decided, and returns a
 * passing outcome only after every step.
 */
#include "tests/e2e/walk/WalkRun.h"

#include "tests/e2e/walk/InvariantChecker.h"
#include "tests/e2e/walk/PlayerModel.h"
#include "tests/e2e/walk/WalkDriver.h"
#include "tests/support/DesktopSession.h"

#include <algorithm>
#include <cstdio>

namespace {

const QString kLaunch = QStringLiteral("launch");

WalkOutcome Stopped(WalkOutcome::Result result, int step, const Disagreement& disagreement, const QString& note)
{
  return {result, step, disagreement, note};
}

// The end of what the player wrote on its standard error: warnings and errors around a failure.
QString LastWords(QProcess& player)
{
  const QStringList lines =
      QString::fromLocal8Bit(player.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return lines.mid(std::max<qsizetype>(0, lines.size() - 15)).join(QLatin1Char('\n'));
}

}  // namespace

bool ModelFollows(const std::vector<WalkVideo>& playList, const QStringList& steps)
{
  PlayerModel model(playList);
  for (const QString& name : QStringList{kLaunch} + steps) {
    const WalkCommand* command = FindWalkCommand(name);
    // An unknown step name and a step the model cannot apply both end the check with false.
    if (command == nullptr || !model.apply(*command)) {
      return false;
    }
  }
  return true;
}

WalkOutcome RunWalk(const std::vector<WalkVideo>& playList, const QStringList& steps, const WalkOptions& options)
{
  using Result = WalkOutcome::Result;
  // A desktop that will not start is reported as a failure at step 0, of the kind "desktop".
  DesktopSession session;
  if (!session.start()) {
    return Stopped(Result::Failed, 0,
                   {QStringLiteral("desktop"), QStringLiteral("the desktop did not start: ") + session.error()}, {});
  }
  PlayerModel model(playList);
  InvariantChecker checker(session);
  WalkDriver driver(session);
  const QStringList walk = QStringList{kLaunch} + steps;
  for (int step = 0; step < walk.size(); ++step) {
    // The deadline is checked before each step, the launch included, and running out of time is
    // undecided, not a failure.
    if (options.deadline.hasExpired()) {
      return Stopped(Result::Undecided, step, {}, QStringLiteral("out of time"));
    }
    const WalkCommand* command = FindWalkCommand(walk.at(step));
    if (command == nullptr) {
      return Stopped(Result::Undecided, step, {}, QStringLiteral("no step is named \"%1\"").arg(walk.at(step)));
    }
    // Kept because the driver performs the step from the state before it, and the undecided note
    // describes that state.
    const PlayerModel before = model;
    const std::optional<StepEffects> effects = model.apply(*command);
    if (!effects) {
      return Stopped(Result::Undecided, step, {},
                     QStringLiteral("the model cannot tell what %1 leads to from %2")
                         .arg(command->name, before.describe()));
    }
    // Read before the step runs: when the step quits the player, the checker gets this earlier
    // process id rather than the current one.
    const qint64 runningBefore = session.player().processId();
    std::optional<Disagreement> problem = driver.perform(*command, before, checker.mainWindow());
    // The checker runs only when the driver found nothing, so a disagreement from the driver is
    // the one reported.
    if (!problem) {
      problem = checker.check(model, *effects, effects->quit ? runningBefore : session.player().processId());
    }
    if (problem) {
      if (!options.failurePicture.isEmpty()) {
        session.screenshot(QStringLiteral("root")).save(options.failurePicture);
      }
      return Stopped(Result::Failed, step, *problem, LastWords(session.player()));
    }
    if (options.tellEachStep) {
      std::printf("%5d %-24s %s\n", step, qPrintable(command->name), qPrintable(model.describe()));
      std::fflush(stdout);
    }
  }
  // A default outcome is Passed at step 0.
  return {};
}

QString Describe(const WalkOutcome& outcome, const QStringList& steps)
{
  // Step 3, for example, names steps.value(2), the third given step; step 0 is the launch.
  const QString where = outcome.step == 0
                            ? QStringLiteral("the start")
                            : QStringLiteral("step %1 (%2)").arg(outcome.step).arg(steps.value(outcome.step - 1));
  switch (outcome.result) {
  case WalkOutcome::Result::Passed:
    return QStringLiteral("kept every invariant over %1 steps").arg(steps.size());
  case WalkOutcome::Result::Failed:
    return QStringLiteral("failed at %1, %2: %3").arg(where, outcome.disagreement.kind, outcome.disagreement.detail) +
           (outcome.note.isEmpty() ? QString() : QStringLiteral("\nThe player's last words:\n") + outcome.note);
  case WalkOutcome::Result::Undecided:
    return QStringLiteral("stopped undecided at %1: %2").arg(where, outcome.note);
  }
  return {};
}
