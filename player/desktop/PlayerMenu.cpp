/*
 * Builds a new context menu from the controller's current state on each call. Every entry is
 * enabled only when the controller takes its command now, and the volume and speed submenus show
 * their values in their titles. Each triggered action runs its step through the controller inside
 * RunHandler. The caller owns the returned menu.
 */
#include "player/desktop/PlayerMenu.h"

#include "player/desktop/PlaybackController.h"
#include "player/desktop/PlayerCommands.h"
#include "shared/ErrorReport.h"

#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>

namespace {

QAction* AddCommand(QMenu& menu, PlaybackController& controller, const CommandStep& step, const QString& text)
{
  QAction* action = menu.addAction(text);
  const QKeyCombination key = KeyFor(step);
  // A step without a key from KeyFor gets no shortcut text.
  if (key.key() != Qt::Key_unknown && key.toCombined() != 0) {
    // Shown only: the keys themselves work through the player's key handling.
    action->setShortcut(QKeySequence(key));
    // WidgetShortcut limits the shortcut to when the menu itself has focus.
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setShortcutVisibleInContextMenu(true);
  }
  action->setEnabled(controller.takes(step.command));
  // The controller is captured by reference, so it must outlive the menu's actions.
  QObject::connect(action, &QAction::triggered, &controller, [&controller, step] { RunHandler([&] { controller.run(step); }); });
  return action;
}

QAction* AddCommand(QMenu& menu, PlaybackController& controller, const CommandStep& step)
{
  return AddCommand(menu, controller, step, MenuText(step.command));
}

}  // namespace

std::unique_ptr<QMenu> BuildPlayerMenu(PlaybackController& controller, const QStringList& recent,
                                       const std::function<void(const QString&)>& openRecent, QWidget* parent)
{
  using C = PlayerCommand;
  auto menu = std::make_unique<QMenu>(parent);
  menu->setObjectName(QStringLiteral("PlayerMenu"));
  AddCommand(*menu, controller, {C::OpenFile});
  QMenu* recentMenu = menu->addMenu(QStringLiteral("Open Recent"));
  for (const QString& file : recent) {
    QAction* entry = recentMenu->addAction(QFileInfo(file).fileName());
    entry->setToolTip(file);
    // The file is captured by value, so each entry opens its own path; the entry shows the name
    // alone, with the full path as its tooltip.
    QObject::connect(entry, &QAction::triggered, menu.get(), [openRecent, file] { openRecent(file); });
  }
  recentMenu->setEnabled(!recent.isEmpty());
  menu->addSeparator();
  AddCommand(*menu, controller, {C::TogglePause});
  AddCommand(*menu, controller, {C::NextVideo});
  AddCommand(*menu, controller, {C::PreviousVideo});
  AddCommand(*menu, controller, {C::ToggleFullScreen});
  AddCommand(*menu, controller, {C::GoToStart});
  QMenu* sound = menu->addMenu(QStringLiteral("Volume (%1)").arg(controller.muted() ? QStringLiteral("muted")
                                                                                  : QStringLiteral("%1%").arg(controller.volumeLevel())));
  AddCommand(*sound, controller, {C::VolumeBy, 1}, QStringLiteral("Volume Up"));
  AddCommand(*sound, controller, {C::VolumeBy, -1}, QStringLiteral("Volume Down"));
  QAction* mute = AddCommand(*sound, controller, {C::ToggleMute});
  mute->setCheckable(true);
  mute->setChecked(controller.muted());
  // The whole submenu is disabled by the same takes check that its commands use.
  sound->setEnabled(controller.takes(C::VolumeBy));
  QMenu* speed = menu->addMenu(QStringLiteral("Speed (%1×)").arg(controller.speed(), 0, 'g', 3));
  AddCommand(*speed, controller, {C::SpeedBy, 1}, QStringLiteral("Faster"));
  AddCommand(*speed, controller, {C::SpeedBy, -1}, QStringLiteral("Slower"));
  AddCommand(*speed, controller, {C::NormalSpeed});
  speed->setEnabled(controller.takes(C::SpeedBy));
  QMenu* seek = menu->addMenu(QStringLiteral("Seek"));
  // Seek entries come from the gesture table, so each SeekBy row gets an entry with its key. The
  // description's first letter is capitalised, e.g. "back 5 seconds" becomes "Back 5 seconds".
  for (const Gesture& gesture : PlayerGestures()) {
    if (gesture.step.command == C::SeekBy) {
      QString text = QString::fromUtf8(gesture.description);
      text[0] = text[0].toUpper();
      AddCommand(*seek, controller, gesture.step, text);
    }
  }
  seek->setEnabled(controller.takes(C::SeekBy));
  QMenu* frames = menu->addMenu(QStringLiteral("Frame Step"));
  AddCommand(*frames, controller, {C::FrameStep, 1}, QStringLiteral("Next Frame"));
  AddCommand(*frames, controller, {C::FrameStep, -1}, QStringLiteral("Previous Frame"));
  frames->setEnabled(controller.takes(C::FrameStep));
  AddCommand(*menu, controller, {C::TakeScreenshot});
  menu->addSeparator();
  AddCommand(*menu, controller, {C::ConvertToMp3});
  AddCommand(*menu, controller, {C::ShowSettings});
  AddCommand(*menu, controller, {C::ShowAbout});
  menu->addSeparator();
  AddCommand(*menu, controller, {C::Quit});
  return menu;
}
