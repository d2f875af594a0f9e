// Windows whose caption is empty show an empty title bar, not the application's name: the player with a
// file named ".flv", the converter started with an empty video argument.
#include "tests/support/DesktopSession.h"
#include "tests/support/Media.h"
#include "tests/support/QtPrinters.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

class EmptyCaptionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session.start()) << session.error().toStdString(); }

  // The title the window manager shows, less characters that show nothing.
  QString VisibleTitle(const QString& window)
  {
    QString title = session.xdo({"getwindowname", window});
    title.remove(QChar(0x200B));
    return title.trimmed();
  }

  QString WindowOfClass(const QString& windowClass)
  {
    return session.xdo({"search", "--sync", "--onlyvisible", "--classname", windowClass}).section('\n', 0, 0);
  }

  DesktopSession session;
};

TEST_F(EmptyCaptionTest, AFileNamedDotFlvLeavesThePlayersTitleBarEmpty)
{
  const QString video = session.home() + "/.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, video, 5));
  session.startPlayer({video});
  const QString window = WindowOfClass("kavoflvplayer");
  ASSERT_FALSE(window.isEmpty());
  QString title;
  EXPECT_TRUE(DesktopSession::LookUntil([&] {
    title = VisibleTitle(window);
    return title.isEmpty();
  })) << title.toStdString();
}

TEST_F(EmptyCaptionTest, TheConverterWithAnEmptyVideoArgumentHasAnEmptyTitleBar)
{
  QProcess converter;
  converter.setProcessEnvironment(session.environment());
  converter.start(QStringLiteral(KAVO_BUILD_PROGRAM_ROOT "/Kavo FLV Player/Bin/kavomp3converter"), {""});
  const QString window = WindowOfClass("kavomp3converter");
  ASSERT_FALSE(window.isEmpty());
  EXPECT_EQ(VisibleTitle(window), "");
  converter.kill();
  converter.waitForFinished(5000);
}

}  // namespace
