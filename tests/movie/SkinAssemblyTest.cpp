/*
 * Tests that the movie builds its screen from a skin folder or an HTTP address, reports each
 * broken part of a skin, and places its pieces where the skin says. Each test copies the sample
 * skin into a SkinFolder and may damage it. It then starts a MovieHost through StartWithSkin and
 * waits for the onPlayerInitComplete call that WaitForStartup watches for. Outcomes are read from
 * the host's recorded calls: ErrorReports keeps the arguments of each onErorPalyer call, and the
 * status codes show whether the video from the start parameters was opened.
 */
#include "movie/classes/TimeLine.h"
#include "movie/classes/VideoPlayer.h"
#include "movie/classes/VolumeControl.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"
#include "runtime/text/TextField.h"
#include "tests/movie/MovieHostFixture.h"
#include "tests/movie/MovieTestSupport.h"
#include "tests/movie/SkinFolder.h"
#include "tests/support/Media.h"
#include "tests/support/NginxServer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The movie started with a skin at `base` (a folder or an http address).
bool StartWithSkin(MovieHost& host, const QString& base, const QString& extra = {})
{
  // The control gets the base before load begins. Load then takes one query-style string: base
  // "/tmp/s" gives "xml_path=/tmp/s/skin.xml&pl_path=/tmp/s/preloader.gif", and `extra` must start
  // with "&" to add more pairs.
  host.control.setBase(base);
  return host.load("xml_path=" + base + "/skin.xml&pl_path=" + base + "/preloader.gif" + extra);
}

// Keeps the arguments of every onErorPalyer call in recorded order, so an empty list means no
// error was reported.
QList<QVariantList> ErrorReports(const MovieHost& host)
{
  QList<QVariantList> reports;
  for (const auto& call : host.calls) {
    if (call.name == "onErorPalyer") {
      reports << call.arguments;
    }
  }
  return reports;
}

bool WaitForStartup(MovieHost& host)
{
  // Startup counts as done only once the movie has called onPlayerInitComplete.
  return host.waitFor([&] { return host.names().contains("onPlayerInitComplete"); });
}

TEST(SkinAssembly, BuildsTheScreenFromALocalSkinAndFollowsTheStage)
{
  SkinFolder skin;
  MovieHost host;
  ASSERT_TRUE(StartWithSkin(host, skin.path()));
  classes::VideoPlayer& movie = host.movie();
  EXPECT_EQ(movie.typeSkin, "xml");
  // While the skin loads, the movie shows what its frame holds: the thin line.
  ASSERT_EQ(movie.numChildren(), 1);
  const auto line = movie.getChildAt(0);
  ASSERT_TRUE(WaitForStartup(host));
  // After assembly the line keeps index 0, with the back layer and backScreen stacked directly
  // above it.
  EXPECT_EQ(movie.getChildAt(0), line);
  EXPECT_EQ(movie.getChildIndex(movie.back.get()), 1);
  EXPECT_EQ(movie.getChildIndex(movie.backScreen.get()), 2);
  EXPECT_TRUE(movie.loadedState.isEmpty());
  EXPECT_TRUE(ErrorReports(host).isEmpty());
  // Expected top-left corners at the default stage size; the 1e-9 tolerance makes each check exact
  // up to floating rounding.
  const struct {
    const char* name;
    std::shared_ptr<flash::display::DisplayObject> part;
    double x;
    double y;
  } places[] = {
      {"playBtn", movie.playBtn, 187, 336},     {"pauseBtn", movie.pauseBtn, 187, 336},
      {"fullscreenBtn", movie.fullscreenBtn, 340, 364}, {"volume", movie.volume, 20, 360},
      {"timeline", movie.timeline, 70, 320},    {"timeCurr", movie.timeCurr, 1, 315},
      {"timeFull", movie.timeFull, 342, 315},   {"panel", movie.panel, 0, 310},
      {"backScreen", movie.backScreen, 2, 2},
  };
  for (const auto& p : places) {
    EXPECT_NEAR(p.part->x(), p.x, 1e-9) << p.name;
    EXPECT_NEAR(p.part->y(), p.y, 1e-9) << p.name;
  }
  EXPECT_NEAR(movie.panel->width(), 408, 1e-9);
  EXPECT_NEAR(movie.panel->height(), 70, 1e-9);
  EXPECT_NEAR(movie.backScreen->height(), 306, 1e-9);
  EXPECT_EQ(movie.timeCurr->text(), "00:00:00");
  EXPECT_EQ(movie.timeFull->text(), "00:00:00");
  // The panel must sit directly above backScreen in the child order.
  EXPECT_EQ(movie.getChildIndex(movie.panel.get()), movie.getChildIndex(movie.backScreen.get()) + 1);
  // The same teal written as "0x2ed3c6" and as 3068870.
  EXPECT_EQ(movie.timeCurr->textColor(), 0x2ed3c6u);
  EXPECT_EQ(movie.timeFull->textColor(), movie.timeCurr->textColor());

  // Growing the stage to 600 × 450 moves each part by its own rule. timeFull shifts by the full
  // 192 the width grew (408 to 600, as the panel's width shows), and playBtn by half of that, 96,
  // so it stays centred. Volume stays at x 20, and the panel's y and backScreen's height both gain
  // 70.
  host.control.resize(600, 450);
  EXPECT_NEAR(movie.playBtn->x(), 283, 1e-9);
  EXPECT_NEAR(movie.playBtn->y(), 406, 1e-9);
  EXPECT_NEAR(movie.fullscreenBtn->x(), 500, 1e-9);
  EXPECT_NEAR(movie.timeline->y(), 390, 1e-9);
  EXPECT_NEAR(movie.timeFull->x(), 534, 1e-9);
  EXPECT_NEAR(movie.panel->y(), 380, 1e-9);
  EXPECT_NEAR(movie.panel->width(), 600, 1e-9);
  EXPECT_NEAR(movie.backScreen->height(), 376, 1e-9);
  EXPECT_NEAR(movie.volume->x(), 20, 1e-9);
}

TEST(SkinAssembly, LoadsOverHttpWithThePostTheSkinDocumentNeeds)
{
  SkinFolder skin;
  NginxServer server(skin.path(), skin.path());
  ASSERT_TRUE(server.start()) << server.error().toStdString();
  MovieHost host;
  ASSERT_TRUE(StartWithSkin(host, server.httpBase()));
  ASSERT_TRUE(WaitForStartup(host));
  EXPECT_TRUE(ErrorReports(host).isEmpty());
  const QStringList requests = server.requests(1);
  ASSERT_FALSE(requests.isEmpty());
  // The first request the server logged must be a POST for the skin document.
  EXPECT_TRUE(requests.first().startsWith("POST /skin.xml")) << requests.first().toStdString();
}

TEST(SkinAssembly, EachBrokenPartHasItsReportAndItsOutcome)
{
  // Each case breaks one part of the skin. `report` is the onErorPalyer arguments expected first
  // (empty for none), `built` says whether the screen is assembled, and `completes` says whether
  // startup finishes.
  const struct {
    const char* name;
    std::function<void(SkinFolder&)> breakSkin;
    QVariantList report;
    bool built;
    bool completes;
  } cases[] = {
      {"document that does not parse", [](SkinFolder& s) { s.write("skin.xml", "<skin><playBtn over="); },
       {0, "XML read error"}, false, false},
      {"missing document", [](SkinFolder& s) { s.remove("skin.xml"); }, {1, "XML load error"}, false, false},
      {"missing preloader", [](SkinFolder& s) { s.remove("preloader.gif"); }, {3, "Preloader not load"}, true, true},
      {"missing panel", [](SkinFolder& s) { s.remove("panel.png"); }, {2, "Panel not load"}, true, true},
      {"missing button image", [](SkinFolder& s) { s.remove("pause_over.png"); }, {}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SkinFolder skin;
    c.breakSkin(skin);
    MovieHost host;
    // The extra parameters name a video that does not exist, so that the completing cases can
    // check that startup still goes on to open it.
    ASSERT_TRUE(StartWithSkin(host, skin.path(), "&type_video=flv&url=/nowhere.flv"));
    classes::VideoPlayer& movie = host.movie();
    if (!c.report.isEmpty()) {
      ASSERT_TRUE(host.waitFor([&] { return !ErrorReports(host).isEmpty(); }));
      EXPECT_EQ(ErrorReports(host).first(), c.report);
    }
    if (c.completes) {
      EXPECT_TRUE(WaitForStartup(host));
      // The start parameters' video is opened.
      EXPECT_TRUE(host.statusCodes().contains("NetConnection.Connect.Success"));
      // A broken part is reported at most once: exactly one report when the case expects one, none
      // otherwise.
      EXPECT_EQ(ErrorReports(host).size(), c.report.isEmpty() ? 0 : 1);
      continue;
    }
    // Only cases that do not complete reach this point, so a case marked built must also be marked
    // completes.
    EXPECT_FALSE(c.built) << "a skin that is built completes";
    EXPECT_EQ(movie.playBtn, nullptr);
    EXPECT_TRUE(movie.loadedState.isEmpty());
    EXPECT_FALSE(host.names().contains("onPlayerInitComplete"));
    EXPECT_EQ(ErrorReports(host).size(), c.report.isEmpty() ? 0 : 1);
  }
}

// A PNG file whose header asks for a picture of width × height pixels (and holds none of them).
QByteArray OversizedPng(quint32 width, quint32 height)
{
  // The IHDR chunk's type and data are assembled first because the CRC covers both but not the
  // length field. Each side is written big-endian, so 60000 becomes the bytes 00 00 EA 60.
  QByteArray header("IHDR");
  for (const quint32 side : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) {
      header.append(static_cast<char>((side >> shift) & 0xFF));
    }
  }
  header.append("\x08\x06\x00\x00\x00", 5);
  // This is CRC-32 as PNG defines it, computed bit by bit. 0u - (crc & 1u) is all ones when the
  // low bit is set and zero otherwise, so the polynomial is XORed in only then, without a branch.
  quint32 crc = 0xFFFFFFFFu;
  for (const char byte : header) {
    crc ^= static_cast<quint8>(byte);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
  }
  crc ^= 0xFFFFFFFFu;
  // The signature and chunk length go before the header and the CRC goes after it, big-endian,
  // followed by a fixed closing chunk; no pixel data is written.
  QByteArray png("\x89PNG\r\n\x1a\n\x00\x00\x00\x0d", 12);
  png.append(header);
  for (int shift = 24; shift >= 0; shift -= 8) {
    png.append(static_cast<char>((crc >> shift) & 0xFF));
  }
  png.append(QByteArray("\x00\x00\x00\x00IEND\xae\x42\x60\x82", 12));
  return png;
}

// Each case makes pause_over.png unusable in a different way, locally or over HTTP. Every case
// must still trace the placeholder exactly once, start the movie, play, and accept a click.
TEST(SkinAssembly, AButtonPictureThatFailsLeavesItsPlaceholderAndTheMovieStarts)
{
  const struct {
    const char* name;
    bool overHttp;
    std::function<void(SkinFolder&)> breakSkin;
  } cases[] = {
      {"missing, served over HTTP", true, [](SkinFolder& s) { s.remove("pause_over.png"); }},
      {"a folder in its place", false,
       [](SkinFolder& s) {
         s.remove("pause_over.png");
         QDir().mkdir(s.path("pause_over.png"));
       }},
      {"the endless /dev/zero in its place", false,
       [](SkinFolder& s) {
         s.remove("pause_over.png");
         // The link points at an endless device, so reading it never reaches end of file.
         QFile::link("/dev/zero", s.path("pause_over.png"));
       }},
      {"an oversized PNG in its place", false,
       [](SkinFolder& s) { s.write("pause_over.png", OversizedPng(60000, 60000)); }},
      {"an oversized PNG, served over HTTP", true,
       [](SkinFolder& s) { s.write("pause_over.png", OversizedPng(60000, 60000)); }},
  };
  QTemporaryDir media;
  const QString clip = media.path() + "/clip.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, clip, 20));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SkinFolder skin;
    c.breakSkin(skin);
    // Only the HTTP cases start a server, and they replace the base with its address.
    std::unique_ptr<NginxServer> server;
    QString base = skin.path();
    if (c.overHttp) {
      server = std::make_unique<NginxServer>(skin.path(), skin.path());
      ASSERT_TRUE(server->start()) << server->error().toStdString();
      base = server->httpBase();
    }
    movie_test::TraceCapture traces;
    MovieHost host;
    ASSERT_TRUE(StartWithSkin(host, base, "&type_video=flv&url=" + clip + "&auto_play=true"));
    ASSERT_TRUE(WaitForStartup(host));
    classes::VideoPlayer& movie = host.movie();
    EXPECT_TRUE(ErrorReports(host).isEmpty());
    EXPECT_EQ(traces.lines.filter("\"pause_over.png\"").filter("placeholder").size(), 1)
        << traces.lines.join("\n").toStdString();
    // auto_play plays: the pause button shows, at its entry's size, and pauses when clicked.
    EXPECT_TRUE(host.statusCodes().contains("NetConnection.Connect.Success"));
    ASSERT_TRUE(movie.pauseBtn->visible());
    EXPECT_NEAR(movie.pauseBtn->width(), 34, 1e-9);
    EXPECT_NEAR(movie.pauseBtn->height(), 34, 1e-9);
    auto& mouse = host.control.movie()->stage().mouseInput();
    // 17 is half of the button's 34-pixel side, so the press and the release land on its centre.
    const QPointF centre(movie.pauseBtn->x() + 17, movie.pauseBtn->y() + 17);
    mouse.press(centre);
    mouse.release(centre);
    EXPECT_TRUE(host.names().contains("onPauseBtnClick"));
  }
}

TEST(SkinAssembly, LoadedPicturesEndAtTheSizeTheirEntryGives)
{
  // The sample's buttons are 34 × 34 (play, pause) and 26 × 26 (full screen) pictures.
  const struct {
    const char* name;
    QByteArray from;
    QByteArray to;
    QSizeF play;
  } cases[] = {
      {"sizes as drawn", {}, {}, {34, 34}},
      {"other sizes", R"(out="play_over.png" width="34" height="34")", R"(out="play_over.png" width="23" height="39")",
       {23, 39}},
      {"no sizes", R"(out="play_over.png" width="34" height="34")", R"(out="play_over.png")", {34, 34}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SkinFolder skin;
    // An empty `from` keeps the sample document; otherwise every occurrence of `from` becomes
    // `to`. With its sizes removed, the play picture keeps its drawn 34 × 34.
    if (!c.from.isEmpty()) {
      skin.write("skin.xml", skin.read("skin.xml").replace(c.from, c.to));
    }
    MovieHost host;
    ASSERT_TRUE(StartWithSkin(host, skin.path()));
    ASSERT_TRUE(WaitForStartup(host));
    classes::VideoPlayer& movie = host.movie();
    EXPECT_NEAR(movie.playBtn->width(), c.play.width(), 1e-9);
    EXPECT_NEAR(movie.playBtn->height(), c.play.height(), 1e-9);
    EXPECT_NEAR(movie.pauseBtn->width(), 34, 1e-9);
    EXPECT_NEAR(movie.pauseBtn->height(), 34, 1e-9);
    EXPECT_NEAR(movie.fullscreenBtn->width(), 26, 1e-9);
    EXPECT_NEAR(movie.fullscreenBtn->height(), 26, 1e-9);
    // The speaker pictures may come after the bars: the control ends at 78 × 30 once all are in.
    const auto speakersIn = [&] {
      // The speakers count as loaded once each is 16 wide; only then is the control's final 78 ×
      // 30 checked.
      return movie.volume->speacer->width() == 16 && movie.volume->speacer_mute->width() == 16;
    };
    EXPECT_TRUE(host.waitFor(speakersIn));
    EXPECT_NEAR(movie.volume->width(), 78, 1e-9);
    EXPECT_NEAR(movie.volume->height(), 30, 1e-9);
  }
}

TEST(SkinAssembly, ButtonVisibilityFollowsTheSkinsFlags)
{
  SkinFolder skin;
  QByteArray document = skin.read("skin.xml");
  // Play's flag becomes false and pause's flag is removed, so the test also covers a button whose
  // flag is absent.
  document.replace(R"(out="play_over.png" width="34" height="34" visible="true")",
                   R"(out="play_over.png" width="34" height="34" visible="false")");
  document.replace(R"(out="pause_over.png" width="34" height="34" visible="true")",
                   R"(out="pause_over.png" width="34" height="34")");
  skin.write("skin.xml", document);
  MovieHost host;
  ASSERT_TRUE(StartWithSkin(host, skin.path()));
  classes::VideoPlayer& movie = host.movie();
  // Assembled, with images still on their way: the flags alone decide.
  ASSERT_TRUE(host.waitFor([&] { return movie.playBtn != nullptr; }));
  ASSERT_FALSE(movie.loadedState.isEmpty());
  const bool playHiddenBeforeCompletion = !movie.playBtn->visible();
  const bool pauseShownBeforeCompletion = movie.pauseBtn->visible();
  ASSERT_TRUE(WaitForStartup(host));
  EXPECT_TRUE(playHiddenBeforeCompletion);
  EXPECT_TRUE(pauseShownBeforeCompletion);
  // After startup, playBtn shows despite its false flag. playState(true) then leaves both buttons
  // shown, and playState(false) hides pause.
  EXPECT_TRUE(movie.playBtn->visible());
  movie.playState(true);
  EXPECT_TRUE(movie.playBtn->visible());
  EXPECT_TRUE(movie.pauseBtn->visible());
  movie.playState(false);
  EXPECT_FALSE(movie.pauseBtn->visible());
}

}  // namespace
