/*
 * Tests the store that keeps the player's values in an INI file in the XDG config folder,
 * addressed by a key path and a value name. ReadSetting, WriteSetting and CreateSettingsKey report
 * failures as ApplicationError messages, which ErrorOf captures. SetAsideUnreadableSettingsFile
 * and LooksLikeSettingsFile deal with files the store cannot read. SaveEditedSettings merges the
 * user's edits with values another process saved in the meantime. Each test gets its own home
 * through ScopedTestHome, and helper processes stand in for other running programs.
 */
#include "player/SettingsStore.h"
#include "player/SettingsFileFormat.h"

#include "shared/ErrorReport.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// Returns the message of an ApplicationError thrown by body, or an empty string when nothing is
// thrown; other exceptions pass through.
QString ErrorOf(const std::function<void()>& body)
{
  try {
    body();
  } catch (const ApplicationError& error) {
    return error.message();
  }
  return {};
}

void WriteFile(const QString& path, const QByteArray& content)
{
  // Parent folders are made first so the file can be written before the config folder exists; an
  // ASSERT failing here only returns from this helper, not from the test.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
}

QByteArray ReadFile(const QString& path)
{
  QFile file(path);
  // Gives an empty array when the file cannot be opened.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SettingsStore, KeyPathIsTheTwentyFiveCharacterRegistryPath)
{
  // 8 characters, 2 backslashes and 15 characters make 25; the doubled backslash is part of the
  // path itself.
  EXPECT_EQ(SettingsKeyPath.size(), 25);
  EXPECT_EQ(SettingsKeyPath, QStringLiteral("Software") + "\\\\" + "Kavo FLV Player");
}

TEST(SettingsStore, FileLivesInTheXdgConfigFolder)
{
  ScopedTestHome home;
  EXPECT_EQ(SettingsFilePath(), home.configFolder() + "/kavoflvplayer.ini");
}

TEST(SettingsStore, MissingKeyAndMissingValueReadAsEmptyText)
{
  ScopedTestHome home;
  // A missing key reads as empty text rather than failing, and after the key is created an unset
  // value is empty too.
  EXPECT_FALSE(SettingsKeyExists(SettingsKeyPath));
  EXPECT_EQ(ReadSetting(SettingsKeyPath, Mp3QualityValue), "");
  CreateSettingsKey(SettingsKeyPath);
  EXPECT_TRUE(SettingsKeyExists(SettingsKeyPath));
  EXPECT_EQ(ReadSetting(SettingsKeyPath, Mp3QualityValue), "");
  EXPECT_FALSE(SettingsKeyExists("Software\\\\Other"));
}

TEST(SettingsStore, TextsComeBackUnchanged)
{
  ScopedTestHome home;
  CreateSettingsKey(SettingsKeyPath);
  // Each text holds something INI syntax treats specially (commas, semicolons, hashes, quotes, a
  // leading @Variant, non-ASCII characters, backslashes) and must come back exactly as written.
  const QString texts[] = {"",
                           "/home/u/Music/",
                           "a, b",
                           "  leading and trailing  ",
                           "x=y;z # not a comment",
                           R"("quoted" and 'single')",
                           "@Variant(not really)",
                           QStringLiteral("naïve/日本/100% & more"),
                           "C:\\Music\\"};
  for (const QString& text : texts) {
    WriteSetting(SettingsKeyPath, DefaultOutputDirectoryValue, text);
    EXPECT_EQ(ReadSetting(SettingsKeyPath, DefaultOutputDirectoryValue), text) << text.toStdString();
  }
}

TEST(SettingsStore, OnlyTheFourValueNamesAreWritten)
{
  ScopedTestHome home;
  CreateSettingsKey(SettingsKeyPath);
  // Unknown names are dropped without an error; "mp3 quality" differs only in case, so names are
  // matched exactly.
  WriteSetting(SettingsKeyPath, "Something Else", "x");
  WriteSetting(SettingsKeyPath, "mp3 quality", "x");
  EXPECT_EQ(ReadSetting(SettingsKeyPath, "Something Else"), "");
  EXPECT_EQ(ReadSetting(SettingsKeyPath, "mp3 quality"), "");
}

TEST(SettingsStore, WriteWithTheKeyGoneFailsWithTheValueName)
{
  ScopedTestHome home;
  // With no key yet, the write fails and names the value.
  EXPECT_EQ(ErrorOf([] { WriteSetting(SettingsKeyPath, DefaultOutputDirectoryValue, "/x"); }),
            "Failed to set data for 'Default Output Directory'");
  CreateSettingsKey(SettingsKeyPath);
  WriteSetting(SettingsKeyPath, Mp3QualityValue, "192k");
  ASSERT_TRUE(QFile::remove(SettingsFilePath()));
  EXPECT_EQ(ErrorOf([] { WriteSetting(SettingsKeyPath, Mp3QualityValue, "256k"); }),
            "Failed to set data for 'MP3 Quality'");
  // A failed write must not create the file again.
  EXPECT_FALSE(QFile::exists(SettingsFilePath()));
}

TEST(SettingsStore, KeyThatCannotBeCreatedFailsWithThePath)
{
  ScopedTestHome home;
  // The config folder is a file: nothing can be created inside it.
  ASSERT_TRUE(QDir(home.configFolder()).removeRecursively());
  // A plain file in the config folder's place makes creating the key fail.
  WriteFile(home.configFolder(), "not a folder");
  EXPECT_EQ(ErrorOf([] { CreateSettingsKey(SettingsKeyPath); }), "Failed to create key " + SettingsKeyPath);
}

TEST(SettingsStore, ValueThatIsNotATextIsAnInvalidDataType)
{
  ScopedTestHome home;
  CreateSettingsKey(SettingsKeyPath);
  WriteSetting(SettingsKeyPath, Mp3QualityValue, "192k");
  WriteSetting(SettingsKeyPath, OpenMp3FolderValue, "true");
  // Edited by hand: an unquoted list and a number-typed variant.
  QByteArray content = ReadFile(SettingsFilePath());
  // An unquoted comma makes QSettings read a list rather than a text.
  content.replace("MP3%20Quality=192k", "MP3%20Quality=192k, 256k");
  // A @Variant value reads back as a type other than text.
  content.replace("Open%20MP3%20Folder=true", "Open%20MP3%20Folder=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x1)");
  WriteFile(SettingsFilePath(), content);
  EXPECT_EQ(ErrorOf([] { ReadSetting(SettingsKeyPath, Mp3QualityValue); }), "Invalid data type for 'MP3 Quality'");
  EXPECT_EQ(ErrorOf([] { ReadSetting(SettingsKeyPath, OpenMp3FolderValue); }),
            "Invalid data type for 'Open MP3 Folder'");
}

TEST(SettingsStore, UnreadableFileIsKeptAsideAndANewOneCanBeStarted)
{
  // 24 fixed bytes, given an explicit length so the zero bytes are kept, followed by 512 bytes
  // made by (i * 37 + 11) % 256, e.g. 11, 48 and 85 for i = 0, 1 and 2.
  QByteArray binary("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0", 24);
  for (int i = 0; i < 512; ++i) {
    binary.append(static_cast<char>((i * 37 + 11) % 256));
  }
  const struct {
    const char* name;
    QByteArray content;
  } cases[] = {
      {"broken section and bytes that are no text",
       "[Software%5C%5CKavo%20FLV%20Player\nno equals sign here\n\xff\xfe\n"},
      {"binary garbage", binary},
      {"text that is no settings file", "Dear diary,\ntoday I lost my settings.\n"},
  };
  // Each case gets a fresh home, so exactly one set-aside copy is expected.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTestHome home;
    WriteFile(SettingsFilePath(), c.content);
    const auto notice = SetAsideUnreadableSettingsFile();
    ASSERT_TRUE(notice.has_value());
    EXPECT_TRUE(notice->contains("could not be read")) << notice->toStdString();
    // The copy keeps the file's name with a suffix after "unreadable-" and holds the original
    // bytes, and the notice names it.
    const QStringList kept = QDir(home.configFolder()).entryList({"kavoflvplayer.ini.unreadable-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(ReadFile(home.configFolder() + "/" + kept.first()), c.content);
    EXPECT_TRUE(notice->contains(kept.first()));
    EXPECT_FALSE(QFileInfo::exists(SettingsFilePath()));

    // After the file is set aside, the store starts a new one that reads back, and a second check
    // finds nothing to set aside.
    CreateSettingsKey(SettingsKeyPath);
    WriteSetting(SettingsKeyPath, Mp3QualityValue, "128k");
    EXPECT_EQ(ReadSetting(SettingsKeyPath, Mp3QualityValue), "128k");
    EXPECT_FALSE(SetAsideUnreadableSettingsFile().has_value());
  }
}

TEST(SettingsStore, SettingsFilesOfOursAreRecognised)
{
  // An empty file counts as a settings file.
  EXPECT_TRUE(LooksLikeSettingsFile(""));
  // A comment, an empty section, a default "@=" line, a CRLF ending and UTF-8 text are all
  // accepted.
  EXPECT_TRUE(LooksLikeSettingsFile("; note\n[General]\n\n[Software%5C%5CKavo%20FLV%20Player]\n@=\n"
                                    "Last%20Open%20Directory=/home/u/v\xc3\xa9/\r\nMP3%20Quality=192k\n"));
  // The length 9 keeps the zero byte, where the text constructor would stop; a zero byte, a line
  // with no name and a byte that is not UTF-8 each reject the file.
  EXPECT_FALSE(LooksLikeSettingsFile(QByteArray("[a]\nx=1\0\n", 9)));
  EXPECT_FALSE(LooksLikeSettingsFile("[a]\n=no name\n"));
  EXPECT_FALSE(LooksLikeSettingsFile("[a]\nx=\xff\n"));
}

TEST(SettingsStore, FileThatCannotBeOpenedIsKeptAside)
{
  ScopedTestHome home;
  // A folder in the file's place cannot be opened as a file, even by root.
  QDir().mkpath(SettingsFilePath());
  // A path that cannot be opened as a file is set aside too, which frees the path.
  const auto notice = SetAsideUnreadableSettingsFile();
  ASSERT_TRUE(notice.has_value());
  EXPECT_FALSE(QFileInfo::exists(SettingsFilePath()));
}

TEST(SettingsStore, TwoProgramsWritingAtOnceLoseNothing)
{
  ScopedTestHome home;
  CreateSettingsKey(SettingsKeyPath);
  QProcess first;
  QProcess second;
  // Each helper gets a value name, a prefix and a count; the test expects the last value to end in
  // count minus one, so 60 writes end at "/first/59".
  first.start(TestHelperPath("settings_writer"), {LastOpenDirectoryValue, "/first/", "60"});
  second.start(TestHelperPath("settings_writer"), {DefaultOutputDirectoryValue, "/second/", "60"});
  ASSERT_TRUE(first.waitForFinished(60000));
  ASSERT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(first.exitCode(), 0);
  EXPECT_EQ(second.exitCode(), 0);
  // A fresh path on the same file: the values as another program would read them.
  QSettings fresh(SettingsFilePath(), QSettings::IniFormat);
  EXPECT_EQ(fresh.value(SettingsKeyPath + "/" + LastOpenDirectoryValue).toString(), "/first/59");
  // Both last values are present, so neither process's saves overwrote the other's value with an
  // older copy.
  EXPECT_EQ(fresh.value(SettingsKeyPath + "/" + DefaultOutputDirectoryValue).toString(), "/second/59");
}

TEST(SettingsStore, SavingKeepsWhatAnotherProgramSavedMeanwhileUnlessTheUserChangedIt)
{
  ScopedTestHome home;
  CreateSettingsKey(SettingsKeyPath);
  WriteSetting(SettingsKeyPath, Mp3QualityValue, "192k");
  WriteSetting(SettingsKeyPath, OpenMp3FolderValue, "true");
  WriteSetting(SettingsKeyPath, VolumeValue, "100");
  // This program read the values above; another one then saves its own.
  ASSERT_EQ(ReadSetting(SettingsKeyPath, Mp3QualityValue), "192k");
  // Another process saves "256k" and "50" with a count of 1, which by the expected values below
  // leaves "256k0" and "500" in the file.
  for (const auto& [name, value] : {std::pair{Mp3QualityValue, "256k"}, std::pair{VolumeValue, "50"}}) {
    QProcess other;
    other.start(TestHelperPath("settings_writer"), {name, value, "1"});
    ASSERT_TRUE(other.waitForFinished(60000));
    ASSERT_EQ(other.exitCode(), 0);
  }
  // Entries are name, value read and value edited. Quality and volume were not edited, so the
  // other process's values stay; the folder flag was edited, so "false" replaces the file's value.
  const QHash<QString, QString> saved =
      SaveEditedSettings(SettingsKeyPath, {{Mp3QualityValue, "192k", "192k"},
                                           {OpenMp3FolderValue, "true", "false"},
                                           {VolumeValue, "100", "100"}});
  const QHash<QString, QString> expected{{Mp3QualityValue, "256k0"}, {OpenMp3FolderValue, "false"}, {VolumeValue, "500"}};
  EXPECT_EQ(saved, expected);
  QSettings fresh(SettingsFilePath(), QSettings::IniFormat);
  for (auto value = expected.begin(); value != expected.end(); ++value) {
    EXPECT_EQ(fresh.value(SettingsKeyPath + "/" + value.key()).toString(), value.value()) << value.key().toStdString();
  }
}

TEST(SettingsStore, SavingWithTheKeyGoneFailsWithTheFirstValueNameEvenWithNothingChanged)
{
  ScopedTestHome home;
  // With no file, the save fails on the first entry even though its value is unchanged, and
  // nothing is written.
  EXPECT_EQ(ErrorOf([] {
              SaveEditedSettings(SettingsKeyPath, {{DefaultOutputDirectoryValue, "/a", "/a"}, {Mp3QualityValue, "128k", "256k"}});
            }),
            "Failed to set data for 'Default Output Directory'");
  EXPECT_EQ(ReadSetting(SettingsKeyPath, Mp3QualityValue), "");
}

}  // namespace
