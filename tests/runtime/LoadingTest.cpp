/*
 * Tests how the runtime loads pictures, animations, movies and text from a local nginx server and
 * from local files, and how XMLDocument parses markup. Suite setup writes the test files into a
 * temporary folder, some through ffmpeg, then starts nginx on that folder; each failed step is
 * recorded in suiteSetUp so every test's SetUp reports it. Loads finish asynchronously: an
 * EventLog listens for the three outcome events and tests wait on it, and LoadDisplay checks that
 * no outcome arrives during the load call itself.
 */
#include "runtime/Errors.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Loader.h"
#include "runtime/display/MovieClip.h"
#include "runtime/events/ErrorEvent.h"
#include "runtime/events/ProgressEvent.h"
#include "runtime/net/URLLoader.h"
#include "runtime/xml/XMLDocument.h"

#include "tests/support/SuiteSetUp.h"
#include "tests/movie/MovieTestSupport.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/NginxServer.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using flash::display::Loader;
using flash::events::ErrorEvent;
using flash::events::Event;
using flash::events::IOErrorEvent;
using flash::events::ProgressEvent;
using flash::events::SecurityErrorEvent;
using flash::net::URLLoader;
using flash::net::URLRequest;
using movie_test::EventLog;

// Every load ends in one of these; listening to all three records an unexpected outcome in
// log.seen.
const QStringList kLoadEvents = {Event::COMPLETE, IOErrorEvent::IO_ERROR, SecurityErrorEvent::SECURITY_ERROR};

class LoadingTest : public ::testing::Test {
 protected:
  // Each step's result is collected with a label rather than asserted, and SetUp fails every test
  // with the collected problems.
  static void SetUpTestSuite()
  {
    folder = new QTemporaryDir;
    const QString path = folder->path();
    suiteSetUp.expect(movie_test::WriteImage(path + "/red.png", 4, 3, qRgb(255, 0, 0)), "making red.png");
    suiteSetUp.expect(movie_test::WriteImage(path + "/blue.jpg", 8, 6, qRgb(0, 0, 255)), "making blue.jpg");
    // Converted from red.png, so it keeps the 4x3 size the cases expect.
    suiteSetUp.expect(movie_test::RunFfmpeg({"-i", path + "/red.png", path + "/red.gif"}), "making red.gif");
    // 5 frames per second for 0.6 seconds gives the 3 frames the animated cases expect.
    suiteSetUp.expect(movie_test::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=32x24:rate=5", "-t", "0.6", path + "/anim.gif"}), "making anim.gif");
    suiteSetUp.expect(movie_test::RunFfmpeg(
        {"-f", "lavfi", "-i", "testsrc=size=32x24:rate=5", "-t", "0.6", "-c:v", "libwebp_anim", "-loop", "0",
         path + "/anim.webp"}), "making anim.webp");
    // The version 8, 320x200 stage, frame rate 24 and colour 336699 are each checked by the movie
    // test.
    suiteSetUp.expect(movie_test::WriteFile(path + "/movie.swf", movie_test::SwfFile(8, QSizeF(320, 200), 24, 0x336699)), "making movie.swf");
    suiteSetUp.expect(movie_test::WriteFile(path + "/junk.bin", QByteArray("not a picture at all")), "making junk.bin");
    // Non-ASCII UTF-8 text, used to check how loaded text is decoded.
    suiteSetUp.expect(movie_test::WriteFile(path + "/page.txt", QString::fromUtf8("größe").toUtf8()), "making page.txt");
    // 3 MiB (3145728 bytes), large enough for progress totals to matter and to make the witness
    // load in the shutdown test take a while.
    suiteSetUp.expect(movie_test::WriteFile(path + "/big.bin", QByteArray(3 * 1024 * 1024, 'x')), "making big.bin");
    server = new NginxServer(path, path);
    const bool started = server->start();
    suiteSetUp.expect(started, "starting nginx: " + server->error().toStdString());
  }
  void SetUp() override { ASSERT_TRUE(suiteSetUp.ok()) << suiteSetUp.problems(); }
  static inline SuiteSetUp suiteSetUp;
  // Stops the server before deleting the folder it serves.
  static void TearDownTestSuite()
  {
    delete server;
    delete folder;
  }

  // Listens before load() so no outcome can be missed, then checks that the outcome waits until
  // after the call.
  std::shared_ptr<Loader> LoadDisplay(flash::Player& player, const QString& url, EventLog& log)
  {
    auto loader = std::make_shared<Loader>(player);
    log.listen(*loader->contentLoaderInfo(), kLoadEvents);
    loader->load(URLRequest(url));
    EXPECT_TRUE(log.seen.isEmpty()) << "an outcome arrived during the load call";
    return loader;
  }

  static QString Http(const QString& name) { return server->httpBase() + "/" + name; }

  static QTemporaryDir* folder;
  static NginxServer* server;
};
QTemporaryDir* LoadingTest::folder = nullptr;
NginxServer* LoadingTest::server = nullptr;

// One loadable file with its expected content type, whether it becomes an animation, and its pixel
// size.
struct ContentCase {
  const char* file;
  const char* contentType;
  bool animated;
  int width;
  int height;
};
// Names each parameterised case by its file in test output.
void PrintTo(const ContentCase& item, std::ostream* out)
{
  *out << item.file;
}

class LoadedContentTest : public LoadingTest, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(LoadedContentTest, PicturesAndAnimationsBecomeBitmapsAndClips)
{
  const ContentCase& item = GetParam();
  auto player = movie_test::MakePlayer();
  EventLog log;
  auto loader = LoadDisplay(*player, Http(item.file), log);
  ASSERT_TRUE(log.waitFor(Event::COMPLETE)) << log.seen.join(",").toStdString();
  const auto& info = *loader->contentLoaderInfo();
  EXPECT_EQ(info.contentType(), item.contentType);
  EXPECT_EQ(info.width(), item.width);
  EXPECT_EQ(info.height(), item.height);
  // The content must also be the loader's first display child.
  EXPECT_EQ(loader->getChildAt(0), loader->content());
  if (item.animated) {
    auto clip = std::dynamic_pointer_cast<flash::display::MovieClip>(loader->content());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->totalFrames(), 3);
    EXPECT_TRUE(clip->isPlaying());
    // Renders frame one, steps once, and expects the second frame's picture to differ.
    const QImage first = runtime_test::Render(*clip, 32, 24);
    clip->advanceFrame();
    EXPECT_NE(runtime_test::Render(*clip, 32, 24), first) << "the second frame shows another picture";
  } else {
    auto bitmap = std::dynamic_pointer_cast<flash::display::Bitmap>(loader->content());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width(), item.width);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, LoadedContentTest,
                         ::testing::Values(ContentCase{"red.png", "image/png", false, 4, 3},
                                           ContentCase{"blue.jpg", "image/jpeg", false, 8, 6},
                                           ContentCase{"red.gif", "image/gif", false, 4, 3},
                                           ContentCase{"anim.gif", "image/gif", true, 32, 24},
                                           ContentCase{"anim.webp", "image/webp", true, 32, 24}));

TEST_F(LoadingTest, AMovieFileShowsItsStageInItsBackgroundColourWithItsHeaderFacts)
{
  auto player = movie_test::MakePlayer();
  EventLog log;
  auto loader = LoadDisplay(*player, Http("movie.swf"), log);
  ASSERT_TRUE(log.waitFor(Event::COMPLETE));
  const auto& info = *loader->contentLoaderInfo();
  EXPECT_EQ(info.contentType(), "application/x-shockwave-flash");
  EXPECT_EQ(info.swfVersion(), 8);
  EXPECT_EQ(info.actionScriptVersion(), 3);
  EXPECT_DOUBLE_EQ(info.frameRate(), 24);
  EXPECT_DOUBLE_EQ(loader->content()->width(), 320);
  EXPECT_DOUBLE_EQ(loader->content()->height(), 200);
  const QImage picture = runtime_test::Render(*loader->content(), 330, 210);
  EXPECT_EQ(runtime_test::Hex(picture.pixel(160, 100)), "336699");
  // Outside the 320x200 stage the 330x210 render stays white, so the background colour covers only
  // the stage.
  EXPECT_EQ(runtime_test::Hex(picture.pixel(325, 205)), "ffffff");
}

TEST_F(LoadingTest, DisplayLoadsThatFailReportAnIoErrorAfterTheCall)
{
  // A missing file on the server, a port nothing listens on, an unknown file type, and a missing
  // local path.
  const struct {
    QString url;
    QString text;
  } cases[] = {
      {Http("missing.png"), "Error #2035: URL Not Found. URL: " + Http("missing.png")},
      {QStringLiteral("http://127.0.0.1:%1/red.png").arg(NginxServer::UnusedPort()),
       QStringLiteral("Error #2035: URL Not Found. URL: http://127.0.0.1:%1/red.png")},
      {Http("junk.bin"), "Error #2124: Loaded file is an unknown type."},
      {folder->path() + "/missing.png", "Error #2035: URL Not Found. URL: " + folder->path() + "/missing.png"},
  };
  auto player = movie_test::MakePlayer();
  for (const auto& item : cases) {
    EventLog log;
    QString text;
    auto loader = std::make_shared<Loader>(*player);
    loader->contentLoaderInfo()->addTypedListener<IOErrorEvent>(IOErrorEvent::IO_ERROR,
                                                                [&](IOErrorEvent& event) { text = event.text(); });
    log.listen(*loader->contentLoaderInfo(), kLoadEvents);
    loader->load(URLRequest(item.url));
    ASSERT_TRUE(log.waitFor(IOErrorEvent::IO_ERROR)) << item.url.toStdString();
    // Exactly one outcome: the IO error, with no complete before it.
    EXPECT_EQ(log.seen, QStringList({IOErrorEvent::IO_ERROR}));
    // The unused-port message keeps its %1 placeholder, so its text is not compared.
    if (!item.text.contains("%1")) {
      EXPECT_EQ(text, item.text);
    }
    EXPECT_FALSE(loader->content());
  }
}

TEST_F(LoadingTest, OtherSchemesAreRefused)
{
  auto player = movie_test::MakePlayer();
  Loader loader(*player);
  // Loader refuses other schemes by throwing during the call.
  EXPECT_THROW(loader.load(URLRequest("ftp://127.0.0.1/red.png")), flash::SecurityError);
  EXPECT_THROW(loader.load(URLRequest("data:image/png;base64,AAAA")), flash::SecurityError);

  auto text = std::make_shared<URLLoader>(*player);
  EventLog log;
  log.listen(*text, kLoadEvents);
  // URLLoader refuses the same way with an event instead, sent after load() returns.
  text->load(URLRequest("ftp://127.0.0.1/page.txt"));
  EXPECT_TRUE(log.seen.isEmpty());
  ASSERT_TRUE(log.waitFor(SecurityErrorEvent::SECURITY_ERROR));
  EXPECT_EQ(log.seen, QStringList({SecurityErrorEvent::SECURITY_ERROR}));
}

TEST_F(LoadingTest, TextRequestsReachTheServerWithTheirMethodFormDataAndHeaders)
{
  auto player = movie_test::MakePlayer();
  auto loader = std::make_shared<URLLoader>(*player);
  EventLog log;
  log.listen(*loader, kLoadEvents);

  URLRequest post(Http("page.txt"));
  post.method = flash::net::URLRequestMethod::POST;
  // Fills the optional form data before setting fields.
  post.data.emplace();
  post.data->set("name", "a b&c");
  post.data->set("n", "1");
  post.requestHeaders.push_back({"pragma", "no-cache"});
  loader->load(post);
  ASSERT_TRUE(log.waitFor(Event::COMPLETE));
  EXPECT_EQ(loader->data(), QString::fromUtf8("größe"));

  URLRequest get(Http("page.txt"));
  get.data.emplace();
  get.data->set("q", "x y");
  loader->load(get);
  // A count of 2 waits for the second complete, the GET's.
  ASSERT_TRUE(log.waitFor(Event::COMPLETE, 2));

  const QStringList requests = server->requests(2);
  ASSERT_GE(requests.size(), 2);
  EXPECT_EQ(requests[requests.size() - 2], "POST /page.txt HTTP/1.1|pragma=no-cache|type=application/x-www-form-urlencoded|body=name=a+b%26c&n=1");
  // For GET the form data goes into the query string, and no header, type or body is sent.
  EXPECT_EQ(requests.last(), "GET /page.txt?q=x+y HTTP/1.1|pragma=-|type=-|body=-");
}

TEST_F(LoadingTest, TextLoadsReportProgressAndFailures)
{
  auto player = movie_test::MakePlayer();
  auto loader = std::make_shared<URLLoader>(*player);
  EventLog log;
  log.listen(*loader, kLoadEvents);
  qint64 lastLoaded = 0;
  qint64 lastTotal = 0;
  loader->addTypedListener<ProgressEvent>(ProgressEvent::PROGRESS, [&](ProgressEvent& event) {
    lastLoaded = event.bytesLoaded();
    lastTotal = event.bytesTotal();
  });
  loader->load(URLRequest(Http("big.bin")));
  ASSERT_TRUE(log.waitFor(Event::COMPLETE));
  // The last progress event reports the full 3 MiB, with loaded equal to total.
  EXPECT_EQ(lastTotal, 3 * 1024 * 1024);
  EXPECT_EQ(lastLoaded, lastTotal);
  EXPECT_EQ(loader->bytesLoaded(), 3 * 1024 * 1024);

  loader->load(URLRequest(Http("missing.txt")));
  ASSERT_TRUE(log.waitFor(IOErrorEvent::IO_ERROR));
  // An empty request is refused by throwing during the call.
  EXPECT_THROW(loader->load(URLRequest()), flash::ArgumentError);
}

TEST_F(LoadingTest, RelativePathsComeFromTheHostFirstThenFromTheMovieFolder)
{
  QStringList asked;
  flash::Player::Host host;
  // Relative paths are offered to the host first; returning nullptr lets the load fall back to the
  // base folder.
  host.openResource = [&](const QString& path) -> QIODevice* {
    asked << path;
    if (path != "served.txt") {
      return nullptr;
    }
    auto* buffer = new QBuffer;
    buffer->setData("from the host");
    return buffer;
  };
  host.base = QUrl::fromLocalFile(folder->path() + "/");
  auto player = movie_test::MakePlayer(host);
  auto loader = std::make_shared<URLLoader>(*player);
  EventLog log;
  log.listen(*loader, kLoadEvents);

  loader->load(URLRequest("served.txt"));
  ASSERT_TRUE(log.waitFor(Event::COMPLETE, 1));
  EXPECT_EQ(loader->data(), "from the host");
  loader->load(URLRequest("page.txt"));
  ASSERT_TRUE(log.waitFor(Event::COMPLETE, 2));
  EXPECT_EQ(loader->data(), QString::fromUtf8("größe"));
  // An absolute file URL skips the host, so asked keeps only the two relative names.
  loader->load(URLRequest(QUrl::fromLocalFile(folder->path() + "/page.txt").toString()));
  ASSERT_TRUE(log.waitFor(Event::COMPLETE, 3));
  EXPECT_EQ(asked, QStringList({"served.txt", "page.txt"}));

  // A player with no host or base cannot resolve a relative path, so the load ends in an IO error.
  auto homeless = movie_test::MakePlayer();
  auto lost = std::make_shared<URLLoader>(*homeless);
  EventLog lostLog;
  lostLog.listen(*lost, kLoadEvents);
  lost->load(URLRequest("page.txt"));
  EXPECT_TRUE(lostLog.waitFor(IOErrorEvent::IO_ERROR));
}

TEST_F(LoadingTest, TheMovieEndingStopsItsLoads)
{
  auto ended = movie_test::MakePlayer();
  auto stopped = std::make_shared<URLLoader>(*ended);
  EventLog log;
  log.listen(*stopped, kLoadEvents);
  stopped->load(URLRequest(Http("page.txt")));
  // Shutting down right after load() must keep this loader from reporting any outcome.
  ended->shutdown();

  // A load started after it on a running movie still completes, so the first had its chance to report.
  auto running = movie_test::MakePlayer();
  auto witness = std::make_shared<URLLoader>(*running);
  EventLog witnessLog;
  witnessLog.listen(*witness, kLoadEvents);
  // Started after the shutdown and on a larger file, so its completion shows the first load had
  // time to report.
  witness->load(URLRequest(Http("big.bin")));
  ASSERT_TRUE(witnessLog.waitFor(Event::COMPLETE));
  EXPECT_TRUE(log.seen.isEmpty());
}

TEST(XMLDocumentTest, ReadsElementsAttributesAndTexts)
{
  flash::xml::XMLDocument document;
  // Whitespace-only text between elements is dropped, so skin has two children and its first child
  // is the element, not the declaration or comment.
  document.ignoreWhite = true;
  document.parseXML("<?xml version=\"1.0\"?>\n<!-- skin -->\n<skin>\n  <playBtn over=\"a.png\" out=\"b.png\"/>\n"
                    "  <title>  Hello  </title>\n</skin>");
  const auto root = document.firstChild();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->nodeName(), "skin");
  ASSERT_EQ(root->childNodes().size(), 2u);
  const auto button = root->childNodes()[0];
  EXPECT_EQ(button->nodeName(), "playBtn");
  EXPECT_EQ(button->attributes().value("over"), "a.png");
  EXPECT_EQ(button->attributes().value("out"), "b.png");
  // An element has a null value; a text node below has a null name.
  EXPECT_TRUE(button->nodeValue().isNull());
  const auto text = root->childNodes()[1]->firstChild();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->nodeType(), flash::xml::XMLNodeType::TEXT_NODE);
  // Text with content keeps its surrounding spaces.
  EXPECT_EQ(text->nodeValue(), "  Hello  ");
  EXPECT_TRUE(text->nodeName().isNull());

  // Mismatched tags and empty input both throw ArgumentError.
  EXPECT_THROW(document.parseXML("<skin><a></skin>"), flash::ArgumentError);
  EXPECT_THROW(document.parseXML(""), flash::ArgumentError);
}

}  // namespace
