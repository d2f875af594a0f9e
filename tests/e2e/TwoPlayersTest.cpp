// Two real players on one desktop and one settings file: what one user changes in one player stays,
// whatever the other player saves or stores afterwards.
#include "tests/support/DesktopSession.h"
#include "tests/support/Media.h"
#include "tests/support/QtPrinters.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

const QString kSettingsSection = QStringLiteral("Software\\\\Kavo FLV Player/");

class TwoPlayersTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session.start()) << session.error().toStdString(); }
  void TearDown() override
  {
    second.kill();
    second.waitForFinished();
  }

  QString stored(const QString& name)
  {
    return QSettings(session.settingsFile(), QSettings::IniFormat).value(kSettingsSection + name).toString();
  }
  bool storedBecomes(const QString& name, const QString& value)
  {
    return DesktopSession::LookUntil([&] { return stored(name) == value; });
  }
  void activate(const QString& window) { session.xdo({"windowactivate", "--sync", window}); }
  // Opens the settings dialog of the player in `window`, optionally flips "Open MP3 Folder", and saves.
  void saveSettings(const QString& window, bool flipOpenFolder)
  {
    activate(window);
    session.click(window, {218 + 12, session.geometry(window).height() - 49 + 15});
    const QString dialog = session.waitForWindow("^Settings$");
    ASSERT_FALSE(dialog.isEmpty());
    if (flipOpenFolder) {
      session.click(dialog, {8 + 8, 143 + 14});
    }
    session.click(dialog, {220 + 37, 79 + 12});
    ASSERT_TRUE(session.waitUntilGone("^Settings$"));
  }

  DesktopSession session;
  QProcess second;
};

TEST_F(TwoPlayersTest, WhatOnePlayerSavesStaysWhenTheOtherSavesItsOwn)
{
  for (const char* name : {"first", "second"}) {
    ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, session.home() + "/" + name + ".mp4", 20));
  }
  session.startPlayer({session.home() + "/first.mp4"});
  const QString first = session.waitForWindow("^first$");
  ASSERT_FALSE(first.isEmpty());
  second.setProcessEnvironment(session.environment());
  second.setWorkingDirectory(session.home());
  second.start(BuiltPlayerPath(), {session.home() + "/second.mp4"});
  const QString other = session.waitForWindow("^second$");
  ASSERT_FALSE(other.isEmpty());
  // Both have read the settings by now: their windows are fitted to the videos.
  for (const QString& window : {first, other}) {
    ASSERT_TRUE(DesktopSession::LookUntil([&] { return session.geometry(window).height() > 289; }));
  }
  ASSERT_EQ(stored("Open MP3 Folder"), "true");

  // Sound: the first mutes, the second then lowers its volume.
  activate(first);
  session.key("m");
  ASSERT_TRUE(storedBecomes("Mute", "true"));
  activate(other);
  session.key("9");
  ASSERT_TRUE(storedBecomes("Volume", "91"));
  EXPECT_EQ(stored("Mute"), "true");

  // Settings: the first turns "Open MP3 Folder" off, the second saves without changing anything.
  saveSettings(first, true);
  ASSERT_EQ(stored("Open MP3 Folder"), "false");
  saveSettings(other, false);
  EXPECT_EQ(stored("Open MP3 Folder"), "false");
  EXPECT_EQ(stored("MP3 Quality"), "192k");
  EXPECT_EQ(stored("Mute"), "true");
  EXPECT_EQ(stored("Volume"), "91");
}

}  // namespace
