/*
 * Runs one external program without blocking, through a QProcess, and gathers its result. start()
 * splits the command line, arms a hook in the child that ties the child's life to this process,
 * and launches it. takeOutput collects both channels, decoding standard error and passing each
 * piece on. A normal end and a failed start both reach finish(), whose flag lets finished go out
 * only once.
 */
#include "shared/ProcessRun.h"

#include "shared/CommandLine.h"

#include <QTimer>

#include <csignal>
#include <unistd.h>

#include <sys/prctl.h>

ProcessRun::ProcessRun(QObject* parent) : QObject(parent)
{
  process_.setStandardInputFile(QProcess::nullDevice());
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  connect(&process_, &QProcess::readyReadStandardOutput, this, &ProcessRun::takeOutput);
  connect(&process_, &QProcess::readyReadStandardError, this, &ProcessRun::takeOutput);
  connect(&process_, &QProcess::started, this, [this] {
    result_.started = true;
    emit started(process_.processId());
  });
  connect(&process_, &QProcess::finished, this, [this] {
    takeOutput();
    result_.crashed = process_.exitStatus() == QProcess::CrashExit;
    // A crash, including the kill from stop(), reports exit code -1.
    result_.exitCode = result_.crashed ? -1 : process_.exitCode();
    finish();
  });
  connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) {
      finish();
    }
  });
}

ProcessRun::~ProcessRun()
{
  disconnect(&process_, nullptr, this, nullptr);
  // Cutting the signals first keeps the kill below from running the handlers during destruction.
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

void ProcessRun::start(const QString& commandLine)
{
  QStringList items = SplitCommandLine(commandLine);
  const QString program = items.isEmpty() ? QString() : items.takeFirst();
  running_ = true;
  if (program.isEmpty()) {
    // Reported from the event loop, as a program that cannot start is.
    QTimer::singleShot(0, this, &ProcessRun::finish);
    return;
  }
  const pid_t parent = ::getpid();
  process_.setChildProcessModifier([parent] {
    // Runs in the child: it asks for SIGKILL when its parent dies, and quits with 127 if that
    // fails or the parent is already gone (the parent id then differs).
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) {
      ::_exit(127);
    }
  });
  process_.setProgram(program);
  process_.setArguments(items);
  process_.start();
}

void ProcessRun::stop()
{
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
  }
}

void ProcessRun::takeOutput()
{
  standardOutput_ += process_.readAllStandardOutput();
  const QByteArray bytes = process_.readAllStandardError();
  if (!bytes.isEmpty()) {
    const QString text = decoder_(bytes);
    standardError_ += text;
    emit errorOutput(text);
  }
}

void ProcessRun::finish()
{
  if (finished_) {
    return;
  }
  finished_ = true;
  running_ = false;
  emit finished(result_);
}
