/*
 * Checks how folder and tool paths are derived: the program files folder comes from
 * kProgramRootVariable, documents from the test home, and helper tools from "<root>/Kavo FLV
 * Player/Bin". LocateFFmpeg prefers Bin/ffmpeg, falls back to the ffmpeg on PATH with a notice
 * naming both, and keeps the Bin path with no notice when neither exists. Tests change environment
 * variables and put them back; ScopedVariable does this when it leaves scope, even after an
 * assertion returns early.
 */
#include "shared/SpecialFolders.h"

#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SpecialFolders, ProgramFilesComesFromTheOverrideWithoutFinalSlash)
{
  const QByteArray old = qgetenv(kProgramRootVariable);
  qputenv(kProgramRootVariable, "/opt/apps/");
  // The trailing slash is dropped, so "/opt/apps/" gives "/opt/apps", and the tool path joins that
  // with "Kavo FLV Player/Bin/ffmpeg".
  EXPECT_EQ(GetSpecialFolderPath(kFolderProgramFiles), "/opt/apps");
  EXPECT_EQ(ToolPathInBin("ffmpeg"), "/opt/apps/Kavo FLV Player/Bin/ffmpeg");
  qputenv(kProgramRootVariable, old);
}

TEST(SpecialFolders, DocumentsIsTheUsersDocumentsFolder)
{
  ScopedTestHome home;
  EXPECT_EQ(GetSpecialFolderPath(kFolderMyDocuments), home.documentsFolder());
}

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
 public:
  // Remembers whether the variable was set as well as its text, because qgetenv gives an empty
  // array both for an unset variable and for an empty one.
  ScopedVariable(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
  {
    qputenv(name, value);
  }
  explicit ScopedVariable(const char* name) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
  {
    qunsetenv(name);
  }
  // Puts back the earlier state: the old text if the variable was set before, otherwise no
  // variable at all.
  ~ScopedVariable()
  {
    if (had_) {
      qputenv(name_, old_);
    } else {
      qunsetenv(name_);
    }
  }

 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

TEST(SpecialFolders, AProgramOutsideAnyProgramFolderLooksForItsHelpersBesideItself)
{
  ScopedVariable noRoot(kProgramRootVariable);
  // With no root variable there is no program files folder, so the program folder is the
  // executable's own, and tools are looked for in its Bin.
  EXPECT_EQ(GetSpecialFolderPath(kFolderProgramFiles), QString());
  EXPECT_EQ(ProgramFolderPath(), QCoreApplication::applicationDirPath());
  EXPECT_EQ(ToolPathInBin("kavomp3converter"), QCoreApplication::applicationDirPath() + "/Bin/kavomp3converter");
}

TEST(SpecialFolders, FFmpegInBinComesFirst)
{
  // The suite runs with the build tree as the program root, whose Bin/ffmpeg links to the system's.
  const ToolLocation ffmpeg = LocateFFmpeg();
  EXPECT_EQ(ffmpeg.path, ToolPathInBin("ffmpeg"));
  EXPECT_TRUE(ffmpeg.path.endsWith("/Kavo FLV Player/Bin/ffmpeg")) << ffmpeg.path.toStdString();
  EXPECT_EQ(ffmpeg.notice, QString());
}

TEST(SpecialFolders, WithoutBinFFmpegTheOneOnThePathIsUsedAndNamed)
{
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  ScopedVariable emptyRoot(kProgramRootVariable, root.path().toLocal8Bit());
  // The temporary root has no Bin/ffmpeg, so the expected fallback is the first ffmpeg on the real
  // PATH, and the test needs one to be installed.
  const QString onPath = QStandardPaths::findExecutable("ffmpeg");
  ASSERT_FALSE(onPath.isEmpty());
  const ToolLocation ffmpeg = LocateFFmpeg();
  EXPECT_EQ(ffmpeg.path, onPath);
  EXPECT_EQ(ffmpeg.notice, "Bin/ffmpeg is missing (looked for " + root.path() + "/Kavo FLV Player/Bin/ffmpeg): using " +
                               onPath + " from the PATH");
}

TEST(SpecialFolders, WithNoFFmpegAnywhereBinsPathStandsAndNothingIsSaid)
{
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  ScopedVariable emptyRoot(kProgramRootVariable, root.path().toLocal8Bit());
  // With PATH pointing at an empty folder, ffmpeg is found nowhere, and the Bin path stands alone.
  ScopedVariable emptyPath("PATH", root.path().toLocal8Bit());
  const ToolLocation ffmpeg = LocateFFmpeg();
  EXPECT_EQ(ffmpeg.path, root.path() + "/Kavo FLV Player/Bin/ffmpeg");
  EXPECT_EQ(ffmpeg.notice, QString());
}

TEST(SpecialFolders, UnknownNumberGivesEmptyText)
{
  // A number that names no folder gives empty text instead of a failure.
  EXPECT_EQ(GetSpecialFolderPath(26), QString());
}

}  // namespace
