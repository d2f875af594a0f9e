// tools/movie_host driven as a user drives it: requests on its standard input, answers and the movie's
// own calls on its standard output, its window on a virtual screen with a window manager.
#include "tests/support/Media.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/XDesktop.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kMovieHost = QStringLiteral(KAVO_BUILD_PROGRAM_ROOT "/tools/movie_host");
const QString kSampleSkin = QStringLiteral(KAVO_SOURCE_DIR "/resources/skins/sample");

QString Invoke(const QString& name, const QString& arguments = {})
{
  return QStringLiteral("<invoke name=\"%1\" returntype=\"xml\"><arguments>%2</arguments></invoke>").arg(name, arguments);
}

// One movie_host process; every line it printed is kept.
class MovieHostProcess {
 public:
  MovieHostProcess(const XDesktop& screen, const QString& home, const QStringList& arguments)
  {
    QProcessEnvironment environment = screen.environment();
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/config");
    process.setProcessEnvironment(environment);
    process.start(kMovieHost, arguments);
  }
  ~MovieHostProcess()
  {
    process.kill();
    process.waitForFinished(5000);
  }

  // Reads lines until one satisfies `match` (looking at lines read before too, from `from` on); its
  // index, or -1 when the program ended or went silent for 15 s first.
  int waitForLine(const std::function<bool(const QString&)>& match, int from = 0)
  {
    for (int index = from;; ++index) {
      while (index >= lines.size()) {
        if (!readLine()) {
          return -1;
        }
      }
      if (match(lines[index])) {
        return index;
      }
    }
  }
  int waitForLineContaining(const QString& text, int from = 0)
  {
    return waitForLine([&](const QString& line) { return line.contains(text); }, from);
  }
  // Sends one request and returns the first line after it that is not one of the movie's own calls.
  QString ask(const QString& request)
  {
    const int from = static_cast<int>(lines.size());
    process.write(request.toUtf8() + '\n');
    const int index = waitForLine([](const QString& line) { return !line.startsWith("<invoke"); }, from);
    return index < 0 ? QStringLiteral("(no answer)") : lines[index];
  }

  QProcess process;
  QStringList lines;

 private:
  bool readLine()
  {
    while (!process.canReadLine()) {
      if (!process.waitForReadyRead(15000)) {
        return false;
      }
    }
    QByteArray line = process.readLine();
    line.chop(1);
    lines << QString::fromUtf8(line);
    return true;
  }
};

class MovieHostToolTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(screen.start()) << screen.error().toStdString();
    ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, clip(), 2));
  }
  QString clip() const { return folder.path() + "/clip.flv"; }

  XDesktop screen;
  QTemporaryDir folder;
  QTemporaryDir home;
};

TEST_F(MovieHostToolTest, AnswersRequestsFromStandardInputDumpsTheStageAndStaysOpenAfterTheInput)
{
  MovieHostProcess host(screen, home.path(), {"type_video=flv", "url=" + clip(), "auto_play=false"});
  ASSERT_GE(host.waitForLineContaining("onPauseBtnClick"), 0) << host.lines.join('\n').toStdString();
  EXPECT_EQ(host.ask(Invoke("setVolume", "<number>40</number>")), "<undefined/>");
  EXPECT_EQ(host.ask("<invoke name=\"setVolume\"><arguments><number>"), "");
  EXPECT_EQ(host.ask(Invoke("noSuchFunction")), "");

  const int dumpStart = static_cast<int>(host.lines.size());
  // The dump ends where the answer of the request after it begins.
  host.process.write("dump\n" + Invoke("getCurrPosition").toUtf8() + "\n");
  const int dumpEnd = host.waitForLine([](const QString& line) { return line.startsWith("<number>"); }, dumpStart);
  ASSERT_GE(dumpEnd, 0);
  const QStringList dump = host.lines.mid(dumpStart, dumpEnd - dumpStart).filter(QRegularExpression("^(?!<invoke)"));
  ASSERT_GT(dump.size(), 5);
  const QRegularExpression entry(R"(^( *)name=\S* class=(\w+) x=-?\d+(\.\d\d?)? y=-?\d+(\.\d\d?)? )"
                                 R"(width=-?\d+(\.\d\d?)? height=-?\d+(\.\d\d?)? visible=(true|false)$)");
  QStringList classesAtDepth2;
  for (const QString& line : dump) {
    const QRegularExpressionMatch match = entry.match(line);
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();
    if (match.captured(1).size() == 4) {
      classesAtDepth2 << match.captured(2);
    }
  }
  EXPECT_TRUE(dump[0].startsWith("name= class=Stage x=0 y=0 ")) << dump[0].toStdString();
  EXPECT_TRUE(dump[1].startsWith("  name=") && dump[1].contains(" class=VideoPlayer x=0 y=0 "))
      << dump[1].toStdString();
  for (const char* part : {"PlayBtn", "PauseBtn", "FullBtn", "TimeLine", "VolumeControl", "MovieClip"}) {
    EXPECT_TRUE(classesAtDepth2.contains(part)) << part;
  }
  // Paused: the play button shows, the pause button does not.
  EXPECT_TRUE(dump.filter(QRegularExpression("^    name=\\S* class=PlayBtn .* visible=true$")).size() == 1);
  EXPECT_TRUE(dump.filter(QRegularExpression("^    name=\\S* class=PauseBtn .* visible=false$")).size() == 1);

  EXPECT_EQ(host.ask(Invoke("closeVideo")), "<undefined/>");
  EXPECT_EQ(host.ask(Invoke("getCurrPosition")), "<number>-1</number>");

  host.process.closeWriteChannel();
  const QString window = screen.xdotool({"search", "--sync", "--onlyvisible", "--name", "^Movie Host$"}).section('\n', 0, 0);
  ASSERT_FALSE(window.isEmpty());
  EXPECT_EQ(host.process.state(), QProcess::Running);
  screen.xdotool({"windowactivate", "--sync", window, "key", "--clearmodifiers", "alt+F4"});
  ASSERT_TRUE(host.process.waitForFinished(15000));
  EXPECT_EQ(host.process.exitCode(), 0);
}

TEST_F(MovieHostToolTest, AHostileSkinIsUnreadableAndTheMoviePlaysOnWithoutIt)
{
  QTemporaryDir skin;
  for (const QString& name : QDir(kSampleSkin).entryList(QDir::Files)) {
    QFile::copy(kSampleSkin + "/" + name, skin.path() + "/" + name);
  }
  QFile document(skin.path() + "/skin.xml");
  ASSERT_TRUE(document.open(QIODevice::WriteOnly | QIODevice::Truncate));
  document.write("<skin>" + QByteArray("<a>").repeated(200'000) + QByteArray("</a>").repeated(200'000) + "</skin>");
  document.close();

  MovieHostProcess host(screen, home.path(),
                        {"--base", skin.path(), "xml_path=" + skin.path() + "/skin.xml",
                         "pl_path=" + skin.path() + "/preloader.gif"});
  ASSERT_GE(host.waitForLineContaining("onErorPalyer"), 0) << host.lines.join('\n').toStdString();
  EXPECT_TRUE(host.lines.filter("onErorPalyer").first().contains("<number>0</number><string>XML read error</string>"));

  // A request nested far too deep is refused; the movie answers the next one.
  const QString deep = QString("<object><property id=\"a\">").repeated(200'000) + "<null/>" +
                       QString("</property></object>").repeated(200'000);
  EXPECT_EQ(host.ask(Invoke("setControlState", "<string>back</string>" + deep)), "");

  // Without a skin the movie still plays: metadata and ticks find no labels to update.
  EXPECT_EQ(host.ask(Invoke("playVideo", "<string>flv</string><string>" + clip() + "</string>")), "<undefined/>");
  ASSERT_GE(host.waitForLineContaining("onMetaData"), 0) << host.lines.join('\n').toStdString();
  ASSERT_GE(host.waitForLineContaining("NetStream.Play.Stop"), 0) << host.lines.join('\n').toStdString();
  EXPECT_EQ(host.ask(Invoke("closeVideo")), "<undefined/>");
  EXPECT_EQ(host.ask(Invoke("getCurrPosition")), "<number>-1</number>");
}

}  // namespace
