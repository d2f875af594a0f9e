// The command lines of both programs on a desktop: Qt's own options reach Qt, a file whose name starts with
// "-" opens when it follows "--", and an unknown option ends the program with one line and no window.
#include "tests/support/DesktopSession.h"
#include "tests/support/Media.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The built converter inside the program tree's Bin folder, started directly by path.
const QString kConverter = QStringLiteral(KAVO_BUILD_PROGRAM_ROOT "/Kavo FLV Player/Bin/kavomp3converter");

class CommandLineOnDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session.start()) << session.error().toStdString(); }

  // The visible windows whose class instance (X11's WM_CLASS, which Qt's "-name" sets) is `name`.
  QString WindowsOfClassName(const QString& name, bool wait)
  {
    // Asks for visible windows by class instance. With `wait`, "--sync" makes the search block
    // until one exists. Without it, an empty answer means no such window right now. Callers take
    // the first line of the newline-separated ids.
    QStringList arguments{"search"};
    if (wait) {
      arguments << "--sync";
    }
    arguments << "--onlyvisible" << "--classname" << name;
    return session.xdo(arguments).trimmed();
  }

  struct Run {
    int status = -1;
    QString standardOutput;
    QString standardError;
  };

  // Runs a program in the session's environment and home folder and waits up to 20 s. `status`
  // stays -1 on a timeout or an abnormal exit. Both outputs are read in either case.
  Run RunToEnd(const QString& program, const QStringList& arguments)
  {
    QProcess process;
    process.setProcessEnvironment(session.environment());
    process.setWorkingDirectory(session.home());
    process.start(program, arguments);
    Run run;
    if (process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit) {
      run.status = process.exitCode();
    }
    run.standardOutput = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
  }

  DesktopSession session;
};

// "-name" and "-style" are Qt options. A window found under the given class name shows that
// "-name" reached Qt. After "--", the name starting with "-" is treated as a file, and the title
// becomes the file name without its extension.
TEST_F(CommandLineOnDesktopTest, QtsOptionReachesQtAndAFileAfterDoubleDashOpens)
{
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, session.home() + "/-clip & co.flv", 5));
  QProcess& player = session.player();
  player.setWorkingDirectory(session.home());
  session.startPlayer({"-name", "kavo-given-name", "-style", "fusion", "--", "-clip & co.flv"});
  const QString window = WindowsOfClassName("kavo-given-name", true).section('\n', 0, 0);
  ASSERT_FALSE(window.isEmpty()) << player.readAllStandardError().toStdString();
  QString title;
  EXPECT_TRUE(DesktopSession::LookUntil([&] {
    title = session.xdo({"getwindowname", window}).trimmed();
    return title == "-clip & co";
  })) << title.toStdString();
}

// The converter takes "-reverse" and "-name" for Qt, then the video, the folder, the quality and
// "false" after "--". Its title keeps the extension.
TEST_F(CommandLineOnDesktopTest, TheConverterTakesItsFourArgumentsAfterQtsOptionsAndDoubleDash)
{
  const QString video = session.home() + "/-talk.mp4";
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, video, 2));
  QProcess converter;
  converter.setProcessEnvironment(session.environment());
  converter.setWorkingDirectory(session.home());
  converter.start(kConverter, {"-reverse", "-name", "kavo-converter-name", "--", "-talk.mp4", session.home(), "192k",
                               "false"});
  const QString window = WindowsOfClassName("kavo-converter-name", true).section('\n', 0, 0);
  ASSERT_FALSE(window.isEmpty()) << converter.readAllStandardError().toStdString();
  QString title;
  EXPECT_TRUE(DesktopSession::LookUntil([&] {
    title = session.xdo({"getwindowname", window}).trimmed();
    return title == "-talk.mp4";
  })) << title.toStdString();
  // The converter waits in its window for START, so the test ends it itself.
  converter.kill();
  converter.waitForFinished(5000);
}

// Covers a "-" file without "--" and an unknown long option for the player, and a "-" file for the
// converter. Each must exit with status 2, print nothing on standard output and print exactly one
// line on standard error that names the program and the refused option.
TEST_F(CommandLineOnDesktopTest, AnUnknownOptionEndsEitherProgramWithOneLineAndNoWindow)
{
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, session.home() + "/-clip.flv", 2));
  struct Case {
    QString program;
    QString name;
    QStringList arguments;
    QString option;
  };
  const QList<Case> cases{
      {BuiltPlayerPath(), "kavoflvplayer", {"-name", "kavo-refused", "-clip.flv"}, "-clip.flv"},
      {BuiltPlayerPath(), "kavoflvplayer", {"-name", "kavo-refused", "--fullscreen", "clip.flv"}, "--fullscreen"},
      {kConverter, "kavomp3converter", {"-name", "kavo-refused", "-clip.flv", "/tmp", "128k", "false"}, "-clip.flv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const Run run = RunToEnd(c.program, c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(run.standardError, QString("%1: unknown option \"%2\"; to name a file that starts with \"-\", write "
                                         "\"--\" before it; see \"%1 --help\"\n")
                                     .arg(c.name, c.option));
    // Searched without waiting, after the process has ended, so an empty result means no window
    // was ever left showing.
    EXPECT_EQ(WindowsOfClassName("kavo-refused", false), "");
  }
}

}  // namespace
