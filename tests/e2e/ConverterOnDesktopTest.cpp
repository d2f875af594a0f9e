// The converter as people use it on a desktop: started on its own, driven by the keyboard, its result
// message, and one window per video.
#include "tests/support/DesktopSession.h"
#include "tests/support/Media.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

const QString kConverter = QStringLiteral(KAVO_BUILD_PROGRAM_ROOT "/Kavo FLV Player/Bin/kavomp3converter");

class ConverterOnDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(session.start()) << session.error().toStdString();
    media = session.home() + "/Videos";
    music = session.home() + "/Music & more";
    QDir().mkpath(media);
  }

  void StartConverter(QProcess& converter, const QStringList& arguments)
  {
    converter.setProcessEnvironment(session.environment());
    converter.setWorkingDirectory(session.home());
    converter.start(kConverter, arguments);
  }

  // Keeps a picture where KAVO_TEST_PICTURES names a folder, for a person to look at.
  void Keep(const QImage& picture, const QString& name)
  {
    const QString folder = qEnvironmentVariable("KAVO_TEST_PICTURES");
    picture.save((folder.isEmpty() ? session.home() : folder) + "/" + name);
  }

  // The player's saved choices, written where the player keeps them.
  void SavePlayerChoices(const QString& folder, const QString& quality, const QString& showAfterwards)
  {
    QSettings store(session.settingsFile(), QSettings::IniFormat);
    store.setValue("Software\\\\Kavo FLV Player/Default Output Directory", folder);
    store.setValue("Software\\\\Kavo FLV Player/MP3 Quality", quality);
    store.setValue("Software\\\\Kavo FLV Player/Open MP3 Folder", showAfterwards);
    store.setValue("Software\\\\Kavo FLV Player/Last Open Directory", media);
    store.sync();
    ASSERT_EQ(store.status(), QSettings::NoError);
  }

  DesktopSession session;
  QString media;
  QString music;
};

TEST_F(ConverterOnDesktopTest, StartedOnItsOwnItAsksForAVideoUsesThePlayersChoicesAndRunsOnReturn)
{
  const QString video = media + "/my clip.flv";
  ASSERT_TRUE(MakeVideoWithSound(video, 4, 4, {"-c:v", "flv1", "-c:a", "libmp3lame", "-b:a", "64k", "-ar", "22050"}));
  SavePlayerChoices(music, "128k", "false");
  QProcess converter;
  StartConverter(converter, {});

  const QString dialog = session.waitForWindow("^Open$");
  ASSERT_FALSE(dialog.isEmpty());
  // The dialog opens in the folder the player last opened a file from, with the player's file types.
  session.xdo({"type", "--delay", "20", "my clip.flv"});
  session.key("Return");

  const QString window = session.waitForWindow("^my clip\\.flv$");
  ASSERT_FALSE(window.isEmpty());
  // START has the focus: Return starts the run.
  ASSERT_TRUE(DesktopSession::LookUntil([&] { return session.activeWindow() == window; }));
  session.key("Return");

  const QString result = session.waitForWindow("^Kavo MP3 Converter$");
  ASSERT_FALSE(result.isEmpty());
  ASSERT_TRUE(DesktopSession::LookUntil([&] { return !session.screenshot(result).isNull(); }));
  Keep(session.screenshot(result), "result-box.png");
  const MediaFacts facts = ProbeMedia(music + "/my clip.mp3");
  EXPECT_EQ(facts.audioCodec, "mp3");
  EXPECT_EQ(facts.bitRate, 64000);
  EXPECT_EQ(SoundPacketsMd5(music + "/my clip.mp3"), SoundPacketsMd5(video));
  session.key("Return");
  ASSERT_TRUE(converter.waitForFinished(15000));
  EXPECT_EQ(converter.exitCode(), 0);
}

TEST_F(ConverterOnDesktopTest, TheQualityListOffersAnMp3TrackAsItIsFirst)
{
  const QString video = media + "/clip.flv";
  ASSERT_TRUE(MakeVideoWithSound(video, 2, 2, {"-c:v", "flv1", "-c:a", "libmp3lame", "-b:a", "64k", "-ar", "22050"}));
  QProcess converter;
  StartConverter(converter, {video, music, "128k", "false"});
  const QString window = session.waitForWindow("^clip\\.flv$");
  ASSERT_FALSE(window.isEmpty());
  const QImage before = session.screenshot(window);
  Keep(before, "converter-window.png");
  // The list, opened with the mouse as people do, is a window of its own over the converter's.
  session.click(window, {8 + 13 + 60, 65 + 22 + 10});
  ASSERT_TRUE(DesktopSession::LookUntil([&] { return session.screenshot(window) != before; }));
  Keep(session.screenshot("root"), "quality-list.png");
  session.key("Escape");
  converter.kill();
  converter.waitForFinished(5000);
}

TEST_F(ConverterOnDesktopTest, WithoutAVideoChosenItEndsWithoutAWindow)
{
  SavePlayerChoices(music, "192k", "false");
  QProcess converter;
  StartConverter(converter, {});
  ASSERT_FALSE(session.waitForWindow("^Open$").isEmpty());
  session.key("Escape");
  ASSERT_TRUE(converter.waitForFinished(15000));
  EXPECT_EQ(converter.exitCode(), 4);
  EXPECT_FALSE(QFileInfo::exists(music));
}

TEST_F(ConverterOnDesktopTest, ConvertingTheSameVideoAgainBringsItsOpenWindowToTheFront)
{
  const QString video = media + "/clip.flv";
  const QString other = media + "/other.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, video, 2));
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, other, 2));
  QProcess first;
  StartConverter(first, {video, music, "192k", "false"});
  const QString window = session.waitForWindow("^clip\\.flv$");
  ASSERT_FALSE(window.isEmpty());
  // Another converter opens at the same place and covers it.
  QProcess covering;
  StartConverter(covering, {other, music, "192k", "false"});
  const QString cover = session.waitForWindow("^other\\.flv$");
  ASSERT_FALSE(cover.isEmpty());
  ASSERT_TRUE(DesktopSession::LookUntil([&] { return session.activeWindow() == cover; }));

  // As the player starts it on a second Convert to MP3, the same arguments, the path written differently.
  QProcess again;
  StartConverter(again, {media + "/../Videos/clip.flv", music, "192k", "false"});
  ASSERT_TRUE(again.waitForFinished(15000));
  EXPECT_EQ(again.exitCode(), 7);
  EXPECT_TRUE(DesktopSession::LookUntil([&] { return session.activeWindow() == window; }))
      << session.activeWindow().toStdString();
  EXPECT_EQ(session.xdo({"search", "--onlyvisible", "--name", "^clip\\.flv$"}).split('\n', Qt::SkipEmptyParts).size(), 1);
  EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(first.processId())));
  first.kill();
  covering.kill();
  first.waitForFinished(5000);
  covering.waitForFinished(5000);
}

// Convert to MP3 again after the folder or quality was changed in the player's settings: the new choices
// are a conversion of their own, in a window of its own, not dropped in favour of the open one's.
TEST_F(ConverterOnDesktopTest, ConvertingTheSameVideoWithOtherChoicesOpensAWindowOfItsOwn)
{
  const QString video = media + "/clip.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, video, 2));
  QProcess first;
  StartConverter(first, {video, music, "192k", "false"});
  const QString window = session.waitForWindow("^clip\\.flv$");
  ASSERT_FALSE(window.isEmpty());

  const struct {
    const char* name;
    QString folder;
    QString quality;
  } cases[] = {
      {"another folder", session.home() + "/Other Music", "192k"},
      {"another quality", music, "256k"},
  };
  int windows = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QProcess second;
    StartConverter(second, {video, c.folder, c.quality, "false"});
    ++windows;
    ASSERT_TRUE(DesktopSession::LookUntil([&] {
      return session.xdo({"search", "--onlyvisible", "--name", "^clip\\.flv$"}).split('\n', Qt::SkipEmptyParts).size() ==
             windows;
    }));
    EXPECT_EQ(second.state(), QProcess::Running);
    second.kill();
    second.waitForFinished(5000);
    --windows;
  }
  first.kill();
  first.waitForFinished(5000);
}

}  // namespace
