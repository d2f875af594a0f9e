/*
 * Tests the movie's volume control: its built-in look of two speaker buttons and twelve bars,
 * clicks and held-button sweeps that set the level in twelfths, the range check of setVolume, mute
 * toggling, and a skin loaded from image files. The fixture puts the control at (kLeft, kTop) on a
 * fresh player's stage and logs its change, mute and load events. It also forwards the stage's
 * mouse-up to stageMouseUp, so a release anywhere ends a press. Each test first builds the default
 * look or loads a skin, then drives the stage mouse and reads the lit bars through Lit().
 */
#include "movie/classes/LoadedButton.h"
#include "movie/classes/VolumeControl.h"
#include "runtime/display/SimpleButton.h"

#include "tests/movie/MovieTestSupport.h"
#include "tests/runtime/RuntimeTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using classes::VolumeControl;
using movie_test::EventLog;

// Stage offset of the control; Bar and the speaker click points add it to control-local
// coordinates.
constexpr double kLeft = 100;
constexpr double kTop = 200;

// A speaker button of 12 × 12 in one colour.
std::shared_ptr<flash::display::SimpleButton> Speaker(quint32 colour)
{
  // One shape serves as all four button states, so the button looks the same up, over and down,
  // and the same shape is its hit area.
  auto face = std::make_shared<flash::display::Shape>();
  face->graphics().beginFill(colour);
  face->graphics().drawRect(0, 0, 12, 12);
  face->graphics().endFill();
  return std::make_shared<flash::display::SimpleButton>(face, face, face, face);
}

class VolumeControlTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    volume->setX(kLeft);
    volume->setY(kTop);
    player->stage().addChild(volume);
    log.listen(*volume, {VolumeControl::ON_VOLUME_CHANGE, VolumeControl::ON_VOLUME_MUTE, VolumeControl::ON_VOLUME_LOAD});
    // Without this forwarding a release off the control would leave mouse_down set; the sweep test
    // releases at (kLeft + 300, kTop + 100) to check it.
    player->stage().addTypedListener<flash::events::MouseEvent>(
        flash::events::MouseEvent::MOUSE_UP, [this](flash::events::MouseEvent& event) { volume->stageMouseUp(event); });
  }
  // The two speakers differ only in colour; a test must call this before it reads sl or the
  // speakers.
  void BuildDefault() { volume->defaultInit(Speaker(0x000000), Speaker(0x999999)); }
  flash::display::MouseInput& mouse() { return player->stage().mouseInput(); }
  // The middle of bar i's background strip right of its looks, on the stage.
  QPointF Bar(int i) const
  {
    const auto& bar = volume->sl[i];
    // x + 4 lies inside the 5-wide strip but past the 3-wide look, so the point hits the strip; y
    // adds half the default strip height 2i + 2, that is i + 1. Example: bar 11 built by default
    // has mc at (72, -1), so the point is (176, 211).
    return {kLeft + bar.mc->x() + 4, kTop + bar.mc->y() + (2 * i + 2) / 2.0};
  }
  void Click(QPointF point)
  {
    // Moving first puts the pointer over the point before the press, as a real click would.
    mouse().move(point);
    mouse().press(point);
    mouse().release(point);
  }
  QString Lit() const
  {
    QString lit;
    for (const auto& bar : volume->sl) {
      // Each bar shows exactly one of its lit look bm and its unlit look bm1; showing both or
      // neither fails here. Example: level 50 reads "111111000000".
      EXPECT_NE(bar.bm->visible(), bar.bm1->visible());
      lit += bar.bm->visible() ? '1' : '0';
    }
    return lit;
  }

  // Members are built in declaration order, so player exists before volume is constructed from it.
  std::unique_ptr<flash::Player> player = movie_test::MakePlayer();
  std::shared_ptr<VolumeControl> volume = std::make_shared<VolumeControl>(*player);
  EventLog log;
};

TEST_F(VolumeControlTest, TheBuiltInBuildPlacesSpeakersAndTwelveGrowingBars)
{
  // Before any build the level is 100, which reads back as ceil(100) - 1 = 99.
  EXPECT_EQ(volume->getVolume(), 99);
  BuildDefault();
  EXPECT_DOUBLE_EQ(volume->speacer->x(), -5);
  EXPECT_DOUBLE_EQ(volume->speacer->width(), 20);
  EXPECT_DOUBLE_EQ(volume->speacer_mute->height(), 20);
  EXPECT_FALSE(volume->speacer_mute->visible());
  ASSERT_EQ(volume->sl.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    const auto& bar = volume->sl[i];
    EXPECT_EQ(bar.mc->name(), QString::number(i));
    EXPECT_EQ(bar.sp->name(), QString::number(i));
    EXPECT_EQ(bar.bm->name(), QString::number(i));
    // Bars step 5 right from x 17, so bar 11 sits at x 72; mc rises one unit per bar while the
    // strip grows by two, so bar 0 spans y 10 to 12 and bar 11 spans -1 to 23.
    EXPECT_DOUBLE_EQ(bar.mc->x(), 17 + 5 * i);
    EXPECT_DOUBLE_EQ(bar.mc->y(), 10 - i);
    EXPECT_DOUBLE_EQ(bar.sp->width(), 5);
    EXPECT_DOUBLE_EQ(bar.bm->width(), 3);
    EXPECT_DOUBLE_EQ(bar.sp->height(), 2 * i + 2);
    EXPECT_DOUBLE_EQ(bar.mc->y() + bar.sp->height(), 12 + i);
    EXPECT_TRUE(bar.mc->showsHandCursor());
  }
  EXPECT_EQ(Lit(), "111111111111");
  // Building sends none of the three logged events.
  EXPECT_TRUE(log.seen.isEmpty());
}

struct LevelCase {
  int bar;  // clicked
  // level is the expected curr_vol after the click, reading the expected getVolume, lit the
  // expected Lit() pattern.
  double level;
  double reading;
  const char* lit;
};
void PrintTo(const LevelCase& item, std::ostream* out)
{
  *out << "bar " << item.bar;
}

class BarClickTest : public VolumeControlTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(BarClickTest, AClickSetsTheLevelInTwelfths)
{
  const LevelCase& item = GetParam();
  BuildDefault();
  // Bar 11 already matches level 100 and would send nothing, so that case starts from 50; the
  // others start from 100 and each click lowers the level.
  volume->setVolume(item.bar == 11 ? 50 : 100);
  Click(Bar(item.bar));
  EXPECT_EQ(log.count(VolumeControl::ON_VOLUME_CHANGE), 1) << "the strip and its bar run the click, once effective";
  EXPECT_DOUBLE_EQ(volume->curr_vol, item.level);
  EXPECT_EQ(volume->getVolume(), item.reading);
  EXPECT_EQ(Lit(), item.lit);
}

// A click on bar b sets (b + 1) / 12 of 100: bar 0 gives 8.33, read as ceil(8.33) - 1 = 8; bar 5
// gives 50, read as 49; bar 11 gives 100, read as 99.
INSTANTIATE_TEST_SUITE_P(Table, BarClickTest,
                         ::testing::Values(LevelCase{0, 100.0 / 12, 8, "100000000000"},
                                           LevelCase{5, 50, 49, "111111000000"},
                                           LevelCase{11, 100, 99, "111111111111"}));

TEST_F(VolumeControlTest, SetVolumeTakesOnlyLevelsFromZeroToAHundred)
{
  BuildDefault();
  // Level 0 lights no bar and reads ceil(0) - 1 = -1.
  volume->setVolume(0);
  EXPECT_EQ(Lit(), "000000000000");
  EXPECT_EQ(volume->getVolume(), -1);
  // Values below 0, above 100 and NaN are all ignored, so curr_vol stays at the previous 0.
  for (const double bad : {-1.0, 101.0, std::nan("")}) {
    volume->setVolume(bad);
    EXPECT_DOUBLE_EQ(volume->curr_vol, 0);
  }
  // 30 lights ceil(30 / 100 × 12) = 4 bars.
  volume->setVolume(30);  // ceil(3.6) − 1 = 3
  EXPECT_EQ(Lit(), "111100000000");
  EXPECT_EQ(volume->getVolume(), 29);
  EXPECT_TRUE(log.seen.isEmpty());

  // The first click raises 30 to 100 and sends one change; the second finds bar 11 already
  // matching the level.
  Click(Bar(11));
  Click(Bar(11));
  EXPECT_EQ(log.count(VolumeControl::ON_VOLUME_CHANGE), 1) << "the bar matching the level sends nothing";
}

TEST_F(VolumeControlTest, WhileMutedClicksAndSweepsDoNothingButSetVolumeStillRedraws)
{
  BuildDefault();
  // Muting swaps the speakers and darkens every bar without touching curr_vol.
  volume->setMute(true);
  EXPECT_TRUE(volume->isMute());
  EXPECT_TRUE(volume->speacer_mute->visible());
  EXPECT_FALSE(volume->speacer->visible());
  EXPECT_EQ(Lit(), "000000000000");
  EXPECT_TRUE(log.seen.isEmpty()) << "setMute sends nothing";

  // While muted, neither a click nor a pressed sweep from bar 0 to bar 6 moves the level.
  Click(Bar(3));
  mouse().press(Bar(0));
  mouse().move(Bar(6));
  mouse().release(Bar(6));
  EXPECT_DOUBLE_EQ(volume->curr_vol, 100);
  EXPECT_EQ(log.count(VolumeControl::ON_VOLUME_CHANGE), 0);

  // While muted, setVolume still stores the level and redraws, lighting 6 bars for 50, and leaves
  // mute on.
  volume->setVolume(50);
  EXPECT_EQ(Lit(), "111111000000");
  EXPECT_TRUE(volume->isMute());

  const auto muted = volume->speacer_mute;
  // Local x 0 falls inside the speaker, which the build places at x -5 with width 20.
  Click(QPointF(kLeft + 0, kTop + 10));  // the muted speaker
  EXPECT_FALSE(volume->isMute());
  // Unmuting sends exactly one event, the mute event, and relights the bars for the stored 50.
  EXPECT_EQ(log.seen, QStringList({VolumeControl::ON_VOLUME_MUTE}));
  EXPECT_TRUE(volume->speacer->visible());
  EXPECT_EQ(Lit(), "111111000000");
  // The same point now hits the visible unmuted speaker, which mutes again and sends a second mute
  // event.
  Click(QPointF(kLeft + 0, kTop + 10));  // the speaker
  EXPECT_TRUE(volume->isMute());
  EXPECT_EQ(log.count(VolumeControl::ON_VOLUME_MUTE), 2);
}

TEST_F(VolumeControlTest, ASweepWithTheButtonHeldSetsTheLevelAndTracesIt)
{
  BuildDefault();
  // Collects trace output so the sweep's trace lines can be counted.
  movie_test::TraceCapture traces;
  mouse().move(Bar(2));
  mouse().move(Bar(3));
  EXPECT_DOUBLE_EQ(volume->curr_vol, 100) << "moving without a pressed button changes nothing";

  // Pressed on the speaker, then swept over the bars.
  mouse().move(QPointF(kLeft + 0, kTop + 10));
  // The press starts on the speaker, not on a bar, yet it sets mouse_down, so the following moves
  // count as a sweep.
  mouse().press(QPointF(kLeft + 0, kTop + 10));
  EXPECT_TRUE(volume->mouse_down);
  // Entering bar 4 sets 5/12 of 100, about 41.67; entering bar 1 then lowers it to 2/12. Each step
  // sends one change and one trace line.
  mouse().move(Bar(4));
  EXPECT_DOUBLE_EQ(volume->curr_vol, 100.0 * 5 / 12);
  mouse().move(Bar(1));
  EXPECT_DOUBLE_EQ(volume->curr_vol, 100.0 * 2 / 12);
  EXPECT_EQ(Lit(), "110000000000");
  EXPECT_EQ(log.count(VolumeControl::ON_VOLUME_CHANGE), 2);
  EXPECT_EQ(traces.lines.count("move!!!!!!!!"), 2);

  mouse().release(QPointF(kLeft + 300, kTop + 100));  // off the control: the stage's release clears the press
  EXPECT_FALSE(volume->mouse_down);
  EXPECT_FALSE(volume->isMute()) << "no click on the speaker";
  // With mouse_down cleared, passing over bar 8 leaves the level at 2/12.
  mouse().move(Bar(8));
  EXPECT_DOUBLE_EQ(volume->curr_vol, 100.0 * 2 / 12);
}

struct ColourCase {
  const char* text;
  quint32 colour;
};
void PrintTo(const ColourCase& item, std::ostream* out)
{
  *out << '"' << item.text << '"';
}

class SkinnedVolumeTest : public VolumeControlTest, public ::testing::WithParamInterface<ColourCase> {
 protected:
  // Writes four solid images into the temporary folder and returns the skin map that names them:
  // blue and grey 14 × 14 speakers, and green and light grey 3 × 4 bar looks. missingScale points
  // the lit bar look at a file that is never written.
  QVariantMap Skin(const QString& backcolor, bool missingScale = false)
  {
    const QString path = folder.path();
    EXPECT_TRUE(movie_test::WriteImage(path + "/mute.png", 14, 14, qRgb(0, 0, 200)));
    EXPECT_TRUE(movie_test::WriteImage(path + "/inactive_mute.png", 14, 14, qRgb(120, 120, 120)));
    EXPECT_TRUE(movie_test::WriteImage(path + "/scale.png", 3, 4, qRgb(0, 160, 0)));
    EXPECT_TRUE(movie_test::WriteImage(path + "/inactive_scale.png", 3, 4, qRgb(200, 200, 200)));
    return {{"mute", path + "/mute.png"},
            {"inactive_mute", path + "/inactive_mute.png"},
            {"scale", path + (missingScale ? "/none.png" : "/scale.png")},
            {"inactive_scale", path + "/inactive_scale.png"},
            {"backcolor", backcolor}};
  }
  QTemporaryDir folder;
};

TEST_P(SkinnedVolumeTest, SkinnedBarsEndOnOneLineWithTheirStripColour)
{
  const ColourCase& item = GetParam();
  // backColor is parsed at once, but the bars only appear with ON_VOLUME_LOAD, so sl is still
  // empty here.
  volume->loadControl(Skin(item.text));
  EXPECT_EQ(volume->backColor, item.colour);
  EXPECT_TRUE(volume->sl.empty());
  ASSERT_TRUE(std::dynamic_pointer_cast<classes::LoadedButton>(volume->speacer));
  EXPECT_FALSE(volume->speacer_mute->visible());
  // Level and mute set before the load are kept and applied once the bars exist.
  volume->setVolume(50);
  volume->setMute(true);
  EXPECT_TRUE(volume->isMute()) << "stored before the bars exist";
  volume->setMute(false);
  // The bars come from an asynchronous load, so the test waits for its event.
  ASSERT_TRUE(log.waitFor(VolumeControl::ON_VOLUME_LOAD));
  ASSERT_EQ(volume->sl.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    const auto& bar = volume->sl[i];
    EXPECT_DOUBLE_EQ(bar.mc->x(), 17 + 5 * i);
    // Skinned bars rise two units per bar, and their looks are stretched so every bottom lands on
    // y 12; they have no strip shape sp.
    EXPECT_DOUBLE_EQ(bar.mc->y(), 10 - 2 * i);
    EXPECT_DOUBLE_EQ(bar.mc->y() + bar.bm->height(), 12);
    EXPECT_DOUBLE_EQ(bar.bm->width(), 3);
    EXPECT_FALSE(bar.sp);
    EXPECT_EQ(bar.mc->name(), QString::number(i));
  }
  EXPECT_EQ(Lit(), "111111111111") << "skinned bars start lit whatever the level";
  // The strip shows right of the looks, in the skin's colour.
  const QImage picture = runtime_test::Render(player->stage(), 408, 380);
  const QPoint bar11 = Bar(11).toPoint();
  // The point from Bar(11) falls on the strip beside the look, which shows backColor; 3 px to the
  // left is the green lit look.
  EXPECT_EQ(runtime_test::Hex(picture.pixel(bar11)), runtime_test::Hex(item.colour));
  EXPECT_EQ(runtime_test::Hex(picture.pixel(bar11 - QPoint(3, 0))), "00a000");

  Click(Bar(2));
  // Bar 2 gives 3/12 of 100 = 25 and lights three bars.
  EXPECT_DOUBLE_EQ(volume->curr_vol, 25);
  EXPECT_EQ(Lit(), "111000000000");
}

// Hex with a 0x prefix and plain decimal 3368652 both give 0x3366CC; a leading # and an empty text
// both give 0.
INSTANTIATE_TEST_SUITE_P(Colours, SkinnedVolumeTest,
                         ::testing::Values(ColourCase{"0x3366CC", 0x3366CC}, ColourCase{"3368652", 0x3366CC},
                                           ColourCase{"#3366CC", 0}, ColourCase{"", 0}));

TEST_F(SkinnedVolumeTest, AFailedBarImageIsDrawnAsAPlainBarAndTheControlWorks)
{
  movie_test::TraceCapture traces;
  volume->loadControl(Skin("0xFFFFFF", true));
  ASSERT_TRUE(log.waitFor(VolumeControl::ON_VOLUME_LOAD));
  // Exactly one trace line names the missing file together with the word placeholder.
  EXPECT_EQ(traces.lines.filter(folder.path() + "/none.png").filter("placeholder").size(), 1)
      << traces.lines.join("\n").toStdString();
  ASSERT_EQ(volume->sl.size(), 12u);
  EXPECT_EQ(Lit(), "111111111111");
  // The missing lit look stands in white.
  const QImage picture = runtime_test::Render(player->stage(), 408, 380);
  EXPECT_EQ(runtime_test::Hex(picture.pixel(Bar(11).toPoint() - QPoint(3, 0))), "ffffff");
  // Bar clicks still work with the placeholder look.
  Click(Bar(2));
  EXPECT_DOUBLE_EQ(volume->curr_vol, 25);
  EXPECT_EQ(Lit(), "111000000000");
  // The speaker still toggles.
  Click(QPointF(kLeft + 5, kTop + 5));
  EXPECT_TRUE(volume->isMute());
}

}  // namespace
