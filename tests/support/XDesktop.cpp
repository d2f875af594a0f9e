/*
 * Builds a test desktop in three steps that start() chains with &&, so the first failure stops the
 * rest. dbus-daemon and Xvfb each announce their address or display number as their first output
 * line, read by StartAnnouncing, and openbox then starts with an environment carrying both.
 * startWindowManager watches the root window over its own xcb connection until openbox owns WM_S0
 * or says so with a MANAGER message. xdotool repeats searches that fail on a vanishing window.
 */
#include "tests/support/XDesktop.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// Bounds each wait for a start line and the whole wait for openbox to take the screen.
constexpr int kStartLimitMs = 15000;

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name)
{
  // With only_if_exists set to 0 the atom is created when missing; a failed request gives
  // XCB_ATOM_NONE. Replies are freed with free().
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(connection, cookie, nullptr),
                                                                       &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

bool HasOwner(xcb_connection_t* connection, xcb_atom_t selection)
{
  std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr), &std::free);
  return reply && reply->owner != XCB_WINDOW_NONE;
}

}  // namespace

XDesktop::XDesktop(QSize screenSize) : screenSize_(screenSize) {}

XDesktop::~XDesktop()
{
  Stop(windowManager_);
  Stop(server_);
  Stop(bus_);
}

void XDesktop::Stop(QProcess& process)
{
  if (process.state() == QProcess::NotRunning) {
    return;
  }
  process.terminate();
  if (!process.waitForFinished(5000)) {
    process.kill();
    process.waitForFinished(5000);
  }
}

bool XDesktop::start()
{
  return startBus() && startServer() && startWindowManager();
}

QProcessEnvironment XDesktop::environment() const
{
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), display_);
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress_);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // Removed so that clients of this screen do not read the caller's X authority file.
  environment.remove(QStringLiteral("XAUTHORITY"));
  return environment;
}

QRect XDesktop::windowGeometry(quint32 window) const
{
  // xcb_connect returns a connection object even on failure, and the closer disconnects it on
  // every return.
  xcb_connection_t* connection = xcb_connect(display_.toLatin1().constData(), nullptr);
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> closer(connection, &xcb_disconnect);
  if (xcb_connection_has_error(connection)) {
    return {};
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> size(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
  // The window manager's frame is the window's parent: the position on the root comes from a translation.
  std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> place(
      xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr),
      &std::free);
  // Either request fails for an unknown window, giving an empty rectangle.
  if (!size || !place) {
    return {};
  }
  // A 640x480 client whose origin translates to (105, 75) on the root gives QRect(105, 75, 640,
  // 480).
  return QRect(place->dst_x, place->dst_y, size->width, size->height);
}

// Starts a program that writes one line on its standard output once it serves (its address, its display
// number) and returns that line; empty when none came within the start limit.
QString XDesktop::StartAnnouncing(QProcess& process, const QString& program, const QStringList& arguments)
{
  process.start(program, arguments);
  // Waits until a whole line is buffered; every wait allows the full limit of silence, and when
  // output stops, whatever partial or empty rest is buffered is read.
  while (!process.canReadLine() && process.waitForReadyRead(kStartLimitMs)) {
  }
  return QString::fromLatin1(process.readLine()).trimmed();
}

bool XDesktop::startBus()
{
  // --nofork keeps dbus-daemon a child that Stop can end, and --print-address=1 puts the address
  // on standard output.
  busAddress_ = StartAnnouncing(
      bus_, QStringLiteral("dbus-daemon"),
      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
  if (busAddress_.isEmpty()) {
    error_ = QStringLiteral("the session bus did not start: ") + QString::fromLocal8Bit(bus_.readAllStandardError());
    return false;
  }
  return true;
}

bool XDesktop::startServer()
{
  // Xvfb picks a free display itself and names it.
  const QString screen = QStringLiteral("%1x%2x24").arg(screenSize_.width()).arg(screenSize_.height());
  // For 1280x1024 the screen argument is 1280x1024x24; an announced 99 gives the display ":99".
  const QString number =
      StartAnnouncing(server_, QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                       screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  if (number.isEmpty()) {
    error_ = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(server_.readAllStandardError());
    return false;
  }
  display_ = QLatin1Char(':') + number;
  return true;
}

bool XDesktop::startWindowManager()
{
  xcb_connection_t* connection = xcb_connect(display_.toLatin1().constData(), nullptr);
  // The connection is disconnected by hand here because the closer is created only after this
  // check.
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    error_ = QStringLiteral("cannot connect to the X server on ") + display_;
    return false;
  }
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> closer(connection, &xcb_disconnect);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  // A window manager that takes the WM_S0 selection announces it with a MANAGER message to the root.
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // Without structure events selected on the root, the server would not deliver the MANAGER client
  // message to this connection.
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
  const xcb_atom_t selection = InternAtom(connection, "WM_S0");
  const xcb_atom_t manager = InternAtom(connection, "MANAGER");

  QEventLoop loop;
  QSocketNotifier notifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
  // The loop wakes on data from the X connection, on openbox exiting, or on the guard running out.
  QObject::connect(&notifier, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
  QObject::connect(&windowManager_, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);

  QProcessEnvironment environment = this->environment();
  windowManager_.setProcessEnvironment(environment);
  windowManager_.setProcessChannelMode(QProcess::MergedChannels);
  windowManager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
  guard.start(kStartLimitMs);
  bool managed = HasOwner(connection, selection);
  while (!managed && guard.isActive() && windowManager_.state() != QProcess::NotRunning) {
    loop.exec();
    // Every queued event is drained and freed; the 0x7f mask drops the bit that marks an event
    // sent by a client.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
        // In a MANAGER message the second data word is the selection that was taken.
        managed = managed || (message->type == manager && message->data.data32[1] == selection);
      }
      std::free(event);
    }
    // Polling the owner as well covers a takeover whose message was not seen.
    managed = managed || HasOwner(connection, selection);
  }
  if (!managed) {
    error_ = QStringLiteral("openbox did not take over the screen: ") +
             QString::fromLocal8Bit(windowManager_.readAll());
    return false;
  }
  return true;
}

QString XDesktop::xdotool(const QStringList& arguments, int timeoutMs) const
{
  // A search gives up with BadWindow when a window it is looking at closes meanwhile (a dialog that was
  // just closed, say): it is asked again, as the windows it looks for may well be there.
  const bool search = arguments.value(0) == QLatin1String("search");
  // The twentieth BadWindow failure falls through and is returned like any other failure.
  constexpr int kAttempts = 20;
  for (int attempt = 1;; ++attempt) {
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(QStringLiteral("xdotool"), arguments);
    // A timeout kills the tool and returns empty text, without another attempt.
    if (!tool.waitForFinished(timeoutMs)) {
      tool.kill();
      tool.waitForFinished();
      return {};
    }
    const QByteArray errors = tool.readAllStandardError();
    if (search && tool.exitCode() != 0 && errors.contains("BadWindow") && attempt < kAttempts) {
      continue;
    }
    // A non-zero exit is logged, but what the tool printed is still returned.
    if (tool.exitCode() != 0) {
      qWarning("xdotool %s: exit %d: %s", qPrintable(arguments.join(QLatin1Char(' '))), tool.exitCode(),
               errors.constData());
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
  }
}
