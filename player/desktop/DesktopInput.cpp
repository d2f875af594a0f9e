/*
 * Filters every event of the application and takes keys, wheel turns, picture clicks and menu
 * requests for the main window and the movie's control. It does nothing while a modal widget is
 * active. Each input is turned into a PlaybackController command through the key and mouse tables
 * and run inside RunHandler. A single left click on the picture is held by clickWait_ for the
 * double-click interval, so that a double-click can cancel it. In full screen, stillMouse_ hides
 * the controls and the pointer after two seconds without mouse movement.
 */
#include "player/desktop/DesktopInput.h"

#include "player/desktop/MovieRemote.h"
#include "player/desktop/PlaybackController.h"
#include "runtime/FlashPlayerControl.h"
#include "shared/ErrorReport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

namespace {

constexpr int kStillMouseMs = 2000;

bool IsButtonKey(const QKeyEvent& key)
{
  // The keypad flag is dropped so that keypad Enter counts like Return.
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  return modifiers == Qt::NoModifier &&
         (key.key() == Qt::Key_Space || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

}  // namespace

DesktopInput::DesktopInput(QWidget& window, TFlashPlayerControl& control, PlaybackController& controller)
    : QObject(&window), window_(window), control_(control), controller_(controller)
{
  clickWait_ = new QTimer(this);
  clickWait_->setSingleShot(true);
  // The interval is read once here, and a later change of the desktop's double-click time is not
  // followed.
  clickWait_->setInterval(QApplication::doubleClickInterval());
  connect(clickWait_, &QTimer::timeout, this, [this] { RunHandler([this] { clickSettled(); }); });

  stillMouse_ = new QTimer(this);
  stillMouse_->setSingleShot(true);
  stillMouse_->setInterval(kStillMouseMs);
  connect(stillMouse_, &QTimer::timeout, this, [this] { RunHandler([this] { mouseStillInFullScreen(); }); });
  connect(&controller_, &PlaybackController::fullScreenChanged, this, &DesktopInput::followFullScreen);
  // A click still waiting was meant for the movie that was there.
  connect(&controller_, &PlaybackController::movieReplaced, clickWait_, &QTimer::stop);

  qApp->installEventFilter(this);
}

bool DesktopInput::ownsInputOf(QObject* watched) const
{
  const auto* widget = qobject_cast<const QWidget*>(watched);
  // While a modal dialog is up, none of the window's input is taken, so the dialog keeps its keys.
  if (widget == nullptr || QApplication::activeModalWidget() != nullptr) {
    return false;
  }
  return widget->window() == &window_;
}

bool DesktopInput::eventFilter(QObject* watched, QEvent* event)
{
  switch (event->type()) {
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::ShortcutOverride:
    return takeKey(watched, event);
  case QEvent::Wheel:
    if (watched == &control_ && controller_.takes(PlayerCommand::VolumeBy)) {
      // One notch is 120, so 240 gives 2 steps and twice the table's amount. A smaller delta gives
      // 0 steps, which runs nothing, but the event is still kept from the control.
      const int steps = static_cast<const QWheelEvent*>(event)->angleDelta().y() / 120;
      if (const auto step = CommandForMouse(steps > 0 ? MouseGesture::WheelUp : MouseGesture::WheelDown);
          step && steps != 0) {
        RunHandler([&] { controller_.run({step->command, step->amount * qAbs(steps)}); });
      }
      return true;
    }
    break;
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
    if (rightDoubleClickOnMenu(watched, *event)) {
      return true;
    }
    if (watched == &control_) {
      return takePictureClick(event);
    }
    break;
  case QEvent::ContextMenu:
    // On the picture, or anywhere in the window that passes it on (the start picture, the buttons).
    if ((watched == &control_ || watched == &window_) && ownsInputOf(watched)) {
      const auto* request = static_cast<const QContextMenuEvent*>(event);
      // The menu keys are the player's own keys: they open it once, from the key table.
      if (request->reason() != QContextMenuEvent::Keyboard && CommandForMouse(MouseGesture::RightClick)) {
        emit menuRequested(request->globalPos());
      }
      return true;
    }
    break;
  case QEvent::MouseMove:
    if (watched == &control_ && controller_.fullScreen()) {
      RunHandler([this] { mouseMovedInFullScreen(); });
    }
    break;
  default:
    break;
  }
  return false;
}

bool DesktopInput::rightDoubleClickOnMenu(QObject* watched, const QEvent& event)
{
  // A right click soon after another at the same place comes as a press, which opens the menu, then as a
  // double-click, which would reach the menu just opened and close it again.
  return event.type() == QEvent::MouseButtonDblClick &&
         static_cast<const QMouseEvent&>(event).button() == Qt::RightButton && qobject_cast<QMenu*>(watched) != nullptr;
}

bool DesktopInput::takeKey(QObject* watched, QEvent* event)
{
  if (!ownsInputOf(watched)) {
    return false;
  }
  const auto& key = static_cast<const QKeyEvent&>(*event);
  // A button the user moved to with Tab takes its own keys (buttons never take the focus from a click).
  if (auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget()); button != nullptr && IsButtonKey(key)) {
    // Space goes on to the button's own handling. Return and Enter click it here on the press, and
    // their release goes on to the button.
    if (event->type() == QEvent::KeyPress && key.key() != Qt::Key_Space && button->isEnabled()) {
      button->animateClick();
      return true;
    }
    return false;
  }
  const auto step = CommandForKey(key);
  if (!step || !controller_.takes(step->command)) {
    return false;
  }
  // Accepting the override keeps a shortcut on the same key from firing, so that the key press
  // that follows reaches this filter.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    if (step->command == PlayerCommand::ShowMenu) {
      // The menu opens at the middle of the picture, or of the window while the picture is hidden.
      QWidget& area = control_.isVisible() ? static_cast<QWidget&>(control_) : window_;
      emit menuRequested(area.mapToGlobal(area.rect().center()));
    } else {
      RunHandler([&] { controller_.run(*step); });
    }
  }
  // The release is kept from the widgets too.
  return true;
}

bool DesktopInput::onPicture(const QMouseEvent& event) const
{
  if (!controller_.takes(PlayerCommand::TogglePause)) {
    return false;
  }
  const bool controlsShown = !controller_.fullScreen() || fullScreenControlsShown_;
  QRect picture = control_.rect();
  if (controlsShown) {
    // While the controls show, the bottom 25 rows belong to the movie's bar, not the picture. For
    // a control 400 high, only rows 0 to 374 count.
    picture.setBottom(picture.bottom() - kMovieControlBarHeight);
  }
  return picture.contains(event.position().toPoint());
}

bool DesktopInput::takePictureClick(QEvent* event)
{
  const auto& mouse = static_cast<const QMouseEvent&>(*event);
  if (mouse.button() != Qt::LeftButton) {
    return false;
  }
  switch (event->type()) {
  case QEvent::MouseButtonPress:
    // A press that was taken has its release taken too. A press that was not taken lets its
    // release through.
    pressTaken_ = onPicture(mouse);
    // A second press during the wait does not restart it, so the wait runs from the first click.
    if (pressTaken_ && !clickWait_->isActive()) {
      clickWait_->start();
    }
    return pressTaken_;
  case QEvent::MouseButtonRelease:
    return std::exchange(pressTaken_, false);
  case QEvent::MouseButtonDblClick:
    // The double-click is taken when it lands on the picture or when the first click's wait is
    // still running. Stopping the wait means only the double-click gesture runs, never the single
    // click.
    pressTaken_ = onPicture(mouse) || clickWait_->isActive();
    if (pressTaken_) {
      clickWait_->stop();
      if (const auto step = CommandForMouse(MouseGesture::DoubleClickOnPicture)) {
        RunHandler([&] { controller_.run(*step); });
      }
    }
    return pressTaken_;
  default:
    return false;
  }
}

void DesktopInput::clickSettled()
{
  if (const auto step = CommandForMouse(MouseGesture::ClickOnPicture)) {
    controller_.run(*step);
  }
}

void DesktopInput::followFullScreen(bool fullScreen)
{
  // The movie hides its controls on the way in and shows them on the way out by itself.
  fullScreenControlsShown_ = false;
  if (fullScreen) {
    // Going in, the timer starts so that a still mouse hides the pointer after two seconds. Going
    // out, the timer stops and the pointer comes back.
    stillMouse_->start();
  } else {
    stillMouse_->stop();
    control_.unsetCursor();
  }
}

void DesktopInput::mouseMovedInFullScreen()
{
  if (!fullScreenControlsShown_) {
    fullScreenControlsShown_ = true;
    MovieRemote(control_).showControls();
  }
  // Every move starts the two seconds over.
  stillMouse_->start();
}

void DesktopInput::mouseStillInFullScreen()
{
  // A timeout that arrives after full screen was left does nothing.
  if (!controller_.fullScreen()) {
    return;
  }
  if (fullScreenControlsShown_) {
    fullScreenControlsShown_ = false;
    MovieRemote(control_).hideControls();
  }
  control_.setCursor(Qt::BlankCursor);
}
