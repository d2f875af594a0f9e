/*
 * Tests the player's context menu built by BuildPlayerMenu over a PlaybackController on a bare
 * player control. Entries flattens the menu and its submenus into a map by entry text. build and
 * enabled rebuild the menu on every call, so each check sees the controller's current state. The
 * tests cover shortcuts shown against the gesture table, greying per video state, and the notices
 * said for volume and mute.
 */
#include "player/desktop/PlaybackController.h"
#include "player/desktop/PlayerCommands.h"
#include "player/desktop/PlayerMenu.h"
#include "runtime/FlashPlayerControl.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Every entry of the menu and its submenus, by its text.
std::map<QString, QAction*> Entries(QMenu& menu)
{
  // Keys are unique, so with duplicate texts the first one emplaced stays, and submenu entries are
  // merged before the submenu's own entry.
  std::map<QString, QAction*> entries;
  for (QAction* action : menu.actions()) {
    if (action->isSeparator()) {
      continue;
    }
    if (QMenu* submenu = action->menu()) {
      entries.merge(Entries(*submenu));
    }
    entries.emplace(action->text(), action);
  }
  return entries;
}

class PlayerMenuTest : public ::testing::Test {
 protected:
  std::map<QString, QAction*> build()
  {
    // An empty list, a no-op callback and a null parent are enough to build the menu.
    menu_ = BuildPlayerMenu(controller, {}, [](const QString&) {}, nullptr);
    return Entries(*menu_);
  }
  bool enabled(const QString& text)
  {
    const auto entries = build();
    const auto found = entries.find(text);
    // A missing entry fails the test and counts as disabled.
    EXPECT_NE(found, entries.end()) << text.toStdString();
    return found != entries.end() && found->second->isEnabled();
  }

  TFlashPlayerControl control;
  // Declared after control, so the control exists when the controller is built on it.
  PlaybackController controller{control, nullptr};
  std::unique_ptr<QMenu> menu_;
};

TEST_F(PlayerMenuTest, EveryKeyOfTheTableHasItsEntryShowingTheKey)
{
  controller.setVideoFile(QStringLiteral("/videos/clip.mp4"));
  const auto entries = build();
  QStringList shortcuts;
  for (const auto& [text, action] : entries) {
    // PortableText gives the same key text on every platform, so the comparison does not depend on
    // the locale.
    shortcuts << action->shortcut().toString(QKeySequence::PortableText);
  }
  for (const Gesture& gesture : PlayerGestures()) {
    const PlayerCommand command = gesture.step.command;
    // Esc only leaves what Full Screen toggles; the menu keys open the menu itself.
    if (gesture.keys.empty() || command == PlayerCommand::LeaveFullScreen || command == PlayerCommand::ShowMenu) {
      continue;
    }
    // Only each gesture's first key has to be shown on an entry.
    const QString key = QKeySequence(gesture.keys.front()).toString(QKeySequence::PortableText);
    EXPECT_TRUE(shortcuts.contains(key)) << key.toStdString() << " (" << gesture.description << ")";
  }
  for (const char* text : {"Mute", "Volume Up", "Volume Down", "Next Frame", "Previous Frame", "Start Over"}) {
    EXPECT_EQ(entries.count(QString::fromUtf8(text)), 1U) << text;
  }
}

TEST_F(PlayerMenuTest, EntriesAreGreyedWhereTheOpenVideoCannotTakeThem)
{
  struct Case {
    const char* entry;
    bool withoutVideo;
    bool playing;
    bool withoutSound;
    bool notPlayable;
  };
  const Case cases[] = {
      {"Open…", true, true, true, true},          {"Settings…", true, true, true, true},
      {"Quit", true, true, true, true},           {"Play/Pause", false, true, true, false},
      {"Mute", false, true, true, false},         {"Convert to MP3", false, true, false, false},
      {"Next", false, true, true, true},          {"Previous", false, true, true, true},
      {"Next Frame", false, true, true, false},   {"Start Over", false, true, true, false},
  };
  // Each column holds after its own change, made on top of the ones before.
  const auto column = [&](const std::function<void()>& setUp, bool Case::*member) {
    // The setups run in order on the same controller, so the later columns include every earlier
    // change.
    setUp();
    for (const auto& c : cases) {
      EXPECT_EQ(enabled(QString::fromUtf8(c.entry)), c.*member) << c.entry;
    }
  };
  column([] {}, &Case::withoutVideo);
  column([&] { controller.setVideoFile(QStringLiteral("/videos/clip.mp4")); }, &Case::playing);
  column([&] { controller.setHasSound(false); }, &Case::withoutSound);
  // Next and Previous stay enabled even when the video cannot be played; Convert to MP3 greys with
  // the sound.
  column([&] { controller.setPlayable(false); }, &Case::notPlayable);
}

TEST_F(PlayerMenuTest, VolumeAndMuteChangesAreSaidOverThePicture)
{
  controller.setVideoFile(QStringLiteral("/videos/clip.mp4"));
  QStringList said;
  QObject::connect(&controller, &PlaybackController::notice, [&](const QString& text) { said << text; });
  controller.run({PlayerCommand::VolumeBy, -1});
  controller.run({PlayerCommand::ToggleMute});
  controller.run({PlayerCommand::ToggleMute});
  controller.run({PlayerCommand::VolumeBy, 1});
  // One step down reads 91%. Muting says Muted, and unmuting repeats the kept 91%. One step up
  // brings it back to 100%.
  EXPECT_EQ(said, QStringList({"Volume 91%", "Muted", "Volume 91%", "Volume 100%"}));
}

}  // namespace
