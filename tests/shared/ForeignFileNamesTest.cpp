// Files whose names are not valid UTF-8, as old archives and copies from other systems have them: named on
// the command line, met in a folder walk or dropped, each is reached and shown with replacement characters.
#include "shared/ForeignFileNames.h"
#include "shared/InformationOptions.h"
#include "shared/ProgramArguments.h"
#include "shared/VideoGathering.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const QString kReplaced = QString(2, QChar(0xfffd));

bool MakeNamed(const QByteArray& path, const QByteArray& content)
{
  const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0) {
    return false;
  }
  const bool written = ::write(file, content.constData(), static_cast<size_t>(content.size())) == content.size();
  return ::close(file) == 0 && written;
}

QByteArray ContentOf(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(not reached)");
}

class ForeignFileNamesTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(folder.isValid());
    root = QFile::encodeName(folder.path());
    ASSERT_TRUE(MakeNamed(root + "/bad\xff\xfe.flv", "bad video"));
    ASSERT_TRUE(MakeNamed(root + "/a.flv", "a"));
    ASSERT_TRUE(MakeNamed(root + "/c.flv", "c"));
    ASSERT_EQ(::mkdir(root + "/old \xe9t\xe9", 0755), 0);
    ASSERT_TRUE(MakeNamed(root + "/old \xe9t\xe9/inside.mp4", "inside"));
    ASSERT_TRUE(MakeNamed(root + "/old \xe9t\xe9/caf\xe9.mp4", "cafe"));
  }

  QTemporaryDir folder;
  QByteArray root;
};

TEST_F(ForeignFileNamesTest, ANameThatIsNotUtf8IsReachedThroughALinkNamedAsItIsShown)
{
  const QString usable = UsablePath(root + "/bad\xff\xfe.flv");
  EXPECT_EQ(QFileInfo(usable).fileName(), "bad" + kReplaced + ".flv");
  EXPECT_TRUE(QFileInfo(usable).isFile());
  EXPECT_EQ(ContentOf(usable), "bad video");
  EXPECT_EQ(NamedPath(usable), root + "/bad\xff\xfe.flv");
  EXPECT_EQ(UsablePath(root + "/bad\xff\xfe.flv"), usable) << "the same file, the same link";
  // Another name that is shown the same way is another file.
  ASSERT_TRUE(MakeNamed(root + "/bad\xfe\xff.flv", "other"));
  EXPECT_EQ(ContentOf(UsablePath(root + "/bad\xfe\xff.flv")), "other");
  EXPECT_EQ(ContentOf(usable), "bad video");

  // A relative name, from the current folder; a valid name is used as it is.
  const QString here = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  EXPECT_EQ(ContentOf(UsablePath("bad\xff\xfe.flv")), "bad video");
  EXPECT_EQ(UsablePath("a.flv"), "a.flv");
  QDir::setCurrent(here);

  // A dropped address of the file.
  const QUrl dropped(QStringLiteral("file://") + QString::fromLatin1((root + "/bad\xff\xfe.flv").toPercentEncoding("/")));
  EXPECT_EQ(ContentOf(UsableLocalFile(dropped)), "bad video");
  EXPECT_EQ(UsableLocalFile(QUrl::fromLocalFile(folder.path() + "/a.flv")), folder.path() + "/a.flv");
}

TEST_F(ForeignFileNamesTest, ACommandLineKeepsTheBytesOfAFileItNames)
{
  std::vector<std::string> texts{"kavomp3converter", (root + "/bad\xff\xfe.flv").toStdString(),
                                 (root + "/a.flv").toStdString(), "not\xff there.flv"};
  std::vector<char*> argv;
  for (std::string& text : texts) {
    argv.push_back(text.data());
  }
  argv.push_back(nullptr);
  ProgramArguments arguments(static_cast<int>(texts.size()), argv.data(), kConverterInformation);
  ASSERT_EQ(arguments.operands().size(), 3);
  EXPECT_EQ(ContentOf(arguments.operands().at(0)), "bad video");
  EXPECT_EQ(arguments.operands().at(1), folder.path() + "/a.flv");
  // A name of nothing stays a name: it is said not to exist, as any other.
  EXPECT_EQ(arguments.operands().at(2), "not" + QString(QChar(0xfffd)) + " there.flv");
}

TEST_F(ForeignFileNamesTest, AFolderWalkListsEveryVideoWhateverItsNameOrItsFoldersName)
{
  QStringList found;
  GatherVideos({folder.path()}, [&](const QStringList& piece) { found << piece; });
  QStringList shown;
  QByteArrayList contents;
  for (const QString& video : found) {
    shown << QFileInfo(video).fileName();
    contents << ContentOf(video);
  }
  EXPECT_EQ(shown, QStringList({"a.flv", "bad" + kReplaced + ".flv", "c.flv", "caf" + QString(QChar(0xfffd)) + ".mp4",
                                "inside.mp4"}));
  EXPECT_EQ(contents, QByteArrayList({"a", "bad video", "c", "cafe", "inside"}));
}

}  // namespace
