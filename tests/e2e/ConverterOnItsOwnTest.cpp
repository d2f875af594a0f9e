// The converter as a user meets it outside the player: copied away from its Bin folder it still converts
// with the FFmpeg of the PATH and says so; its window carries the program icon that its menu entry names.
#include "tests/support/DesktopSession.h"
#include "tests/support/Media.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

const QString kBuiltConverter = QStringLiteral(KAVO_BUILD_PROGRAM_ROOT "/Kavo FLV Player/Bin/kavomp3converter");

class ConverterOnItsOwnTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session.start()) << session.error().toStdString(); }
  void TearDown() override
  {
    converter.kill();
    converter.waitForFinished(5000);
  }

  QString startConverter(const QString& program, const QStringList& arguments, const QString& caption)
  {
    converter.setProcessEnvironment(session.environment());
    converter.setWorkingDirectory(session.home());
    converter.start(program, arguments);
    return session.waitForWindow("^" + QRegularExpression::escape(caption) + "$");
  }

  DesktopSession session;
  QProcess converter;
};

TEST_F(ConverterOnItsOwnTest, CopiedAwayItConvertsWithTheFFmpegOfThePathAndSaysSo)
{
  const QString folder = session.home() + "/tools";
  QDir().mkpath(folder);
  ASSERT_TRUE(QFile::copy(kBuiltConverter, folder + "/kavomp3converter"));
  const QString video = session.home() + "/talk.mp4";
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, video, 2));
  const QString ffmpegOnPath = QStandardPaths::findExecutable("ffmpeg");
  ASSERT_FALSE(ffmpegOnPath.isEmpty());

  const QString window =
      startConverter(folder + "/kavomp3converter", {video, session.home(), "128k", "false"}, "talk.mp4");
  ASSERT_FALSE(window.isEmpty());
  QString said;
  EXPECT_TRUE(DesktopSession::LookUntil([&] {
    said += QString::fromLocal8Bit(converter.readAllStandardError());
    return said.contains("Bin/ffmpeg is missing (looked for " + folder + "/Bin/ffmpeg): using " + ffmpegOnPath +
                         " from the PATH");
  })) << said.toStdString();

  session.click(window, {191 + 45, 95 + 16});  // START
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return QFileInfo(session.home() + "/talk.mp3").size() > 0; }));
  EXPECT_EQ(session.waitForWindow("^Done!$"), window);
}

TEST_F(ConverterOnItsOwnTest, ItsWindowCarriesTheProgramIcon)
{
  const QString window = startConverter(kBuiltConverter, {session.home() + "/clip.flv", session.home(), "128k",
                                                          "false"}, "clip.flv");
  ASSERT_FALSE(window.isEmpty());
  QProcess xprop;
  xprop.setProcessEnvironment(session.environment());
  // The width and height of the first picture of the icon property (the program icon is 256 x 256).
  xprop.start("xprop", {"-id", window, "-notype", "-f", "_NET_WM_ICON", "32c", "=$0,$1\\n", "_NET_WM_ICON"});
  ASSERT_TRUE(xprop.waitForFinished(15000));
  const QString icon = QString::fromLocal8Bit(xprop.readAllStandardOutput());
  EXPECT_EQ(icon.trimmed(), "_NET_WM_ICON=256,256");
}

}  // namespace
