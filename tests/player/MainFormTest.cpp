/*
 * Tests the main window from construction on: its fixed start layout and tab order, the status bar
 * panels and the open dialog's filters. It also covers the settings written on a first run and
 * kept on later runs, the handling of wrongly typed and unreadable settings, and what opening
 * files of various kinds shows. Each test resets the program's global settings values and gets its
 * own home folder, so settings files and globals from one test do not reach the next. Message
 * boxes raised during construction are closed through WhenModalOpens so the constructor returns.
 */
#include "player/MainForm.h"

#include "tests/player/PlayerTestSupport.h"
#include "player/SettingsStore.h"
#include "runtime/FlashPlayerControl.h"
#include "shared/PanelStatusBar.h"
#include "tests/support/Media.h"
#include "tests/support/TestEnvironment.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

class MainFormTest : public ::testing::Test {
 protected:
  // The settings globals outlive each form, so they are reset before every test.
  void SetUp() override { ResetProgramState(); }
  ScopedTestHome home;
};

TEST_F(MainFormTest, StartStateLayout)
{
  TMainForm form;
  EXPECT_EQ(form.windowTitle(), "Kavo FLV Player");
  // Minimum and maximum equal the size, so the window cannot be resized, and maximize is left out
  // of the title bar.
  EXPECT_EQ(form.size(), QSize(320, 289));
  EXPECT_EQ(form.minimumSize(), QSize(320, 289));
  EXPECT_EQ(form.maximumSize(), QSize(320, 289));
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(form.windowIcon().isNull());
  EXPECT_EQ(form.font().family(), "MS Sans Serif");
  EXPECT_EQ(form.font().pixelSize(), 11);

  // Splash and the hidden player share the 320 × 240 picture area; below it, the 30-high panel and
  // the 19-high status bar make up 240 + 30 + 19 = 289.
  EXPECT_EQ(form.Splash->geometry(), QRect(0, 0, 320, 240));
  EXPECT_FALSE(form.Splash->isHidden());
  EXPECT_EQ(form.Splash->pixmap().size(), QSize(320, 240));
  EXPECT_TRUE(form.FlashPlayer->isHidden());
  EXPECT_EQ(form.FlashPlayer->geometry(), QRect(0, 0, 320, 240));
  EXPECT_EQ(form.Panel->geometry(), QRect(0, 240, 320, 30));
  EXPECT_EQ(form.sStatusBar->geometry(), QRect(0, 270, 320, 19));

  // Buttons sit 5 below the panel top, 20 high, with 3 px gaps: 0 + 49 + 3 = 52, 52 + 60 + 3 = 115
  // and 115 + 100 + 3 = 218. Replay and Convert stay disabled until a file is open.
  const struct {
    QPushButton* button;
    QString caption;
    int left;
    int width;
    bool enabled;
  } buttons[] = {
      {form.Open, "Open", 0, 49, true},
      {form.Replay, "Replay", 52, 60, false},
      {form.Convert, "Convert to MP3", 115, 100, false},
      {form.Settings, "Settings", 218, 66, true},
  };
  for (const auto& b : buttons) {
    EXPECT_EQ(b.button->text(), b.caption);
    EXPECT_EQ(b.button->geometry(), QRect(b.left, 5, b.width, 20)) << b.caption.toStdString();
    EXPECT_EQ(b.button->isEnabled(), b.enabled) << b.caption.toStdString();
    EXPECT_FALSE(b.button->icon().isNull());
  }
  EXPECT_EQ(form.Replay->toolTip(), "Replay video");
  EXPECT_EQ(form.Replay->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(MainFormTest, TabOrderIsOpenConvertReplaySettings)
{
  TMainForm form;
  // Focus moves to Convert before Replay, although Replay sits to the left of it.
  EXPECT_EQ(form.Open->nextInFocusChain(), form.Convert);
  EXPECT_EQ(form.Convert->nextInFocusChain(), form.Replay);
  EXPECT_EQ(form.Replay->nextInFocusChain(), form.Settings);
}

TEST_F(MainFormTest, StatusBarPanelsAndTheirFont)
{
  TMainForm form;
  ASSERT_EQ(form.sStatusBar->panelCount(), 2);
  // The first panel is a fixed 120 wide; the second, though designed 50 wide, takes the remaining
  // 200, and its welcome text must fit in them.
  EXPECT_EQ(form.sStatusBar->panelText(0), " " + kMakerWebAddress);
  EXPECT_EQ(form.sStatusBar->panelRect(0), QRect(0, 0, 120, 19));
  EXPECT_EQ(form.sStatusBar->panelText(1), " Welcome to Kavo FLV Player 1.0");
  EXPECT_EQ(form.sStatusBar->panelDesignWidth(1), 50);
  EXPECT_EQ(form.sStatusBar->panelRect(1), QRect(120, 0, 200, 19));
  const QFontMetrics metrics(form.sStatusBar->font());
  EXPECT_LT(metrics.horizontalAdvance(form.sStatusBar->panelText(1)), 200);
  EXPECT_EQ(form.sStatusBar->font().family(), "Segoe UI");
  EXPECT_EQ(form.sStatusBar->font().pixelSize(), 12);
  EXPECT_EQ(form.sStatusBar->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
}

TEST_F(MainFormTest, OpenDialogFiltersPreselectTheCombinedEntry)
{
  TMainForm form;
  const auto dialog = form.OpenDialog();
  // The combined entry is third in the list yet preselected, as the current text below shows.
  EXPECT_EQ(dialog->nameFilters(),
            QStringList({"Flash Video (*.flv)", "MP4 (*.mp4)", "All Supported Files (*.flv *.mp4)", "All Files (*)"}));
  // The list shows the names alone.
  const auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
  // The dialog's own type list, found by its object name, must exist for the shown names to be
  // checked.
  ASSERT_NE(types, nullptr);
  QStringList shown;
  for (int i = 0; i < types->count(); ++i) {
    shown << types->itemText(i);
  }
  EXPECT_EQ(shown, QStringList({"Flash Video", "MP4", "All Supported Files", "All Files"}));
  EXPECT_EQ(types->currentText(), "All Supported Files");
}

TEST_F(MainFormTest, FirstRunWritesTheDefaultsAndPreparesTheControl)
{
  TMainForm form;
  const QString documents = home.documentsFolder();
  // The first run creates the settings key and writes four values, which the globals mirror; both
  // folders default to the documents folder.
  EXPECT_TRUE(SettingsKeyExists(SettingsKeyPath));
  EXPECT_EQ(ReadSetting(SettingsKeyPath, LastOpenDirectoryValue), documents);
  EXPECT_EQ(ReadSetting(SettingsKeyPath, DefaultOutputDirectoryValue), documents);
  EXPECT_EQ(ReadSetting(SettingsKeyPath, Mp3QualityValue), "192k");
  EXPECT_EQ(ReadSetting(SettingsKeyPath, OpenMp3FolderValue), "true");
  EXPECT_EQ(OutputDirectorySetting, documents);
  EXPECT_EQ(Mp3QualitySetting, "192k");
  EXPECT_EQ(OpenMp3FolderSetting, "true");
  EXPECT_EQ(form.OpenDialog()->directory().absolutePath(), documents);
  // These control settings are among the start steps that a failed settings read skips, as the
  // wrongly typed value test shows.
  EXPECT_TRUE(form.FlashPlayer->AllowFullscreen());
  EXPECT_EQ(form.FlashPlayer->BGColor(), "#000000");
  // Helper program paths are derived from the build's program root.
  EXPECT_EQ(FFmpegPath, QStringLiteral(KAVO_BUILD_PROGRAM_ROOT) + "/Kavo FLV Player/Bin/ffmpeg");
  EXPECT_EQ(ConverterPath, QStringLiteral(KAVO_BUILD_PROGRAM_ROOT) + "/Kavo FLV Player/Bin/kavomp3converter");
  EXPECT_TRUE(QFileInfo(FFmpegPath).isExecutable());
}

TEST_F(MainFormTest, LaterRunsKeepTheStoredValuesAndFillOnlyTheMissingOnes)
{
  const QString documents = home.documentsFolder();
  // The files are written the way QSettings stores keys in INI form: percent-encoded, with "@=" as
  // the key's marker value.
  const struct {
    const char* name;
    QByteArray file;         // the settings file left by an earlier run
    QString output;          // what the output folder then reads
    QString quality;
  } cases[] = {
      {"values with the key's marker",
       "[Software%5C%5CKavo%20FLV%20Player]\n@=\nLast%20Open%20Directory=/l/\nMP3%20Quality=64k\n", documents, "64k"},
      {"values without the marker (written by hand)",
       "[Software%5C%5CKavo%20FLV%20Player]\nMP3%20Quality=64k\nDefault%20Output%20Directory=/o\n", "/o", "64k"},
      {"first start killed after creating the key", "[Software%5C%5CKavo%20FLV%20Player]\n@=\n", documents, "192k"},
  };
  // Case one keeps its stored quality and fills the missing output folder with documents. Case two
  // has no marker, yet its values are still kept. Case three holds only the marker, so every value
  // gets its default.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Truncate replaces the previous case's file, including what the previous form wrote to it.
    QDir().mkpath(home.configFolder());
    QFile file(SettingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.file);
    file.close();
    TMainForm form;
    EXPECT_EQ(Mp3QualitySetting, c.quality);
    EXPECT_EQ(OutputDirectorySetting, c.output);
    EXPECT_EQ(OpenMp3FolderSetting, "true");
    EXPECT_EQ(ReadSetting(SettingsKeyPath, Mp3QualityValue), c.quality);
    EXPECT_EQ(ReadSetting(SettingsKeyPath, DefaultOutputDirectoryValue), c.output);
    EXPECT_EQ(ReadSetting(SettingsKeyPath, OpenMp3FolderValue), "true");
    // The last open folder is filled in whenever it is absent.
    EXPECT_FALSE(ReadSetting(SettingsKeyPath, LastOpenDirectoryValue).isEmpty());
  }
}

TEST_F(MainFormTest, WronglyTypedValueStopsTheStartStepsButTheWindowOpens)
{
  // The output folder is stored as text and the quality as a list, which the form cannot take as
  // text.
  CreateSettingsKey(SettingsKeyPath);
  WriteSetting(SettingsKeyPath, DefaultOutputDirectoryValue, "/out");
  {
    QSettings edit(SettingsFilePath(), QSettings::IniFormat);
    edit.setValue(SettingsKeyPath + "/" + Mp3QualityValue, QStringList{"a", "b"});
  }
  QString shown;
  // Records the message text and closes the box so the constructor is not left waiting.
  WhenModalOpens([&](QWidget* modal) {
    shown = qobject_cast<QMessageBox*>(modal)->text();
    modal->close();
  });
  TMainForm form;
  EXPECT_EQ(shown, "Invalid data type for 'MP3 Quality'");
  // Values read before the bad one are kept, while the full-screen flag and the fixed size stay
  // unset, so those steps come after the settings are read.
  EXPECT_EQ(OutputDirectorySetting, "/out");
  EXPECT_FALSE(form.FlashPlayer->AllowFullscreen());
  EXPECT_EQ(form.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST_F(MainFormTest, BrokenSettingsFileIsReportedKeptAsideAndReplacedByDefaults)
{
  const QString path = SettingsFilePath();
  QDir().mkpath(path);  // a folder where the file should be: it cannot be read
  QString shown;
  WhenModalOpens([&](QWidget* modal) {
    shown = qobject_cast<QMessageBox*>(modal)->text();
    modal->close();
  });
  TMainForm form;
  // The unreadable path is reported, defaults are written again, and the folder is moved aside
  // under a name containing unreadable-.
  EXPECT_TRUE(shown.contains("could not be read")) << shown.toStdString();
  EXPECT_EQ(ReadSetting(SettingsKeyPath, Mp3QualityValue), "192k");
  EXPECT_TRUE(form.FlashPlayer->AllowFullscreen());
  EXPECT_EQ(QDir(home.configFolder()).entryList({"kavoflvplayer.ini.unreadable-*"}, QDir::Dirs).size(), 1);
}

TEST_F(MainFormTest, GarbageInPlaceOfTheSettingsFileIsKeptAndDefaultsAreWritten)
{
  QDir().mkpath(home.configFolder());
  QByteArray garbage;
  // 4096 bytes from a fixed formula, so the content is the same on every run and is not a valid
  // settings file.
  for (int i = 0; i < 4096; ++i) {
    garbage.append(static_cast<char>((i * 131 + 7) % 256));
  }
  QFile file(SettingsFilePath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(garbage);
  file.close();
  // Closes any message box without checking its text.
  WhenModalOpens([](QWidget* modal) { modal->close(); });
  TMainForm form;
  EXPECT_EQ(OutputDirectorySetting, home.documentsFolder());
  EXPECT_EQ(ReadSetting(SettingsKeyPath, DefaultOutputDirectoryValue), home.documentsFolder());
  EXPECT_EQ(ReadSetting(SettingsKeyPath, Mp3QualityValue), "192k");
  const QStringList kept = QDir(home.configFolder()).entryList({"kavoflvplayer.ini.unreadable-*"}, QDir::Files);
  ASSERT_EQ(kept.size(), 1);
  QFile keptFile(home.configFolder() + "/" + kept.first());
  ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
  // The kept copy must be byte-identical to what was found.
  EXPECT_EQ(keptFile.readAll(), garbage);
}

TEST_F(MainFormTest, ShowPlayerSwapsSplashForTheControl)
{
  TMainForm form;
  form.ShowPlayer();
  EXPECT_TRUE(form.Splash->isHidden());
  EXPECT_FALSE(form.FlashPlayer->isHidden());
}

TEST_F(MainFormTest, OpenedFilesEnableConvertForASoundTrackAndNameWhatCannotBePlayed)
{
  // A text file with a video's extension, and a valid MP4 with AAC cut to its first third, both
  // fail to open.
  const QString broken = home.path() + "/broken clip.mp4";
  QFile text(broken);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write(QByteArray("no video here\n").repeated(100));
  text.close();
  const QString truncated = home.path() + "/truncated.mp4";
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, home.path() + "/whole.mp4", 2));
  QFile whole(home.path() + "/whole.mp4");
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  QFile cut(truncated);
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(whole.read(whole.size() / 3));
  cut.close();
  // An audio-only MP3, a silent MP4 and an MP4 with sound all play normally.
  ASSERT_TRUE(MakeMedia(MediaKind::Mp3AudioOnly, home.path() + "/song.mp3", 2));
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4VideoOnly, home.path() + "/silent.mp4", 2));
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, home.path() + "/clip.mp4", 2));

  // convert says whether a sound track exists, splash whether the start picture stays (as for
  // files without a picture), and message is the second status panel's text after opening.
  const struct {
    QString name;
    bool convert;
    bool splash;
    QString message;
  } cases[] = {
      {"broken clip.mp4", false, true, " Cannot play broken clip.mp4: Invalid data found when processing input"},
      {"truncated.mp4", false, true, " Cannot play truncated.mp4: Invalid data found when processing input"},
      {"song.mp3", true, true, " Welcome to Kavo FLV Player 1.0"},
      {"silent.mp4", false, false, " Welcome to Kavo FLV Player 1.0"},
      {"clip.mp4", true, false, " Welcome to Kavo FLV Player 1.0"},
  };
  for (const auto& c : cases) {
    TMainForm form;
    // The form is shown so that the isVisible checks below reflect real visibility.
    form.show();
    form.OpenFile(home.path() + "/" + c.name);
    // Opening is asynchronous, so this waits for the start steps to finish before checking.
    ASSERT_TRUE(WaitForAfterStart(form)) << c.name.toStdString();
    EXPECT_EQ(form.sStatusBar->panelText(1), c.message) << c.name.toStdString();
    // Replay is enabled even after a failure.
    EXPECT_TRUE(form.Replay->isEnabled()) << c.name.toStdString();
    EXPECT_EQ(form.Convert->isEnabled(), c.convert) << c.name.toStdString();
    EXPECT_EQ(form.Splash->isVisible(), c.splash) << c.name.toStdString();
    // The splash of a sound file leaves the movie's control bar free.
    if (c.splash && form.FlashPlayer->isVisible()) {
      // The splash must end at least 25 px above the player's bottom.
      EXPECT_LE(form.Splash->geometry().bottom(), form.FlashPlayer->geometry().bottom() - 25) << c.name.toStdString();
    }
    // What cannot be played is said over the picture too, whole, inside the window.
    const auto* message = form.findChild<QLabel*>(QStringLiteral("PictureMessage"));
    ASSERT_NE(message, nullptr);
    // The picture message appears only for files that cannot be played; its text is the status
    // text without the leading space.
    EXPECT_EQ(message->isVisible(), c.message.startsWith(" Cannot play")) << c.name.toStdString();
    if (message->isVisible()) {
      EXPECT_EQ(" " + message->text(), c.message);
      EXPECT_TRUE(form.rect().contains(message->geometry())) << c.name.toStdString();
      // The label must be tall enough for its text wrapped at its width.
      EXPECT_GE(message->height(), message->heightForWidth(message->width())) << c.name.toStdString();
      // Above the start picture and the movie.
      EXPECT_GT(form.children().indexOf(message), form.children().indexOf(form.Splash));
      EXPECT_GT(form.children().indexOf(message), form.children().indexOf(form.FlashPlayer));
    }
  }
}

TEST_F(MainFormTest, AMissingFileKeepsTheStartWindowAndSaysSo)
{
  TMainForm form;
  form.OpenFile(home.path() + "/gone.flv");
  // A missing file is named by its full path and never loaded, so the title stays the same and
  // Replay stays disabled.
  EXPECT_EQ(form.sStatusBar->panelText(1), " Cannot play " + home.path() + "/gone.flv: the file does not exist");
  EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("PictureMessage"))->text(),
            "Cannot play " + home.path() + "/gone.flv: the file does not exist");
  EXPECT_EQ(form.windowTitle(), "Kavo FLV Player");
  EXPECT_FALSE(form.Replay->isEnabled());
  EXPECT_TRUE(form.FlashPlayer->isHidden());
}

TEST_F(MainFormTest, TheMovieStartsAtTheStoredVolumeAndAnUnreadableOneMeansFullAndUnmuted)
{
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, home.path() + "/clip.mp4", 1));
  // volume and mute are the stored texts, and expected is what must end FlashVars. Mute is added
  // only for "true", and an unreadable or out-of-range volume such as "loud" or 250 becomes 100.
  const struct {
    QString volume;
    QString mute;
    QString expected;
  } cases[] = {
      {"75", "true", "&volume=75&mute=true"},
      {"0", "false", "&volume=0"},
      {"loud", "yes", "&volume=100"},
      {"250", "false", "&volume=100"},
  };
  for (const auto& c : cases) {
    { TMainForm first; }  // writes the key and its defaults
    WriteSetting(SettingsKeyPath, VolumeValue, c.volume);
    WriteSetting(SettingsKeyPath, MuteValue, c.mute);
    TMainForm form;
    form.OpenFile(home.path() + "/clip.mp4");
    EXPECT_TRUE(form.FlashPlayer->FlashVars().endsWith("&auto_play=true" + c.expected))
        << form.FlashPlayer->FlashVars().toStdString();
  }
  // A value that is no text at all reads as unreadable too.
  QSettings(SettingsFilePath(), QSettings::IniFormat).setValue(SettingsKeyPath + "/" + VolumeValue, QStringList{"a", "b"});
  TMainForm form;
  form.OpenFile(home.path() + "/clip.mp4");
  EXPECT_TRUE(form.FlashPlayer->FlashVars().endsWith("&auto_play=true&volume=100")) << form.FlashPlayer->FlashVars().toStdString();
}

}  // namespace
