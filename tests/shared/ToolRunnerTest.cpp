/*
 * Exercises RunAndCapture, which runs one command line to its end and leaves the child's standard
 * error, whole and in order, in the shared CapturedOutput text, clearing it at each start.
 * Optional RunHooks are called when the child starts, for each piece of error output and at the
 * end, and can ask for a background run at lower priority. The tests drive a helper child whose
 * modes write a burst, last words, a zero byte or only standard output. They check timing,
 * processor use, a run nested in another run's hook, and that the child dies with the program that
 * runs it.
 */
#include "shared/ToolRunner.h"

#include "shared/Quoting.h"
#include "shared/SpecialFolders.h"
#include "tests/support/EventWait.h"
#include "tests/support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

#include <csignal>

#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ChildCommand(const QStringList& arguments)
{
  QStringList items{QuoteArgument(TestHelperPath("test_child"))};
  for (const QString& argument : arguments) {
    items << QuoteArgument(argument);
  }
  return items.join(' ');
}

// Builds the text the helper's burst mode should write: each letter seven times, cycling from a to
// z. For example, i = 0..6 gives 'a', i = 7..13 gives 'b', and i = 182 wraps back to 'a'.
QString CountingPattern(int bytes)
{
  QString text;
  for (int i = 0; i < bytes; ++i) {
    text.append(QChar('a' + (i / 7) % 26));
  }
  return text;
}

// Adds this process's user and system processor time so far, in seconds; the microseconds of both
// are summed before they are divided.
double ProcessCpuSeconds()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST(RunAndCapture, TakesABurstLargerThanOnePipeLoadWholeAndInOrder)
{
  const RunResult result = RunAndCapture(ChildCommand({"burst", "100000"}));
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exitCode, 0);
  // 100000 pattern characters plus the five of "|tail".
  EXPECT_EQ(CapturedOutput.size(), 100000 + 5);
  EXPECT_EQ(CapturedOutput, CountingPattern(100000) + "|tail");
}

TEST(RunAndCapture, LeavesStandardOutputOut)
{
  // A leftover value that must be cleared, because this child writes nothing to standard error.
  CapturedOutput = "previous";
  RunAndCapture(ChildCommand({"stdout", "only on stdout"}));
  EXPECT_EQ(CapturedOutput, "");
}

TEST(RunAndCapture, KeepsWhatTheChildWroteJustBeforeItsExit)
{
  const RunResult result = RunAndCapture(ChildCommand({"lastwords"}));
  EXPECT_EQ(CapturedOutput, "last words");
  EXPECT_EQ(result.exitCode, 3);
}

TEST(RunAndCapture, KeepsTextAfterAZeroByte)
{
  RunAndCapture(ChildCommand({"nul"}));
  // The length of 12 keeps the embedded zero byte; building from a C string would stop at
  // "before".
  EXPECT_EQ(CapturedOutput, QString::fromUtf8("before\0after", 12));
}

TEST(RunAndCapture, MissingProgramReturnsPromptlyAndClearsThePreviousText)
{
  CapturedOutput = "left over from the previous run";
  bool finishedHookSawFailure = false;
  RunHooks hooks;
  // The started hook must not fire for a program that cannot start, while the finished hook still
  // runs and sees started false.
  hooks.started = [](QProcess&) { FAIL() << "a missing program cannot start"; };
  hooks.finished = [&](const RunResult& result) { finishedHookSawFailure = !result.started; };
  QElapsedTimer clock;
  clock.start();
  const RunResult result = RunAndCapture(R"("/nonexistent/folder/ffmpeg" -i "x.flv")", hooks);
  // Under two seconds, so a start failure is reported at once and not after a wait.
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_FALSE(result.started);
  EXPECT_TRUE(finishedHookSawFailure);
  EXPECT_EQ(CapturedOutput, "");
}

TEST(RunAndCapture, EmptyCommandLineStartsNothing)
{
  CapturedOutput = "old";
  // A command line of spaces alone names no program, so nothing starts, yet the old text is still
  // cleared.
  EXPECT_FALSE(RunAndCapture("   ").started);
  EXPECT_EQ(CapturedOutput, "");
}

TEST(RunAndCapture, WaitsWithoutSpendingTheProcessor)
{
  const double before = ProcessCpuSeconds();
  QElapsedTimer clock;
  clock.start();
  const RunResult result = RunAndCapture(R"("/bin/sleep" "1")");
  EXPECT_TRUE(result.started);
  // The one-second sleep must be waited out in full (900 ms allows for timer slack) while this
  // process spends under 0.1 s of processor time, so the wait sleeps rather than polls.
  EXPECT_GE(clock.elapsed(), 900);
  EXPECT_LT(ProcessCpuSeconds() - before, 0.1);
}

TEST(RunAndCapture, ABackgroundChildRunsTenStepsNicer)
{
  // With no arguments, the shell's nice prints the current niceness; it is sent to standard error
  // so it lands in CapturedOutput.
  const QString command = R"("/bin/sh" "-c" "nice >&2")";
  ASSERT_TRUE(RunAndCapture(command).started);
  const int own = CapturedOutput.trimmed().toInt();
  RunHooks hooks;
  hooks.background = true;
  ASSERT_TRUE(RunAndCapture(command, hooks).started);
  // Niceness stops at 19, so a parent already at 15 expects 19, not 25.
  EXPECT_EQ(CapturedOutput.trimmed().toInt(), std::min(own + 10, 19)) << qPrintable(CapturedOutput);
}

TEST(RunAndCapture, HooksSeeTheStartTheOutputAndTheEnd)
{
  int startedCalls = 0;
  QString pieces;
  RunResult seen;
  RunHooks hooks;
  hooks.started = [&](QProcess& process) {
    ++startedCalls;
    EXPECT_EQ(process.state(), QProcess::Running);
  };
  hooks.output = [&](const QString& piece) { pieces += piece; };
  hooks.finished = [&](const RunResult& result) { seen = result; };
  RunAndCapture(ChildCommand({"burst", "40000"}), hooks);
  EXPECT_EQ(startedCalls, 1);
  // The pieces the output hook received, joined together, must equal the final captured text.
  EXPECT_EQ(pieces, CapturedOutput);
  EXPECT_TRUE(seen.started);
  EXPECT_EQ(seen.exitCode, 0);
}

TEST(RunAndCapture, ARunStartedDuringAnotherClearsTheTextAndTheOuterOneGoesOn)
{
  // The outer run's program holds its last words back until the inner run is over.
  QTemporaryDir folder;
  // Opening this pipe for writing blocks until the outer child opens it for reading, and doing so
  // is what lets that child finish.
  const QString go = folder.path() + "/go";
  ASSERT_EQ(mkfifo(QFile::encodeName(go).constData(), 0600), 0);
  RunResult inner;
  QString afterInner;
  RunHooks outerHooks;
  outerHooks.started = [&](QProcess&) {
    // As when the user opens a second file while the first probe still runs.
    QTimer::singleShot(0, [&] {
      inner = RunAndCapture(ChildCommand({"lastwords"}));
      afterInner = CapturedOutput;
      QFile release(go);
      release.open(QIODevice::WriteOnly);
    });
  };
  const RunResult outer = RunAndCapture(ChildCommand({"burst", "1000", go}), outerHooks);
  EXPECT_TRUE(outer.started);
  EXPECT_EQ(outer.exitCode, 0);
  EXPECT_EQ(inner.exitCode, 3);
  // The inner run cleared the text and captured its own words; only the first ten characters are
  // compared because outer output may follow them.
  EXPECT_EQ(afterInner.left(10), "last words");
  // Outer output that arrives after the inner run is added to the text the inner run left, so the
  // final text starts with the inner words and ends with the outer tail.
  EXPECT_TRUE(CapturedOutput.startsWith("last words"));
  EXPECT_TRUE(CapturedOutput.endsWith("|tail"));
}

TEST(RunAndCapture, StoppingTheChildFromTheStartedHookEndsTheRun)
{
  RunHooks hooks;
  // The kill is queued with the process as its context, so it runs once the event loop turns and
  // is dropped if the process object is gone by then.
  hooks.started = [](QProcess& process) { QTimer::singleShot(0, &process, [&process] { process.kill(); }); };
  QElapsedTimer clock;
  clock.start();
  const RunResult result = RunAndCapture(R"("/bin/sleep" "30")", hooks);
  // Far less than the 30-second sleep: the run ends when the killed child does, and it reports a
  // crash.
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_TRUE(result.started);
  EXPECT_TRUE(result.crashed);
}

TEST(RunAndCapture, TheChildEndsWithTheProgramThatRunsIt)
{
  // FFmpeg blocks for ever opening a named pipe that nobody writes to.
  QTemporaryDir folder;
  const QString fifo = folder.path() + "/endless.flv";
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // The real Bin ffmpeg is run on the pipe through a separate helper program, so the helper can be
  // killed instead of this test.
  const QString command = QStringList{QuoteArgument(ToolPathInBin("ffmpeg")), "-y", "-i", QuoteArgument(fifo),
                                      QuoteArgument(folder.path() + "/out.mp3")}
                              .join(' ');
  QProcess runner;
  runner.start(TestHelperPath("run_and_capture"), {command});
  QEventLoop loop;
  QObject::connect(&runner, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
  QByteArray said;
  ASSERT_TRUE(RunLoopUntil(loop, [&] {
    said += runner.readAllStandardOutput();
    return said.contains('\n');
  }));
  // The helper's first line is "started <pid>"; the number follows the eight characters of
  // "started ".
  ASSERT_TRUE(said.startsWith("started "));
  const pid_t ffmpeg = static_cast<pid_t>(said.mid(8).trimmed().toLongLong());
  ASSERT_GT(ffmpeg, 0);
  // A pidfd becomes readable when that process exits, and it keeps referring to this process even
  // if its number is later reused.
  const int ffmpegHandle = static_cast<int>(::syscall(SYS_pidfd_open, ffmpeg, 0));
  ASSERT_GE(ffmpegHandle, 0);

  ::kill(static_cast<pid_t>(runner.processId()), SIGKILL);
  ASSERT_TRUE(runner.waitForFinished(10000));
  // Waits on the pidfd becoming readable instead of polling /proc.
  QSocketNotifier ended(ffmpegHandle, QSocketNotifier::Read);
  bool gone = false;
  QObject::connect(&ended, &QSocketNotifier::activated, &loop, [&] {
    gone = true;
    loop.quit();
  });
  // If FFmpeg outlived the helper, the kill that follows ends it, so a failing run leaves nothing
  // behind.
  EXPECT_TRUE(RunLoopUntil(loop, [&] { return gone; }, 10000)) << "FFmpeg outlived the program that ran it";
  ::kill(ffmpeg, SIGKILL);
  ::close(ffmpegHandle);
}

}  // namespace
