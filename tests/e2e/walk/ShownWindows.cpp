/*
 * Lists a process's visible windows in two stages. Their ids come from session.xdo's search by
 * process id. Facts about each window come from the X server itself, over a separate xcb
 * connection held by WindowFacts, which interns the needed atoms once when it is built. A window
 * is dropped when one of its ancestors is another window of the process, or when its attributes
 * can no longer be read.
 */
#include "tests/e2e/walk/ShownWindows.h"

#include "tests/support/DesktopSession.h"

#include <QSet>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

constexpr xcb_window_t kNoWindow = XCB_WINDOW_NONE;

// An xcb reply must be released with free(); wrapping it frees it on every return path. A null
// reply, from an error or a vanished window, stays null.
template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> Owned(Reply* reply)
{
  return {reply, &std::free};
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
  // only_if_exists is 0, so the server creates the atom if needed. A failed request yields
  // XCB_ATOM_NONE.
  const auto reply = Owned(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The X server's answers about the windows of one screen, over a connection of its own.
class WindowFacts {
 public:
  explicit WindowFacts(const QString& display)
      : connection_(xcb_connect(display.toLatin1().constData(), nullptr), &xcb_disconnect)
  {
    // On a failed connection the atoms stay XCB_ATOM_NONE and connected() reports the failure, so
    // ShownWindowsOf returns nothing.
    if (!xcb_connection_has_error(connection_.get())) {
      netWmName_ = Atom(connection_.get(), "_NET_WM_NAME");
      utf8String_ = Atom(connection_.get(), "UTF8_STRING");
      windowType_ = Atom(connection_.get(), "_NET_WM_WINDOW_TYPE");
      tooltipType_ = Atom(connection_.get(), "_NET_WM_WINDOW_TYPE_TOOLTIP");
    }
  }

  bool connected() const { return !xcb_connection_has_error(connection_.get()); }

  // The window's parent; none for the root window or a window that is gone.
  xcb_window_t parent(xcb_window_t window) const
  {
    const auto tree =
        Owned(xcb_query_tree_reply(connection_.get(), xcb_query_tree(connection_.get(), window), nullptr));
    // A parent equal to the root counts as none, and so does a failed query, so the ancestor walk
    // stops there.
    return tree && tree->parent != tree->root ? tree->parent : kNoWindow;
  }

  std::optional<bool> overrideRedirect(xcb_window_t window) const
  {
    const auto attributes = Owned(xcb_get_window_attributes_reply(
        connection_.get(), xcb_get_window_attributes(connection_.get(), window), nullptr));
    // Empty when the window is gone; ShownWindowsOf then skips it.
    return attributes ? std::optional<bool>(attributes->override_redirect != 0) : std::nullopt;
  }

  QString name(xcb_window_t window) const
  {
    const QByteArray utf8 = property(window, netWmName_, utf8String_);
    // Prefers the UTF-8 _NET_WM_NAME. It falls back to the Latin-1 WM_NAME when that property is
    // absent or not of type UTF8_STRING.
    return utf8.isNull() ? QString::fromLatin1(property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING))
                         : QString::fromUtf8(utf8);
  }

  bool isTooltip(xcb_window_t window) const
  {
    const QByteArray types = property(window, windowType_, XCB_ATOM_ATOM);
    const auto* atoms = reinterpret_cast<const xcb_atom_t*>(types.constData());
    // The property is a list of atoms, so the count is its byte length over the atom size: 8 bytes
    // hold two window types.
    for (qsizetype i = 0; i < types.size() / qsizetype(sizeof(xcb_atom_t)); ++i) {
      if (atoms[i] == tooltipType_) {
        return true;
      }
    }
    return false;
  }

 private:
  // The property's bytes; a null array when the window has none of that type.
  QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
  {
    // Reads from offset 0 up to 4096 four-byte units, without deleting the property.
    const auto reply = Owned(xcb_get_property_reply(
        connection_.get(), xcb_get_property(connection_.get(), 0, window, name, type, 0, 4096), nullptr));
    // On a type mismatch the reply carries the actual type and no value, so it counts as absent.
    if (!reply || reply->type != type) {
      return {};
    }
    const int bytes = xcb_get_property_value_length(reply.get());
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), bytes);
  }

  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection_;
  xcb_atom_t netWmName_ = XCB_ATOM_NONE;
  xcb_atom_t utf8String_ = XCB_ATOM_NONE;
  xcb_atom_t windowType_ = XCB_ATOM_NONE;
  xcb_atom_t tooltipType_ = XCB_ATOM_NONE;
};

}  // namespace

std::vector<ShownWindow> ShownWindowsOf(DesktopSession& session, qint64 processId)
{
  const QStringList found = session.xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--pid"), QString::number(processId)})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QSet<xcb_window_t> ofTheProcess;
  for (const QString& id : found) {
    ofTheProcess.insert(id.toUInt());
  }
  const WindowFacts facts(session.environment().value(QStringLiteral("DISPLAY")));
  std::vector<ShownWindow> shown;
  if (!facts.connected()) {
    return shown;
  }
  for (const QString& id : found) {
    const xcb_window_t window = id.toUInt();
    // A window inside another of the process is part of that one (the window manager's frame is not the process's).
    bool inside = false;
    // Climbs from parent to parent up to the root. A top-level window reparented into the window
    // manager's frame meets none of the process's windows on the way and is kept.
    for (xcb_window_t up = facts.parent(window); up != kNoWindow && !inside; up = facts.parent(up)) {
      inside = ofTheProcess.contains(up);
    }
    const std::optional<bool> overrideRedirect = facts.overrideRedirect(window);
    if (inside || !overrideRedirect) {
      continue;
    }
    // The geometry comes from the session by id, not from this connection.
    shown.push_back({id, facts.name(window), session.geometry(id), *overrideRedirect, facts.isTooltip(window)});
  }
  return shown;
}
