// The settings dialog of the real player under a window manager, where closing a dialog and coming back
// from another program activate the dialog again.
#include "tests/support/DesktopSession.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

class SettingsOnDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(session.start()) << session.error().toStdString();
    session.startPlayer();
    const QString window = session.waitForWindow("^Kavo FLV Player$");
    ASSERT_FALSE(window.isEmpty());
    session.click(window, {218 + 12, 240 + 15});
    settings = session.waitForWindow("^Settings$");
    ASSERT_FALSE(settings.isEmpty());
    ASSERT_TRUE(activeWindowIs(settings));
  }

  bool activeWindowIs(const QString& window)
  {
    return DesktopSession::LookUntil([&] { return session.activeWindow() == window; });
  }
  QString stored(const QString& name)
  {
    return QSettings(session.settingsFile(), QSettings::IniFormat).value("Software\\\\Kavo FLV Player/" + name).toString();
  }
  // Clicks Save and waits until the dialog has closed: the values are written by then.
  bool save()
  {
    session.click(settings, {220 + 37, 79 + 12});
    return session.waitUntilGone("^Settings$");
  }
  void clickOpenFolderCheckBox() { session.click(settings, {8 + 8, 143 + 14}); }

  DesktopSession session;
  QString settings;
};

TEST_F(SettingsOnDesktopTest, TheFolderChosenWithBrowseIsSaved)
{
  const QString chosen = session.home() + "/Music for me";
  ASSERT_TRUE(QDir().mkpath(chosen));
  session.click(settings, {8 + 231 + 23, 8 + 22 + 12});
  const QString folderDialog = session.waitForWindow("^Select Directory$");
  ASSERT_FALSE(folderDialog.isEmpty());
  session.xdo({"type", "--window", folderDialog, "--delay", "5", chosen});
  session.keyClosing(folderDialog, "Return");
  // The desktop may hand the activation back before the dialog is unmapped; a click meanwhile hits the dialog.
  ASSERT_TRUE(session.waitUntilGone("^Select Directory$"));
  ASSERT_TRUE(activeWindowIs(settings));

  ASSERT_TRUE(save());
  EXPECT_EQ(stored("Default Output Directory"), chosen);
}

TEST_F(SettingsOnDesktopTest, ChoicesSurviveAVisitToAnotherProgram)
{
  QProcess other;
  other.setProcessEnvironment(session.environment());
  other.start("xlogo", {"-geometry", "200x200+0+0"});
  const QString otherWindow = session.waitForWindow("^xlogo$");
  ASSERT_FALSE(otherWindow.isEmpty());

  clickOpenFolderCheckBox();
  session.xdo({"windowactivate", "--sync", otherWindow});
  ASSERT_TRUE(activeWindowIs(otherWindow));
  DesktopSession::StayAway();
  session.xdo({"windowactivate", "--sync", settings});
  ASSERT_TRUE(activeWindowIs(settings));

  ASSERT_TRUE(save());
  EXPECT_EQ(stored("Open MP3 Folder"), "false");
  other.kill();
  other.waitForFinished();
}

TEST_F(SettingsOnDesktopTest, ComingBackFromTheAboutBoxShowsTheSavedValuesAgain)
{
  clickOpenFolderCheckBox();
  session.click(settings, {220 + 37, 141 + 12});
  const QString about = session.waitForWindow("^Kavo FLV Player 1.0$");
  ASSERT_FALSE(about.isEmpty());
  session.keyClosing(about, "Escape");
  ASSERT_TRUE(session.waitUntilGone("^Kavo FLV Player 1.0$"));
  ASSERT_TRUE(activeWindowIs(settings));

  // The check box was put back to the saved value, so Save keeps it.
  ASSERT_TRUE(save());
  EXPECT_EQ(stored("Open MP3 Folder"), "true");
}

}  // namespace
