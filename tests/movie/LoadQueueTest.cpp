/*
 * Tests the CLoader queue: entries are added with addToLoad, and startLoad runs them one at a time
 * in queue order. LOAD_ALL_COMPLETED then reports the run, and getLoadedData holds one result per
 * entry. The same file tests the text and display workers on their own (CLoaderPHP, CLoaderSWF),
 * the three parse forms of CXMLToArray, and LoadedButton's swap from placeholder to loaded images.
 * The suite writes its images, skin and movie into one temporary folder served by a single nginx
 * server, while each test makes its own player. Reports arrive after the starting call returns, so
 * tests wait on an EventLog instead of checking at once.
 */
#include "movie/classes/CLoadErrorEvent.h"
#include "movie/classes/CLoader.h"
#include "movie/classes/CXMLToArray.h"
#include "movie/classes/LoadedButton.h"
#include "runtime/display/Bitmap.h"

#include "tests/support/SuiteSetUp.h"
#include "tests/movie/MovieTestSupport.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/NginxServer.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using classes::CLoader;
using classes::CLoadErrorEvent;
using movie_test::EventLog;

// The skin has two playBtn elements and a timeline with text, so the parse tests can show that the
// later duplicate wins. The same bytes are served as skin.xml and compared with the text result.
const char* const kSkin =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<skin>\n"
    "  <playBtn over=\"play-over.png\" out=\"play-out.png\" width=\"20\"/>\n"
    "  <timeline x=\"5\">first</timeline>\n"
    "  <playBtn over=\"second.png\"/>\n"
    "</skin>\n";

class LoadQueueTest : public ::testing::Test {
 protected:
  // Failures are recorded in suiteSetUp instead of asserted here, so each test's SetUp fails with
  // the collected problems.
  static void SetUpTestSuite()
  {
    folder = new QTemporaryDir;
    const QString path = folder->path();
    suiteSetUp.expect(movie_test::WriteImage(path + "/red.png", 4, 3, qRgb(255, 0, 0)), "making red.png");
    suiteSetUp.expect(movie_test::WriteImage(path + "/blue.jpg", 8, 6, qRgb(0, 0, 255)), "making blue.jpg");
    suiteSetUp.expect(movie_test::WriteFile(path + "/skin.xml", kSkin), "making skin.xml");
    // Version 8 and frame rate 24 are the header facts the trace test expects back.
    suiteSetUp.expect(movie_test::WriteFile(path + "/movie.swf", movie_test::SwfFile(8, QSizeF(320, 200), 24, 0x336699)), "making movie.swf");
    server = new NginxServer(path, path);
    const bool started = server->start();
    // The server's error text is taken even on success, but it is only shown when start failed.
    suiteSetUp.expect(started, "starting nginx: " + server->error().toStdString());
  }
  void SetUp() override { ASSERT_TRUE(suiteSetUp.ok()) << suiteSetUp.problems(); }
  static inline SuiteSetUp suiteSetUp;
  static void TearDownTestSuite()
  {
    delete server;
    delete folder;
  }
  static QString Http(const QString& name) { return server->httpBase() + "/" + name; }

  // Each test gets a fresh player, so listeners and loaders never carry over between tests.
  std::unique_ptr<flash::Player> player = movie_test::MakePlayer();
  static QTemporaryDir* folder;
  static NginxServer* server;
};
QTemporaryDir* LoadQueueTest::folder = nullptr;
NginxServer* LoadQueueTest::server = nullptr;

// Entry options asking for POST with no variables.
QVariantMap Post()
{
  return {{"method", "POST"}, {"vars", QVariantMap()}};
}

TEST_F(LoadQueueTest, ARunGivesOneResultPerEntryInQueueOrderAfterStartLoadReturns)
{
  auto queue = std::make_shared<CLoader>(*player);
  EventLog log;
  log.listen(*queue, {CLoader::LOAD_ALL_COMPLETED});
  queue->addToLoad(queue->TYPE_PHP, Http("skin.xml"), Post());
  queue->addToLoad(queue->TYPE_FLASH, Http("red.png"));
  queue->addToLoad(queue->TYPE_FLASH, Http("missing.png"));
  queue->addToLoad(queue->TYPE_IMAGE, Http("blue.jpg"));
  queue->startLoad();
  // Nothing is reported inside startLoad, because completion comes later from the event loop.
  EXPECT_TRUE(log.seen.isEmpty());
  ASSERT_TRUE(log.waitFor(CLoader::LOAD_ALL_COMPLETED));

  const auto& results = queue->getLoadedData();
  // A failed entry still takes its place in the results, and the run goes on past it.
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0].type, "php");
  EXPECT_TRUE(results[0].is_loaded);
  EXPECT_EQ(results[0].text(), QString::fromUtf8(kSkin));
  EXPECT_EQ(results[1].type, "flash");
  EXPECT_TRUE(results[1].is_loaded);
  ASSERT_TRUE(std::dynamic_pointer_cast<flash::display::Bitmap>(results[1].content()));
  EXPECT_EQ(results[1].content()->width(), 4);
  EXPECT_EQ(results[1].loader->content(), results[1].content());
  EXPECT_EQ(results[2].type, "flash");
  EXPECT_FALSE(results[2].is_loaded);
  EXPECT_TRUE(results[2].isNull());
  EXPECT_EQ(results[3].type, "image");
  EXPECT_TRUE(results[3].is_loaded);
  EXPECT_EQ(results[3].content()->width(), 8);
  // Each display load has its own loader, so earlier content stays valid.
  EXPECT_NE(results[1].loader, results[3].loader);
  EXPECT_EQ(queue->getLoadedPersent(), 100);

  // A new run drops the old results.
  queue->addToLoad(queue->TYPE_FLASH, Http("red.png"));
  queue->startLoad();
  // The log keeps earlier events, so this waits for the second completion overall.
  ASSERT_TRUE(log.waitFor(CLoader::LOAD_ALL_COMPLETED, 2));
  EXPECT_EQ(queue->getLoadedData().size(), 1u);
}

TEST_F(LoadQueueTest, AnEmptyQueueCompletesWithinTheCall)
{
  auto queue = std::make_shared<CLoader>(*player);
  EventLog log;
  log.listen(*queue, {CLoader::LOAD_ALL_COMPLETED});
  queue->startLoad();
  // With nothing to load, completion is sent during the call itself, exactly once.
  EXPECT_EQ(log.count(CLoader::LOAD_ALL_COMPLETED), 1);
  EXPECT_TRUE(queue->getLoadedData().empty());
  EXPECT_EQ(queue->getLoadedPersent(), 100);
}

TEST_F(LoadQueueTest, StartLoadDuringARunChangesNothingButLaterEntriesJoinTheRun)
{
  auto queue = std::make_shared<CLoader>(*player);
  EventLog log;
  log.listen(*queue, {CLoader::LOAD_ALL_COMPLETED});
  queue->addToLoad(queue->TYPE_FLASH, Http("red.png"));
  queue->startLoad();
  queue->addToLoad(queue->TYPE_FLASH, Http("blue.jpg"));
  // A startLoad during a run is ignored, but blue.jpg, added during the run, still joins it.
  queue->startLoad();
  ASSERT_TRUE(log.waitFor(CLoader::LOAD_ALL_COMPLETED));
  // The extra pass catches any late second completion before the count is checked.
  movie_test::RunQueuedEvents();
  EXPECT_EQ(log.count(CLoader::LOAD_ALL_COMPLETED), 1);
  ASSERT_EQ(queue->getLoadedData().size(), 2u);
  EXPECT_EQ(queue->getLoadedData()[1].content()->width(), 8);
}

TEST_F(LoadQueueTest, AnUnsupportedTypeStopsTheRunWithoutCompletion)
{
  movie_test::TraceCapture traces;
  QStringList asked;
  flash::Player::Host host;
  // Records each resource the player asks the host for and serves none of them.
  host.openResource = [&](const QString& path) -> QIODevice* {
    asked << path;
    return nullptr;
  };
  auto served = movie_test::MakePlayer(host);
  auto queue = std::make_shared<CLoader>(*served);
  EventLog log;
  log.listen(*queue, {CLoader::LOAD_ALL_COMPLETED});
  queue->addToLoad(queue->TYPE_MOVIE, "clip.flv");
  queue->addToLoad(queue->TYPE_FLASH, "red.png");
  queue->startLoad();
  // Two passes give any deferred next step the chance to run, which would show in asked.
  movie_test::RunQueuedEvents();
  movie_test::RunQueuedEvents();
  EXPECT_TRUE(traces.lines.contains("Type not supported"));
  EXPECT_TRUE(log.seen.isEmpty());
  EXPECT_TRUE(asked.isEmpty()) << "no later entry is loaded";
  EXPECT_TRUE(queue->getLoadedData().empty());
}

TEST_F(LoadQueueTest, ProgressCountsTheEntryBeingLoadedAsNotDone)
{
  // The queue is declared before the host so the callback can capture it, and it is assigned once
  // the player exists.
  auto queue = std::shared_ptr<CLoader>();
  QList<double> seen;
  flash::Player::Host host;
  host.openResource = [&](const QString&) -> QIODevice* {
    // Samples progress at the moment each entry's resource is opened.
    seen << queue->getLoadedPersent();
    auto* buffer = new QBuffer;
    buffer->setData("text");
    return buffer;
  };
  auto served = movie_test::MakePlayer(host);
  queue = std::make_shared<CLoader>(*served);
  EXPECT_EQ(queue->getLoadedPersent(), 100);
  EventLog log;
  log.listen(*queue, {CLoader::LOAD_ALL_COMPLETED});
  for (int i = 0; i < 4; ++i) {
    queue->addToLoad(queue->TYPE_PHP, QStringLiteral("part%1.txt").arg(i), Post());
  }
  // Four entries added and none done reads 0, while an empty queue reads 100.
  EXPECT_EQ(queue->getLoadedPersent(), 0);
  queue->startLoad();
  ASSERT_TRUE(log.waitFor(CLoader::LOAD_ALL_COMPLETED));
  // While entry k loads, 3 − k are pending: entry 1 gives ceil((4 − 2 − 1) / 4 × 100) = 25.
  EXPECT_EQ(seen, QList<double>({0, 25, 50, 75}));
  EXPECT_EQ(queue->getLoadedPersent(), 100);
}

// Only the exact string "GET" sends a GET. Lowercase "get", a missing method and an empty method
// all POST, with the variables form-encoded in the body.
TEST_F(LoadQueueTest, TextRequestsUseGetOnlyForExactlyGetAndAlwaysSayNoCache)
{
  auto queue = std::make_shared<CLoader>(*player);
  EventLog log;
  log.listen(*queue, {CLoader::LOAD_ALL_COMPLETED});
  const QVariantMap vars{{"id", "7"}, {"name", "a b"}};
  queue->addToLoad(queue->TYPE_PHP, Http("skin.xml"), {{"method", "GET"}, {"vars", vars}});
  queue->addToLoad(queue->TYPE_PHP, Http("skin.xml"), {{"method", "get"}, {"vars", vars}});
  queue->addToLoad(queue->TYPE_PHP, Http("skin.xml"), {{"vars", vars}});
  queue->addToLoad(queue->TYPE_PHP, Http("skin.xml"), {{"method", ""}});
  // The server's request log is shared by the whole suite, so only the four requests after this
  // point are compared.
  const int before = static_cast<int>(server->requests().size());
  queue->startLoad();
  ASSERT_TRUE(log.waitFor(CLoader::LOAD_ALL_COMPLETED));
  const QStringList requests = server->requests(before + 4).mid(before);
  const QString form = "type=application/x-www-form-urlencoded";
  EXPECT_EQ(requests, QStringList({
                          "GET /skin.xml?id=7&name=a+b HTTP/1.1|pragma=no-cache|type=-|body=-", "POST /skin.xml HTTP/1.1|pragma=no-cache|" + form + "|body=id=7&name=a+b",
                          "POST /skin.xml HTTP/1.1|pragma=no-cache|" + form + "|body=id=7&name=a+b",
                          "POST /skin.xml HTTP/1.1|pragma=no-cache|" + form + "|body=",
                      }));
  for (const auto& result : queue->getLoadedData()) {
    EXPECT_TRUE(result.is_loaded);
  }
}

struct FailureCase {
  // Chooses the text worker (CLoaderPHP) or the display worker (CLoaderSWF).
  bool text;
  QString url;  // "HTTP/" is replaced by the test server's address
  int code;
  QString trace;
};

TEST_F(LoadQueueTest, WorkersReportEachFailureWithItsCodeAndTraceAfterTheCall)
{
  // A port where nothing listens, so the connection is refused.
  const QString refused = QStringLiteral("http://127.0.0.1:%1/skin.xml").arg(NginxServer::UnusedPort());
  // Text I/O failures give 1001 and a non-HTTP scheme gives 1000. An empty address and every
  // display failure give 1002.
  const FailureCase cases[] = {
      {true, Http("missing.xml"), 1001, "ioErrorHandler: Error #2032: Stream Error. URL: " + Http("missing.xml")},
      {true, refused, 1001, "ioErrorHandler: Error #2032: Stream Error. URL: " + refused},
      {true, "ftp://127.0.0.1/skin.xml",
       1000, "securityErrorHandler: Error #2048: Security sandbox violation: cannot load data from ftp://127.0.0.1/skin.xml."},
      {true, "", 1002, "Unable to load requested document."},
      {false, Http("missing.png"), 1002, "ioErrorHandler: Error #2035: URL Not Found. URL: " + Http("missing.png")},
      {false, "ftp://127.0.0.1/red.png", 1002,
       "Unable to load content:\nError #2148: The movie may not load content from ftp://127.0.0.1/red.png."},
  };
  for (const FailureCase& item : cases) {
    movie_test::TraceCapture traces;
    std::shared_ptr<flash::events::EventDispatcher> worker;
    int code = 0;
    EventLog log;
    // Both error and completion are logged, so a stray completion would show up in log.seen.
    if (item.text) {
      auto php = std::make_shared<classes::CLoaderPHP>(*player);
      worker = php;
      log.listen(*php, {CLoader::LOAD_ERROR, CLoader::LOAD_COMPLETED});
      php->addTypedListener<CLoadErrorEvent>(CLoader::LOAD_ERROR, [&](CLoadErrorEvent& event) { code = event.error(); });
      php->load(item.url, {});
    } else {
      auto swf = std::make_shared<classes::CLoaderSWF>(*player);
      worker = swf;
      log.listen(*swf, {CLoader::LOAD_ERROR, CLoader::LOAD_COMPLETED});
      swf->addTypedListener<CLoadErrorEvent>(CLoader::LOAD_ERROR, [&](CLoadErrorEvent& event) { code = event.error(); });
      swf->load(item.url, {});
    }
    // Nothing may be reported inside load itself.
    EXPECT_TRUE(log.seen.isEmpty()) << item.url.toStdString();
    ASSERT_TRUE(log.waitFor(CLoader::LOAD_ERROR)) << item.url.toStdString();
    movie_test::RunQueuedEvents();
    // Even after further queued events, exactly one LOAD_ERROR and no completion arrive.
    EXPECT_EQ(log.seen, QStringList({CLoader::LOAD_ERROR})) << item.url.toStdString();
    EXPECT_EQ(code, item.code) << item.url.toStdString();
    EXPECT_TRUE(traces.lines.contains(item.trace)) << traces.lines.join(" | ").toStdString();
  }
}

TEST_F(LoadQueueTest, AMovieLoadTracesItsHeaderFacts)
{
  movie_test::TraceCapture traces;
  auto swf = std::make_shared<classes::CLoaderSWF>(*player);
  EventLog log;
  log.listen(*swf, {CLoader::LOAD_COMPLETED, CLoader::LOAD_ERROR});
  swf->load(Http("movie.swf"), {});
  ASSERT_TRUE(log.waitFor(CLoader::LOAD_COMPLETED));
  // The header lines are traced with a leading space, as shown.
  EXPECT_EQ(traces.lines, QStringList({" SWF Version: 8", " AS Version: 3", " Frame Rate: 24"}));
  // loaded_object is the same object as the loader's content.
  EXPECT_EQ(swf->loaded_object, swf->getLoadedObject()->content());
}

TEST(CXMLToArrayTest, ReadsTheRootsChildrenInThreeForms)
{
  // getArrayFromXml maps each root child's name to its attributes, getArrayFromXml1 lists each
  // child's text, and getArrayFromXml2 maps each child's name to its text.
  classes::CXMLToArray reader;
  const QVariantMap attributes = reader.getArrayFromXml(kSkin);
  EXPECT_TRUE(reader.isGoodParse());
  // The keys come out sorted, because QVariantMap orders them.
  EXPECT_EQ(attributes.keys(), QStringList({"playBtn", "timeline"}));
  // The later playBtn wins, whole.
  EXPECT_EQ(attributes.value("playBtn").toMap(), QVariantMap({{"over", "second.png"}}));
  EXPECT_EQ(attributes.value("timeline").toMap(), QVariantMap({{"x", "5"}}));

  const QVariantList texts = reader.getArrayFromXml1(kSkin);
  ASSERT_EQ(texts.size(), 3);
  // A child with no text gives an invalid QVariant, which keeps the list aligned with the
  // children.
  EXPECT_FALSE(texts[0].isValid());
  EXPECT_EQ(texts[1], "first");
  EXPECT_FALSE(texts[2].isValid());

  const QVariantMap named = reader.getArrayFromXml2("<r><a>one</a><b>two</b><a>three</a></r>");
  // The later a replaces "one" with "three".
  EXPECT_EQ(named, QVariantMap({{"a", "three"}, {"b", "two"}}));
}

TEST(CXMLToArrayTest, MalformedTextGivesNothingAndAGoodParseIsNeverForgotten)
{
  classes::CXMLToArray reader;
  // The bad inputs are an unclosed element, an empty text, plain text and two roots.
  for (const char* bad : {"<skin><playBtn></skin>", "", "not xml", "<a/><b/>"}) {
    EXPECT_TRUE(reader.getArrayFromXml(bad).isEmpty()) << bad;
    EXPECT_TRUE(reader.getArrayFromXml1(bad).isEmpty()) << bad;
    EXPECT_FALSE(reader.isGoodParse()) << bad;
  }
  reader.getArrayFromXml("<skin/>");
  EXPECT_TRUE(reader.isGoodParse());
  // An unclosed root yields nothing, yet the earlier good parse still counts.
  EXPECT_TRUE(reader.getArrayFromXml("<skin>").isEmpty());
  EXPECT_TRUE(reader.isGoodParse());
}

TEST(CXMLToArrayTest, DocumentsBeyondTheLimitsAreUnreadable)
{
  // The three limits are depth, element count and total length. Each case breaks only one of them.
  const struct {
    const char* label;
    QString text;
  } cases[] = {
      {"elements nested 100000 deep", "<skin>" + QString("<a>").repeated(100'000) + QString("</a>").repeated(100'000) + "</skin>"},
      {"half a million elements", "<skin>" + QString("<a/>").repeated(500'000) + "</skin>"},
      {"a very long document", "<skin><a t=\"" + QString(5'000'000, QLatin1Char('x')) + "\"/></skin>"},
  };
  for (const auto& c : cases) {
    classes::CXMLToArray reader;
    EXPECT_TRUE(reader.getArrayFromXml(c.text).isEmpty()) << c.label;
    EXPECT_FALSE(reader.isGoodParse()) << c.label;
  }
  // A skin of ordinary size and depth still reads.
  classes::CXMLToArray reader;
  // Fifty levels deep is within the depth limit.
  reader.getArrayFromXml("<skin>" + QString("<a>").repeated(50) + QString("</a>").repeated(50) + "</skin>");
  EXPECT_TRUE(reader.isGoodParse());
}

QString ColourAt(const flash::display::DisplayObject& state, int x, int y)
{
  // Renders the state on a 60 × 40 picture and returns the pixel's colour as hex text.
  return runtime_test::Hex(runtime_test::Render(state, 60, 40).pixel(x, y));
}

TEST_F(LoadQueueTest, LoadedButtonShowsAPlaceholderUntilBothImagesAreIn)
{
  auto button = std::make_shared<classes::LoadedButton>(*player, Http("red.png"), Http("blue.jpg"));
  EventLog log;
  log.listen(*button, {classes::LoadedButton::ON_BUTTON_LOAD});
  EXPECT_TRUE(button->useHandCursor());
  ASSERT_TRUE(button->upState());
  // The placeholder shares one shape for up and hit test, and one for over and down.
  EXPECT_EQ(button->upState(), button->hitTestState());
  EXPECT_EQ(button->overState(), button->downState());
  // The placeholder is 50 × 30: white when up, red when over, read at its centre (25, 15).
  EXPECT_DOUBLE_EQ(button->upState()->width(), 50);
  EXPECT_DOUBLE_EQ(button->upState()->height(), 30);
  EXPECT_EQ(ColourAt(*button->upState(), 25, 15), "ffffff");
  EXPECT_EQ(ColourAt(*button->overState(), 25, 15), "ff0000");

  ASSERT_TRUE(log.waitFor(classes::LoadedButton::ON_BUTTON_LOAD));
  EXPECT_EQ(button->upState(), button->hitTestState());
  EXPECT_EQ(button->overState(), button->downState());
  EXPECT_DOUBLE_EQ(button->upState()->width(), 4);
  EXPECT_EQ(ColourAt(*button->upState(), 1, 1), "ff0000");
  EXPECT_DOUBLE_EQ(button->overState()->width(), 8);
  // JPEG colour may drift, so only the red part is checked, and it must be zero.
  EXPECT_EQ(ColourAt(*button->overState(), 2, 2).left(2), "00");
  // The hit area is the 4 × 3 up image, so x = 6 falls outside it.
  EXPECT_TRUE(button->hitsShape(QPointF(2, 2)));
  EXPECT_FALSE(button->hitsShape(QPointF(6, 2)));
}

TEST_F(LoadQueueTest, LoadedButtonWithAFailedImageKeepsItsPlaceholderAndStillReportsLoaded)
{
  movie_test::TraceCapture traces;
  auto button = std::make_shared<classes::LoadedButton>(*player, Http("red.png"), Http("missing.png"));
  EventLog log;
  log.listen(*button, {classes::LoadedButton::ON_BUTTON_LOAD});
  ASSERT_TRUE(log.waitFor(classes::LoadedButton::ON_BUTTON_LOAD));
  movie_test::RunQueuedEvents();
  EXPECT_EQ(log.count(classes::LoadedButton::ON_BUTTON_LOAD), 1);
  // The missing image gives one trace line that names its URL and says placeholder.
  EXPECT_EQ(traces.lines.filter(Http("missing.png")).filter("placeholder").size(), 1)
      << traces.lines.join("\n").toStdString();
  EXPECT_DOUBLE_EQ(button->upState()->width(), 50);
  EXPECT_EQ(ColourAt(*button->upState(), 25, 15), "ffffff");
  EXPECT_EQ(ColourAt(*button->overState(), 25, 15), "ff0000");
  // The hit area is still the 50 × 30 placeholder, so its centre is hit.
  EXPECT_TRUE(button->hitsShape(QPointF(25, 15)));
}

}  // namespace
