/*
 * Checks the settings and about dialogs: their geometry, captions and focus order, and how the
 * settings dialog moves values between its widgets, the global setting strings and the settings
 * file. A fixture gives each test a fresh home, reset program state and an existing settings key,
 * and links the about dialog to the settings dialog. FormActivate copies the globals into the
 * widgets. The save handler writes the widgets to the file and, only when that succeeds, copies
 * them to the globals and accepts the dialog. Tests that open modal boxes answer them through
 * WhenModalOpens.
 */
#include "player/AboutForm.h"
#include "player/SettingsForm.h"

#include "tests/player/PlayerTestSupport.h"
#include "player/SettingsStore.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class SettingsDialogTest : public ::testing::Test {
 protected:
  // State is reset before the key is created, so values left by earlier tests don't leak in;
  // without the key, saves fail as the missing-key test shows.
  void SetUp() override
  {
    ResetProgramState();
    CreateSettingsKey(SettingsKeyPath);
    dialog.setAboutForm(&about);
  }
  // Declared first, so the test home exists before the dialog is built and outlives it.
  ScopedTestHome home;
  TSettingsForm dialog;
  // Declared after the dialog, so it is destroyed first and leaves the dialog's children; in the
  // other order the dialog would delete a member it holds as a child.
  TAboutForm about{&dialog};
};

TEST_F(SettingsDialogTest, LayoutCaptionsAndTabOrder)
{
  EXPECT_EQ(dialog.windowTitle(), "Settings");
  EXPECT_EQ(dialog.size(), QSize(307, 181));
  EXPECT_EQ(dialog.font().family(), "Tahoma");
  EXPECT_EQ(dialog.font().pixelSize(), 11);
  const struct {
    QWidget* widget;
    QRect geometry;
  } places[] = {
      {dialog.sGroupBox1, {8, 8, 289, 65}},        {dialog.OutputDirectorySettings, {16, 24, 209, 21}},
      {dialog.Browse, {231, 22, 46, 25}},          {dialog.sGroupBox2, {8, 72, 177, 65}},
      {dialog.MP3Quality_Settings, {16, 24, 129, 21}}, {dialog.SaveSettings, {220, 79, 75, 25}},
      {dialog.Cancel, {220, 110, 75, 25}},         {dialog.OpenMP3FolderCheckBox, {8, 143, 201, 29}},
      {dialog.About, {220, 141, 75, 25}},
  };
  // Each geometry is relative to the widget's parent, which is why the controls inside the group
  // boxes start at 16,24.
  for (const auto& p : places) {
    EXPECT_EQ(p.widget->geometry(), p.geometry) << p.widget->objectName().toStdString();
  }
  EXPECT_EQ(dialog.sGroupBox1->title(), "Default Output Folder");
  EXPECT_EQ(dialog.sGroupBox2->title(), "Default MP3 Quality");
  EXPECT_EQ(dialog.OpenMP3FolderCheckBox->text(), "Open Output Folder After Conversion");
  EXPECT_EQ(QFontInfo(dialog.OpenMP3FolderCheckBox->font()).family(), "Tahoma");
  // The check box caption must not need more width than the box has, so the text is never clipped.
  EXPECT_LE(dialog.OpenMP3FolderCheckBox->sizeHint().width(), dialog.OpenMP3FolderCheckBox->width());
  EXPECT_TRUE(dialog.OutputDirectorySettings->isReadOnly());
  // The field is disabled as well as read-only, so the user cannot type a folder into it.
  EXPECT_FALSE(dialog.OutputDirectorySettings->isEnabled());
  ASSERT_EQ(dialog.MP3Quality_Settings->count(), 3);
  EXPECT_EQ(dialog.MP3Quality_Settings->itemText(0), "GOOD         128 Kbps");
  EXPECT_EQ(dialog.MP3Quality_Settings->itemText(1), "EXCELLENT 192 Kbps");
  EXPECT_EQ(dialog.MP3Quality_Settings->itemText(2), "BEST           256 Kbps");
  // Nothing is selected before activation, hence -1.
  EXPECT_EQ(dialog.MP3Quality_Settings->currentIndex(), -1);
  // The focus order runs Cancel, Browse, Save, quality, check box, About.
  EXPECT_EQ(dialog.Cancel->nextInFocusChain(), dialog.Browse);
  EXPECT_EQ(dialog.Browse->nextInFocusChain(), dialog.SaveSettings);
  EXPECT_EQ(dialog.SaveSettings->nextInFocusChain(), dialog.MP3Quality_Settings);
  EXPECT_EQ(dialog.MP3Quality_Settings->nextInFocusChain(), dialog.OpenMP3FolderCheckBox);
  EXPECT_EQ(dialog.OpenMP3FolderCheckBox->nextInFocusChain(), dialog.About);
}

TEST_F(SettingsDialogTest, ActivationSelectsKnownCodesAndLeavesOthersAlone)
{
  const struct {
    QString code;
    int before;
    int after;
  } cases[] = {{"128k", -1, 0}, {"192k", 0, 1}, {"256k", 1, 2}, {"64k", 2, 2}, {"192K", 0, 0}, {"", 1, 1}};
  for (const auto& c : cases) {
    // The index is set before each activation, so each case shows whether activation changed it or
    // left it.
    dialog.MP3Quality_Settings->setCurrentIndex(c.before);
    Mp3QualitySetting = c.code;
    dialog.FormActivate();
    EXPECT_EQ(dialog.MP3Quality_Settings->currentIndex(), c.after) << c.code.toStdString();
  }
}

TEST_F(SettingsDialogTest, ActivationSetsTheCheckBoxOnlyForExactFlags)
{
  const struct {
    QString flag;
    bool before;
    bool after;
  } cases[] = {{"true", false, true}, {"false", true, false}, {"TRUE", false, false}, {"TRUE", true, true}};
  for (const auto& c : cases) {
    dialog.OpenMP3FolderCheckBox->setChecked(c.before);
    OpenMp3FolderSetting = c.flag;
    dialog.FormActivate();
    EXPECT_EQ(dialog.OpenMP3FolderCheckBox->isChecked(), c.after) << c.flag.toStdString();
  }
  // The folder text is copied as given.
  OutputDirectorySetting = "/music/out";
  dialog.FormActivate();
  EXPECT_EQ(dialog.OutputDirectorySettings->text(), "/music/out");
}

TEST_F(SettingsDialogTest, SaveWritesTheStoreAndTheCopies)
{
  OutputDirectorySetting = "/old";
  Mp3QualitySetting = "192k";
  OpenMp3FolderSetting = "true";
  dialog.FormActivate();
  dialog.OutputDirectorySettings->setText("/new/out");
  // Index 2 is the 256 Kbps item, saved as "256k"; the unchecked box saves "false".
  dialog.MP3Quality_Settings->setCurrentIndex(2);
  dialog.OpenMP3FolderCheckBox->setChecked(false);
  // Calling the slot directly needs neither a shown dialog nor an event loop, and it still sets
  // the accepted result.
  dialog.SaveSettingsClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(OutputDirectorySetting, "/new/out");
  EXPECT_EQ(Mp3QualitySetting, "256k");
  EXPECT_EQ(OpenMp3FolderSetting, "false");
  EXPECT_EQ(ReadSetting(SettingsKeyPath, DefaultOutputDirectoryValue), "/new/out");
  EXPECT_EQ(ReadSetting(SettingsKeyPath, Mp3QualityValue), "256k");
  EXPECT_EQ(ReadSetting(SettingsKeyPath, OpenMp3FolderValue), "false");
}

TEST_F(SettingsDialogTest, SaveWithNothingSelectedLeavesTheQualityAlone)
{
  WriteSetting(SettingsKeyPath, Mp3QualityValue, "64k");
  WriteSetting(SettingsKeyPath, DefaultOutputDirectoryValue, "/same");
  Mp3QualitySetting = "64k";
  OutputDirectorySetting = "/same";
  dialog.FormActivate();
  // The unknown "64k" selects nothing, and saving must not then replace the stored code with an
  // empty one.
  ASSERT_EQ(dialog.MP3Quality_Settings->currentIndex(), -1);
  dialog.SaveSettingsClick();
  EXPECT_EQ(Mp3QualitySetting, "64k");
  EXPECT_EQ(ReadSetting(SettingsKeyPath, Mp3QualityValue), "64k");
  EXPECT_EQ(ReadSetting(SettingsKeyPath, DefaultOutputDirectoryValue), "/same");
}

TEST_F(SettingsDialogTest, SaveWithTheKeyGoneShowsTheErrorAndKeepsEverything)
{
  OutputDirectorySetting = "/old";
  Mp3QualitySetting = "192k";
  OpenMp3FolderSetting = "true";
  dialog.show();
  dialog.OutputDirectorySettings->setText("/new");
  dialog.MP3Quality_Settings->setCurrentIndex(0);
  // Removing the file is what makes the key count as gone.
  ASSERT_TRUE(QFile::remove(SettingsFilePath()));
  QString shown;
  // Runs when the error box opens: it keeps the message and closes the box so the click can
  // return.
  WhenModalOpens([&](QWidget* modal) {
    shown = qobject_cast<QMessageBox*>(modal)->text();
    modal->close();
  });
  dialog.SaveSettings->click();
  // The output folder is the first value written, so its name is the one in the error.
  EXPECT_EQ(shown, "Failed to set data for 'Default Output Directory'");
  // A failed save neither hides the dialog nor copies anything into the globals.
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(OutputDirectorySetting, "/old");
  EXPECT_EQ(Mp3QualitySetting, "192k");
  EXPECT_EQ(OpenMp3FolderSetting, "true");
  dialog.hide();
}

TEST_F(SettingsDialogTest, ChangesAreLostOnReturnFromTheAboutDialog)
{
  OutputDirectorySetting = "/saved";
  Mp3QualitySetting = "192k";
  dialog.show();
  dialog.MP3Quality_Settings->setCurrentIndex(0);
  dialog.OutputDirectorySettings->setText("/browsed");
  // About opens the about form modally; pressing OK there returns to the settings dialog.
  WhenModalOpens([&](QWidget* modal) {
    EXPECT_EQ(modal, &about);
    about.OK->click();
  });
  dialog.About->click();
  // Pending events are handled before the widgets are checked.
  QCoreApplication::processEvents();
  // Index 1 is "192k" and the folder is the stored one: coming back from About reloads the stored
  // values and drops the unsaved edits.
  EXPECT_EQ(dialog.MP3Quality_Settings->currentIndex(), 1);
  EXPECT_EQ(dialog.OutputDirectorySettings->text(), "/saved");
  dialog.hide();
}

// Another player saved other values while this one ran: the dialog comes up with them, and Save without a
// change keeps exactly what it showed.
TEST_F(SettingsDialogTest, ComingUpItShowsWhatTheFileHoldsNowAndSaveKeepsWhatItShowed)
{
  // Each entry is a value name, the value read and the value to save; writing all three gives a
  // file for the other process to edit.
  SaveEditedSettings(SettingsKeyPath, {{DefaultOutputDirectoryValue, "", "/old"},
                                       {Mp3QualityValue, "", "192k"},
                                       {OpenMp3FolderValue, "", "true"}});
  OutputDirectorySetting = "/old";
  Mp3QualitySetting = "192k";
  OpenMp3FolderSetting = "true";
  // The other player's save, as its own process writes the file.
  QFile file(SettingsFilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray text = file.readAll();
  file.close();
  // Raw text replacements stand in for another process's save, bypassing this process's store.
  text.replace("/old", "/from the other player").replace("192k", "128k").replace("true", "false");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(text), text.size());
  file.close();

  // Showing reads the file anew; the globals still hold the old values.
  dialog.show();
  EXPECT_EQ(dialog.OutputDirectorySettings->text(), "/from the other player");
  EXPECT_EQ(dialog.MP3Quality_Settings->currentIndex(), 0);
  EXPECT_FALSE(dialog.OpenMP3FolderCheckBox->isChecked());
  // Save without edits writes what was shown, so the globals now take the other player's values.
  dialog.SaveSettingsClick();
  EXPECT_EQ(OutputDirectorySetting, "/from the other player");
  EXPECT_EQ(Mp3QualitySetting, "128k");
  EXPECT_EQ(OpenMp3FolderSetting, "false");
  EXPECT_EQ(ReadSetting(SettingsKeyPath, Mp3QualityValue), "128k");
}

TEST_F(SettingsDialogTest, CancelAndTheCloseBoxStoreNothing)
{
  OutputDirectorySetting = "/saved";
  dialog.show();
  dialog.OutputDirectorySettings->setText("/changed");
  // Cancel hides the dialog without storing anything.
  dialog.Cancel->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(OutputDirectorySetting, "/saved");
  // Showing again reloads the stored "/saved", not the edit.
  dialog.show();
  EXPECT_EQ(dialog.OutputDirectorySettings->text(), "/saved");
  dialog.OutputDirectorySettings->setText("/changed again");
  dialog.close();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(OutputDirectorySetting, "/saved");
  // Nothing was ever written to the file, so the value reads empty.
  EXPECT_EQ(ReadSetting(SettingsKeyPath, DefaultOutputDirectoryValue), "");
}

TEST(AboutDialog, LayoutAndMemo)
{
  TAboutForm about;
  EXPECT_EQ(about.windowTitle(), "Kavo FLV Player 1.0");
  EXPECT_EQ(about.size(), QSize(307, 181));
  EXPECT_EQ(about.RzPanel1->geometry(), QRect(0, 0, 307, 137));
  EXPECT_EQ(about.Image1->geometry(), QRect(16, 8, 49, 49));
  EXPECT_EQ(about.RzLabel1->text(), "Kavo FLV Player");
  EXPECT_EQ(about.RzLabel1->pos(), QPoint(88, 12));
  EXPECT_TRUE(about.RzLabel1->font().bold());
  EXPECT_EQ(about.RzLabel1->font().pixelSize(), 23);
  EXPECT_EQ(about.RzLabel2->text(), "Version 1.0 ( Build 1011 )");
  EXPECT_EQ(about.RzLabel2->pos(), QPoint(88, 46));
  EXPECT_EQ(about.RzMemo1->geometry(), QRect(0, 65, 307, 72));
  EXPECT_TRUE(about.RzMemo1->isReadOnly());
  EXPECT_EQ(about.sLabel1->pos(), QPoint(8, 143));
  EXPECT_EQ(about.sLabel2->text(), "Email Us : " + kMakerSupportAddress);
  EXPECT_EQ(about.OK->geometry(), QRect(224, 148, 62, 25));

  // The memo opens with the title line and then a blank line.
  const QStringList lines = about.RzMemo1->toPlainText().split('\n');
  EXPECT_EQ(lines.value(0), "Kavo FLV Player 1.0 (Build 1011)");
  EXPECT_EQ(lines.value(1), "");
  // at is the line where the previous heading was found; searching from it means the headings must
  // appear in this order.
  qsizetype at = 0;
  for (const char* heading :
       {"FREEWARE LICENSE", "END-USER LICENSE AGREEMENT", "1. DEFINITIONS", "2. GENERAL USE",
        "3. INTELLECTUAL PROPERTY RIGHTS", "4. WARRANTY", "5. LIMITATION OF LIABILITY", "6. NON-WAIVER",
        "GNU LESSER GENERAL PUBLIC LICENSE", "Version 2.1, February 1999", "How to Apply These Terms to Your New Libraries"}) {
    const qsizetype found = lines.indexOf(QString(heading).trimmed(), at);
    // An exact line match is tried first; otherwise lines are compared trimmed, so indented
    // headings count. -1 from both fails the check below, because at is never negative.
    const qsizetype foundIndented = found >= 0 ? found : [&] {
      for (qsizetype i = at; i < lines.size(); ++i) {
        if (lines[i].trimmed() == heading) return i;
      }
      return qsizetype(-1);
    }();
    ASSERT_GE(foundIndented, at) << heading;
    at = foundIndented;
  }
  // lines.last() is the final line after the split, so the memo must end with the thank-you line
  // and no trailing newline.
  EXPECT_TRUE(lines.last().startsWith("Thank you for using Kavo FLV Player"));
  EXPECT_TRUE(about.RzMemo1->toPlainText().contains("That's all there is to it!"));
}

TEST(AboutDialog, RightClickInTheMemoShowsNoMenu)
{
  TAboutForm about;
  about.show();
  // The event goes to the viewport, where a text edit receives mouse events, with a local point
  // and its matching global point.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), about.RzMemo1->viewport()->mapToGlobal(QPoint(20, 20)));
  QCoreApplication::sendEvent(about.RzMemo1->viewport(), &event);
  // Both the missing popup and the policy are checked.
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(about.RzMemo1->contextMenuPolicy(), Qt::PreventContextMenu);
}

}  // namespace
