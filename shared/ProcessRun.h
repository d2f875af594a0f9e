#pragma once

#include "shared/ToolRunner.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringDecoder>

// One run of a console program that does not block: start() returns at once, the run reports through
// signals and owns its process and everything the program wrote. Several runs can go on side by side.
// The program ends with this program (as RunAndCapture's children do); destroying a run that still goes
// on stops its program.
class ProcessRun : public QObject {
  Q_OBJECT
 public:
  explicit ProcessRun(QObject* parent = nullptr);
  ~ProcessRun() override;

  // Starts the program a command line names (quoted program, then its arguments, read by
  // SplitCommandLine). Standard input reads as empty; standard output and standard error are kept.
  // `finished` follows in every case, also when the program cannot start.
  void start(const QString& commandLine);
  // Stops the program; `finished` follows with a crashed result.
  void stop();

  bool running() const { return running_; }
  bool isFinished() const { return finished_; }
  const RunResult& result() const { return result_; }
  const QByteArray& standardOutput() const { return standardOutput_; }
  const QString& standardError() const { return standardError_; }

 signals:
  void started(qint64 processId);
  // Each decoded piece of standard error, as it comes.
  void errorOutput(const QString& piece);
  void finished(const RunResult& result);

 private:
  void takeOutput();
  void finish();

  QProcess process_;
  QStringDecoder decoder_{QStringDecoder::System};
  QByteArray standardOutput_;
  QString standardError_;
  RunResult result_;
  bool running_ = false;
  bool finished_ = false;
};
