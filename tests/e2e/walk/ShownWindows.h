#pragma once

#include <QRect>
#include <QString>

#include <vector>

class DesktopSession;

// A window of a program that shows on the screen, as the X server has it.
struct ShownWindow {
  QString id;
  QString name;
  QRect geometry;                 // its client area on the screen
  bool overrideRedirect = false;  // placed by the program past the window manager: menus and tooltips
  bool tooltip = false;
};

// The process's windows that show on the screen and lie in no other window of it: its top-level windows with the
// menus and tooltips it shows. Windows that close while they are looked at are left out.
std::vector<ShownWindow> ShownWindowsOf(DesktopSession& session, qint64 processId);
