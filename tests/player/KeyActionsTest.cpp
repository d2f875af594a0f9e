/*
 * Tests the player's keyboard and mouse bindings, their listing in the help text and the manual
 * page, the conversion between volume levels and the movie control's twelve bars, and how
 * ReadMovieCall reads the movie's invoke messages. CommandForKey maps a key event to a command
 * step with an optional amount, or to nothing when the key is left to the desktop and the widgets.
 * The volume test ties VolumeLevelOfBars and VolumeBarsOfLevel to the ceiling rules the movie's
 * control uses, so a level passed between player and movie lights the same bars on both sides.
 */
#include "player/MovieHostBridge.h"
#include "player/desktop/PlayerCommands.h"
#include "player/desktop/VolumeSteps.h"

#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>

#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(PlayerKeys, EachKeyHasItsCommandAndStep)
{
  using C = PlayerCommand;
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    // Each step holds a command and, for stepped commands, a signed amount; nullopt means
    // CommandForKey returns no step for that key.
    std::optional<CommandStep> step;
  } cases[] = {
      {Qt::Key_Space, Qt::NoModifier, CommandStep{C::TogglePause}},
      {Qt::Key_Left, Qt::NoModifier, CommandStep{C::SeekBy, -5}},
      {Qt::Key_Right, Qt::NoModifier, CommandStep{C::SeekBy, 5}},
      {Qt::Key_Left, Qt::ShiftModifier, CommandStep{C::SeekBy, -1}},
      {Qt::Key_Right, Qt::ShiftModifier, CommandStep{C::SeekBy, 1}},
      {Qt::Key_Up, Qt::NoModifier, CommandStep{C::SeekBy, 60}},
      {Qt::Key_Down, Qt::NoModifier, CommandStep{C::SeekBy, -60}},
      {Qt::Key_Home, Qt::NoModifier, CommandStep{C::GoToStart}},
      {Qt::Key_9, Qt::NoModifier, CommandStep{C::VolumeBy, -1}},
      {Qt::Key_0, Qt::KeypadModifier, CommandStep{C::VolumeBy, 1}},
      // Keyboards that need Shift for the digits.
      {Qt::Key_0, Qt::ShiftModifier, CommandStep{C::VolumeBy, 1}},
      {Qt::Key_M, Qt::NoModifier, CommandStep{C::ToggleMute}},
      {Qt::Key_F, Qt::NoModifier, CommandStep{C::ToggleFullScreen}},
      {Qt::Key_F11, Qt::NoModifier, CommandStep{C::ToggleFullScreen}},
      {Qt::Key_Return, Qt::AltModifier, CommandStep{C::ToggleFullScreen}},
      {Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, CommandStep{C::ToggleFullScreen}},
      {Qt::Key_Escape, Qt::NoModifier, CommandStep{C::LeaveFullScreen}},
      {Qt::Key_O, Qt::ControlModifier, CommandStep{C::OpenFile}},
      {Qt::Key_Q, Qt::NoModifier, CommandStep{C::Quit}},
      {Qt::Key_Q, Qt::ControlModifier, CommandStep{C::Quit}},
      {Qt::Key_W, Qt::ControlModifier, CommandStep{C::Quit}},
      {Qt::Key_N, Qt::NoModifier, CommandStep{C::NextVideo}},
      {Qt::Key_PageDown, Qt::NoModifier, CommandStep{C::NextVideo}},
      {Qt::Key_P, Qt::NoModifier, CommandStep{C::PreviousVideo}},
      {Qt::Key_PageUp, Qt::NoModifier, CommandStep{C::PreviousVideo}},
      {Qt::Key_Menu, Qt::NoModifier, CommandStep{C::ShowMenu}},
      {Qt::Key_F10, Qt::ShiftModifier, CommandStep{C::ShowMenu}},
      {Qt::Key_F10, Qt::NoModifier, std::nullopt},
      {Qt::Key_BracketRight, Qt::NoModifier, CommandStep{C::SpeedBy, 1}},
      {Qt::Key_BracketLeft, Qt::NoModifier, CommandStep{C::SpeedBy, -1}},
      {Qt::Key_Backspace, Qt::NoModifier, CommandStep{C::NormalSpeed}},
      {Qt::Key_Period, Qt::NoModifier, CommandStep{C::FrameStep, 1}},
      {Qt::Key_Comma, Qt::NoModifier, CommandStep{C::FrameStep, -1}},
      {Qt::Key_S, Qt::NoModifier, CommandStep{C::TakeScreenshot}},
      // Keys with other modifiers belong to the desktop and the widgets.
      {Qt::Key_O, Qt::NoModifier, std::nullopt},
      {Qt::Key_Left, Qt::ControlModifier, std::nullopt},
      {Qt::Key_Space, Qt::AltModifier, std::nullopt},
      {Qt::Key_Tab, Qt::NoModifier, std::nullopt},
      {Qt::Key_Return, Qt::NoModifier, std::nullopt},
      {Qt::Key_W, Qt::NoModifier, std::nullopt},
  };
  for (const auto& c : cases) {
    // The key event is built directly, so no widget or focus is involved; a failing case prints
    // the key's name.
    const QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers);
    EXPECT_EQ(CommandForKey(key), c.step) << QKeySequence(c.key | c.modifiers).toString().toStdString();
  }
  // Only commands that act on a video need one open; opening a file and quitting work without one.
  EXPECT_TRUE(NeedsOpenVideo(C::TogglePause));
  EXPECT_FALSE(NeedsOpenVideo(C::OpenFile));
  EXPECT_FALSE(NeedsOpenVideo(C::Quit));
}

TEST(PlayerKeys, EveryGestureIsInTheHelpTextAndTheManualPage)
{
  QFile manual(QStringLiteral(KAVO_SOURCE_DIR "/packaging/kavoflvplayer.1"));
  ASSERT_TRUE(manual.open(QIODevice::ReadOnly));
  // The manual writes a hyphen as "\-" and a plus as itself.
  const QString page = QString::fromUtf8(manual.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
  const QString help = GesturesHelpText();
  for (const Gesture& gesture : PlayerGestures()) {
    for (const QKeyCombination key : gesture.keys) {
      // PortableText gives locale-independent names such as "Shift+F10", which both texts must
      // contain literally.
      const QString name = QKeySequence(key).toString(QKeySequence::PortableText);
      EXPECT_TRUE(help.contains(name)) << name.toStdString();
      EXPECT_TRUE(page.contains(name)) << name.toStdString();
    }
    // The description is checked in both texts as well, so renaming a gesture in only one place
    // fails here.
    EXPECT_TRUE(help.contains(QString::fromUtf8(gesture.description))) << gesture.description;
    EXPECT_TRUE(page.contains(QString::fromUtf8(gesture.description))) << gesture.description;
  }
  for (const MouseGesture mouse : {MouseGesture::ClickOnPicture, MouseGesture::DoubleClickOnPicture,
                                   MouseGesture::WheelUp, MouseGesture::WheelDown, MouseGesture::DropFiles,
                                   MouseGesture::RightClick}) {
    // Every one of these mouse gestures must map to some command.
    EXPECT_TRUE(CommandForMouse(mouse).has_value());
  }
  EXPECT_EQ(CommandForMouse(MouseGesture::DoubleClickOnPicture), CommandStep{PlayerCommand::ToggleFullScreen});
  // These three mouse phrases must appear in the manual page word for word.
  EXPECT_TRUE(page.contains(QStringLiteral("double-click on the picture")));
  EXPECT_TRUE(page.contains(QStringLiteral("drop files on the window")));
  EXPECT_TRUE(page.contains(QStringLiteral("right-click on the picture")));
}

TEST(PlayerKeys, VolumeLevelsLightWholeBarsAndReadBackAsTheSameBars)
{
  for (int bars = 0; bars <= kVolumeBars; ++bars) {
    // For every count from 0 to kVolumeBars, the level for that count must light exactly that many
    // bars and convert back to the same count.
    const int level = VolumeLevelOfBars(bars);
    // The movie's control lights ceil(level / 100 * 12) bars and reports its level as ceil(level) - 1.
    EXPECT_EQ(static_cast<int>(std::ceil(level / 100.0 * kVolumeBars)), bars) << bars;
    EXPECT_EQ(VolumeBarsOfLevel(level), bars) << bars;
    // A click on bar n - 1 sets n / 12 of 100, and the control reports the ceiling of that minus
    // 1; that report must also map back to n. Example: n = 1 gives 8.33, reported as 8, so
    // VolumeBarsOfLevel(8) must be 1. Zero bars has no click, so level 0 is used instead.
    const double clicked = (bars / static_cast<double>(kVolumeBars)) * 100;
    EXPECT_EQ(VolumeBarsOfLevel(bars == 0 ? 0 : std::ceil(clicked) - 1), bars) << bars;
  }
}

TEST(MovieHostBridge, FollowsThePlayStateVolumeMuteAndFullScreenTheMovieReports)
{
  // Wraps a call name and its argument into the invoke XML; the second lambda returns an empty
  // string for any text it is given.
  const auto read = [](const QString& name, const QString& argument) {
    return ReadMovieCall("<invoke name=\"" + name + "\" returntype=\"xml\"><arguments>" + argument +
                             "</arguments></invoke>",
                         [](const QString&) { return QString(); });
  };
  // Pause and stop read as not playing, and play reads as playing.
  EXPECT_EQ(read("onPauseBtnClick", "").playing, false);
  EXPECT_EQ(read("onPlayBtnClick", "").playing, true);
  EXPECT_EQ(read("onVideoStatus", "<string>NetStream.Play.Stop</string>").playing, false);
  // The status text is also kept as the status code, here for a missing stream.
  EXPECT_EQ(read("onVideoStatus", "<string>NetStream.Play.StreamNotFound</string>").statusCode,
            "NetStream.Play.StreamNotFound");
  // A start does not say the movie plays: it may have been paused before its first picture.
  EXPECT_EQ(read("onVideoStatus", "<string>NetStream.Play.Start</string>").playing, std::nullopt);
  // A number fills volume, and a boolean fills muted or fullScreen.
  EXPECT_EQ(read("onVolumeChange", "<number>91</number>").volume, 91);
  EXPECT_EQ(read("onVolumeMute", "<true/>").muted, true);
  EXPECT_EQ(read("onFullScreen", "<false/>").fullScreen, false);
  // An argument of the wrong type, or no argument at all, leaves the field empty rather than
  // guessing.
  EXPECT_EQ(read("onVolumeMute", "<string>yes</string>").muted, std::nullopt);
  EXPECT_EQ(read("onVolumeChange", "").volume, std::nullopt);
}

}  // namespace
