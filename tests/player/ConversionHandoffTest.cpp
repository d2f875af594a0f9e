/*
 * Tests how the converter's command line is built from a video path and three settings, and that
 * each quoted argument reaches a started program unchanged. A helper program started with "args"
 * and a record path writes every argument it receives to that record, then creates a ".done"
 * marker. WaitForRecord waits on the folder for that marker, and ReadRecord parses the
 * length-prefixed entries. The last test drives the main and settings forms with a shell script as
 * the converter; the script tells its starts apart by the run files already present.
 */
#include "player/ConversionHandoff.h"

#include "player/MainForm.h"
#include "tests/player/PlayerTestSupport.h"
#include "player/SettingsForm.h"
#include "player/SettingsStore.h"
#include "shared/CommandLine.h"
#include "tests/support/TestEnvironment.h"

#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The converter's place is taken by a small program that writes the arguments it received to a file.
class HandoffTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ResetProgramState();
    // Records go in their own folder so the watcher sees only their changes.
    recordFolder = home.path() + "/records";
    QDir().mkpath(recordFolder);
  }

  // Starts the recorder the way the player starts the converter and returns what it received.
  QStringList LaunchAndRecord(const QString& converterArguments, const QString& recordName = "args.txt")
  {
    const QString record = recordFolder + "/" + recordName;
    // The helper takes the converter's place, and everything after it is appended unchanged, so
    // the quoting done by BuildConverterCommandLine is what gets tested.
    const QString commandLine = "\"" + TestHelperPath("test_child") + "\" \"args\" \"" + record + "\" " +
                                converterArguments;
    EXPECT_TRUE(LaunchProgram(commandLine));
    return WaitForRecord(record);
  }

  QStringList WaitForRecord(const QString& record)
  {
    // The loop wakes on any change in the folder or after the 10 s guard. The while re-checks for
    // the marker, so an unrelated change, or the record appearing before its marker, just waits
    // again.
    QFileSystemWatcher watcher({recordFolder});
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, [&] { loop.quit(); });
    guard.start(10000);
    // Checking first returns at once when the record is already complete. If the guard runs out,
    // the record is read as it stands, giving "<no record>" when it is absent.
    while (!RecordComplete(record) && guard.isActive()) {
      loop.exec();
    }
    return ReadRecord(record);
  }

  // The marker is created after the record is written, so its presence means the record is whole.
  static bool RecordComplete(const QString& record) { return QFile::exists(record + ".done"); }

  // The record holds "<byte length>:<argument>\n" for each argument, so any character can be in one.
  static QStringList ReadRecord(const QString& record)
  {
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly)) {
      return {"<no record>"};
    }
    const QByteArray bytes = file.readAll();
    QStringList arguments;
    qsizetype at = 0;
    while (at < bytes.size()) {
      const qsizetype colon = bytes.indexOf(':', at);
      if (colon < 0) {
        return {"<broken record>"};
      }
      // The length counts UTF-8 bytes, so it is applied to the raw bytes before decoding. Example:
      // "4:192k\n0:\n" gives "192k" and then an empty argument, and at moves past each argument
      // and its newline.
      const qsizetype length = bytes.mid(at, colon - at).toLongLong();
      arguments << QString::fromUtf8(bytes.mid(colon + 1, length));
      at = colon + 1 + length + 1;
    }
    return arguments;
  }

  ScopedTestHome home;
  QString recordFolder;
};

TEST_F(HandoffTest, CommandLineOfTheFirstRunDefaults)
{
  ConverterPath = "/opt/Kavo FLV Player/Bin/kavomp3converter";
  OutputDirectorySetting = "/home/u/Documents";
  Mp3QualitySetting = "192k";
  OpenMp3FolderSetting = "true";
  // Each of the five parts is wrapped in double quotes, which keeps spaces inside one argument.
  EXPECT_EQ(BuildConverterCommandLine("/v/my clip.flv"),
            R"("/opt/Kavo FLV Player/Bin/kavomp3converter" "/v/my clip.flv" "/home/u/Documents" "192k" "true")");
}

TEST_F(HandoffTest, EmptySettingsArriveAsEmptyArgumentsInTheirPlaces)
{
  ConverterPath = "/c";
  const QString line = BuildConverterCommandLine("/v/clip.flv");
  // Empty settings still take a quoted place, so the converter sees four arguments in fixed
  // positions.
  EXPECT_EQ(line, R"("/c" "/v/clip.flv" "" "" "")");
  // "/c" holds no space, so the first space ends the converter path and the rest are its
  // arguments.
  const QString arguments = line.mid(line.indexOf(' ') + 1);
  EXPECT_EQ(LaunchAndRecord(arguments), QStringList({"/v/clip.flv", "", "", ""}));
}

TEST_F(HandoffTest, FolderEndingInASlashAndStrangeNamesArriveUnchanged)
{
  ConverterPath = "/c";
  OutputDirectorySetting = "/";
  Mp3QualitySetting = "256k";
  OpenMp3FolderSetting = "false";
  // An apostrophe, percent sign, accented letter, ampersand, semicolon and $HOME must all reach
  // the program literally, with no expansion.
  const QString video = QStringLiteral("/v/it's 100% naïve, & fun;$HOME.flv");
  const QString line = BuildConverterCommandLine(video);
  EXPECT_EQ(LaunchAndRecord(line.mid(line.indexOf(' ') + 1)), QStringList({video, "/", "256k", "false"}));
}

TEST_F(HandoffTest, NamesWithAnyCharacterArriveUnchanged)
{
  ConverterPath = "/c";
  // Embedded quotes, trailing backslashes, a newline, a leading dash, a bare quote pair and a
  // 200-character name.
  const QStringList names{
      R"(/v/a" -f null "b.flv)", "/v/\"quoted\" name.flv", "/v/back\\slash\\", "/v/new\nline.flv",
      "-leading dash.flv", "/v/\"\"", QString(200, QChar(0x00e9)) + ".mp4",
  };
  for (const QString& name : names) {
    OutputDirectorySetting = "/m/\"out\" \\ & %";
    Mp3QualitySetting = "192k";
    OpenMp3FolderSetting = "true";
    const QString line = BuildConverterCommandLine(name);
    EXPECT_EQ(LaunchAndRecord(line.mid(line.indexOf(' ') + 1), "hostile.txt"),
              QStringList({name, "/m/\"out\" \\ & %", "192k", "true"}))
        << line.toStdString();
    // Removing the record and its marker keeps the next name's wait from returning on this name's
    // marker.
    QFile::remove(recordFolder + "/hostile.txt");
    QFile::remove(recordFolder + "/hostile.txt.done");
  }
}

TEST_F(HandoffTest, MissingConverterIsPassedOverSilently)
{
  // Both an absent program and an empty line give false.
  EXPECT_FALSE(LaunchProgram(R"("/nonexistent/kavomp3converter" "/v/clip.flv" "/o" "192k" "true")"));
  EXPECT_FALSE(LaunchProgram(""));
}

TEST_F(HandoffTest, ConvertClickStartsOneConverterPerClickWithTheSavedSettings)
{
  TMainForm form;
  TSettingsForm settings(&form);
  form.setDialogs(&settings, nullptr);
  // The "converter" is a script that records its arguments and the number of its start.
  const QString script = home.path() + "/converter.sh";
  {
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The script counts only files named run followed by digits, so its own .done markers are not
    // counted: the first start writes run0, the second run1.
    file.write(QString("#!/bin/sh\nn=$(ls \"%1\" | grep -c '^run[0-9]*$')\nout=\"%1/run$n\"\n"
                       "for a in \"$@\"; do printf '%s:%s\\n' \"${#a}\" \"$a\" >> \"$out\"; done\n"
                       ": > \"$out.done\"\n")
                   .arg(recordFolder)
                   .toUtf8());
    // Without the owner's execute bit the script could not be started.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
  }
  ConverterPath = script;
  form.setCurrentFile("/v/clip.flv");

  settings.FormActivate();
  // Index 0 is saved; the expected records show it as 128k.
  settings.MP3Quality_Settings->setCurrentIndex(0);
  settings.SaveSettingsClick();
  form.ConvertClick();
  const QStringList first = WaitForRecord(recordFolder + "/run0");

  settings.FormActivate();
  settings.MP3Quality_Settings->setCurrentIndex(2);  // changed, not saved
  // Cancel drops the change, so the second start still passes the saved 128k.
  settings.CancelClick();
  form.ConvertClick();
  const QStringList second = WaitForRecord(recordFolder + "/run1");

  // The output folder is the documents folder written as a first-run default.
  const QString documents = home.documentsFolder();
  EXPECT_EQ(first, QStringList({"/v/clip.flv", documents, "128k", "true"}));
  EXPECT_EQ(second, QStringList({"/v/clip.flv", documents, "128k", "true"}));
}

}  // namespace
