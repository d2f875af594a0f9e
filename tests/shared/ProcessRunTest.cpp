// Runs that do not block: several side by side, each with its own output and result.
#include "shared/ProcessRun.h"
#include "shared/Quoting.h"
#include "tests/support/EventWait.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

namespace {

// Builds a command line for the test helper, quoting its path and each argument with
// QuoteArgument, so text with spaces or quotes, such as the JSON below, stays one argument.
QString ChildCommand(const QStringList& arguments)
{
  QStringList items{QuoteArgument(TestHelperPath("test_child"))};
  for (const QString& argument : arguments) {
    items << QuoteArgument(argument);
  }
  return items.join(' ');
}

// Spins a local event loop until every run reports isFinished; each run's finished signal quits
// the loop so the check is made again, and RunLoopUntil's result is returned.
bool WaitUntilFinished(QList<ProcessRun*> runs)
{
  QEventLoop loop;
  for (ProcessRun* run : runs) {
    QObject::connect(run, &ProcessRun::finished, &loop, &QEventLoop::quit);
  }
  return RunLoopUntil(loop, [&] {
    return std::all_of(runs.cbegin(), runs.cend(), [](const ProcessRun* run) { return run->isFinished(); });
  });
}

TEST(ProcessRun, RunsSideBySideEachKeepingItsOwnOutputAndResult)
{
  ProcessRun burst;
  ProcessRun words;
  ProcessRun printer;
  QString pieces;
  QObject::connect(&burst, &ProcessRun::errorOutput, [&](const QString& piece) { pieces += piece; });
  // All three runs start before any waiting, so they overlap; burst's 100000 bytes must be drained
  // while the others run too.
  burst.start(ChildCommand({"burst", "100000"}));
  words.start(ChildCommand({"lastwords"}));
  printer.start(ChildCommand({"stdout", "{\"streams\": []}"}));
  EXPECT_TRUE(burst.running());
  ASSERT_TRUE(WaitUntilFinished({&burst, &words, &printer}));
  // 100000 counted characters plus the five of "|tail".
  EXPECT_EQ(burst.standardError().size(), 100000 + 5);
  EXPECT_TRUE(burst.standardError().endsWith("|tail"));
  // The pieces sent through errorOutput, joined together, must equal the stored whole text, with
  // nothing lost or repeated.
  EXPECT_EQ(pieces, burst.standardError());
  EXPECT_EQ(burst.result().exitCode, 0);
  EXPECT_EQ(words.standardError(), "last words");
  EXPECT_EQ(words.result().exitCode, 3);
  EXPECT_EQ(printer.standardOutput(), "{\"streams\": []}");
  EXPECT_TRUE(printer.standardError().isEmpty());
  EXPECT_FALSE(printer.running());
}

TEST(ProcessRun, AProgramThatCannotStartOrNoProgramFinishesUnstarted)
{
  // One command names a program that does not exist and the other is empty; both must still
  // finish, with started false.
  for (const QString& commandLine : {QStringLiteral("\"/nowhere/ffprobe\" -i x"), QString()}) {
    SCOPED_TRACE(commandLine.toStdString());
    ProcessRun run;
    run.start(commandLine);
    ASSERT_TRUE(WaitUntilFinished({&run}));
    EXPECT_FALSE(run.result().started);
  }
}

TEST(ProcessRun, StoppingOrDroppingARunEndsItsProgram)
{
  // Reads from a named pipe nobody writes to: a program that would not end by itself.
  ScopedTestHome home;
  const QString fifo = home.path() + "/never";
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString command = QStringLiteral("\"cat\" \"%1\"").arg(fifo);
  ProcessRun stopped;
  qint64 stoppedPid = 0;
  // stop is called from inside the started handler, the earliest moment at which the program
  // exists.
  QObject::connect(&stopped, &ProcessRun::started, [&](qint64 pid) {
    stoppedPid = pid;
    stopped.stop();
  });
  stopped.start(command);
  ASSERT_TRUE(WaitUntilFinished({&stopped}));
  EXPECT_TRUE(stopped.result().started);
  EXPECT_TRUE(stopped.result().crashed);
  // A process that has ended but not been reaped still has a /proc entry, so its absence shows the
  // program is gone and collected.
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(stoppedPid)));

  auto dropped = std::make_unique<ProcessRun>();
  qint64 droppedPid = 0;
  QEventLoop loop;
  QObject::connect(dropped.get(), &ProcessRun::started, &loop, [&](qint64 pid) {
    droppedPid = pid;
    loop.quit();
  });
  dropped->start(command);
  ASSERT_TRUE(RunLoopUntil(loop, [&] { return droppedPid > 0; }));
  // Destroying the ProcessRun while its program still runs must end that program before the
  // destructor returns, because the check follows at once.
  dropped.reset();
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(droppedPid)));
}

}  // namespace
