/*
 * Switches the main window between its normal and full-screen states. enter saves the normal
 * geometry, hides the listed widgets and fills the screen; leave shows them again, restores that
 * geometry and then runs the one fit that fitNormal held back while in full screen.
 */
#include "player/desktop/WindowMode.h"

#include <QWidget>

#include <utility>

WindowMode::WindowMode(QWidget& window, std::vector<QWidget*> hiddenInFullScreen)
    : QObject(&window), window_(window), hidden_(hiddenInFullScreen.begin(), hiddenInFullScreen.end())
{
}

bool WindowMode::set(bool fullScreen)
{
  // Asking for the current state does nothing and emits no changed.
  if (fullScreen == fullScreen_) {
    return true;
  }
  if (fullScreen) {
    enter();
  } else {
    leave();
  }
  emit changed(fullScreen_);
  return true;
}

void WindowMode::fitNormal(std::function<void()> fit)
{
  if (fullScreen_) {
    // Only the latest fit is kept; an earlier one is dropped.
    pendingFit_ = std::move(fit);
    return;
  }
  fit();
}

void WindowMode::enter()
{
  normalGeometry_ = window_.geometry();
  fullScreen_ = true;
  for (const QPointer<QWidget>& part : hidden_) {
    if (part) {
      part->hide();
    }
  }
  window_.showFullScreen();
  window_.raise();
  window_.activateWindow();
}

void WindowMode::leave()
{
  fullScreen_ = false;
  window_.showNormal();
  for (const QPointer<QWidget>& part : hidden_) {
    if (part) {
      part->show();
    }
  }
  // The place it had before; a video opened meanwhile then fits it as it would have in a window.
  window_.setGeometry(normalGeometry_);
  // The fit is taken out before it runs, so it runs once.
  if (auto fit = std::exchange(pendingFit_, {})) {
    fit();
  }
  window_.activateWindow();
}
