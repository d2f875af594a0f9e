/*
 * Wraps one xcb connection to the default screen. The constructor subscribes to the root window's
 * structure events and readies the Damage extension. After watchDrawing(), each drawn rectangle
 * becomes an event, and drainEvents() turns these and map notifications into Event values for a
 * handler. holdsBoxRun() reads back the pixels of a drawn area, clientOf() finds a program's
 * window by _NET_WM_PID, and XTest injects clicks and keys.
 */
#include "XScreen.h"

#include <xcb/xtest.h>

#include <poll.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb hands each reply in memory the caller must release with free, so this owner frees it on
// every return path.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Own(T* reply)
{
  return Reply<T>(reply, &std::free);
}

}  // namespace

// CLOCK_MONOTONIC does not jump when the wall clock is set, so differences between calls are
// elapsed times.
double MonotonicSeconds()
{
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

XScreen::XScreen()
{
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  // xcb_connect returns a connection object even on failure, and it still has to be disconnected;
  // connection_ then stays null and connected() reports false.
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return;
  }
  connection_ = connection;
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  // Substructure events on the root bring a MapNotify for each window mapped directly on it.
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
  pidAtom_ = atom("_NET_WM_PID");
  // The Damage extension must be told the version in use before other requests; the reply is freed
  // at once.
  Own(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
  damageEventBase_ = xcb_get_extension_data(connection_, &xcb_damage_id)->first_event;
  xcb_flush(connection_);
}

XScreen::~XScreen()
{
  if (connection_ != nullptr) {
    xcb_disconnect(connection_);
  }
}

xcb_atom_t XScreen::atom(const char* name)
{
  const auto reply = Own(xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

void XScreen::watchDrawing()
{
  damage_ = xcb_generate_id(connection_);
  // Raw rectangles report each drawing operation as its own notify, without the damage being
  // repaired between reports.
  xcb_damage_create(connection_, damage_, root_, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
  xcb_flush(connection_);
}

void XScreen::stopWatchingDrawing()
{
  if (damage_ != 0) {
    xcb_damage_destroy(connection_, damage_);
    damage_ = 0;
    xcb_flush(connection_);
  }
}

void XScreen::drainEvents(const std::function<bool(const Event&)>& handle)
{
  while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
    const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owner(raw, &std::free);
    Event event;
    // The high bit only marks events sent by another client, so it is cleared before the type is
    // compared.
    const uint8_t type = raw->response_type & 0x7f;
    if (type == damageEventBase_ + XCB_DAMAGE_NOTIFY) {
      const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(raw);
      event.kind = Event::Drawn;
      event.area = {notify->area.x, notify->area.y, notify->area.width, notify->area.height};
    } else if (type == XCB_MAP_NOTIFY) {
      const auto* notify = reinterpret_cast<xcb_map_notify_event_t*>(raw);
      if (notify->event != root_) {
        continue;
      }
      event.kind = Event::Mapped;
      event.window = notify->window;
    }
    if (!handle(event)) {
      return;
    }
  }
}

bool XScreen::holdsBoxRun(const Area& area, int run, Box box)
{
  if (area.width < run || area.height <= 0) {
    return false;
  }
  const auto image = Own(xcb_get_image_reply(
      connection_,
      xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<int16_t>(area.x),
                    static_cast<int16_t>(area.y), static_cast<uint16_t>(area.width),
                    static_cast<uint16_t>(area.height), ~0u),
      nullptr));
  if (!image) {
    return false;
  }
  // A 24-bit screen keeps each pixel in 4 bytes: blue, green, red, unused.
  const uint8_t* pixels = xcb_get_image_data(image.get());
  // Bytes per row come from the data length: a 100 by 20 area at 4 bytes a pixel gives 8000 bytes,
  // 400 a row.
  const int stride = xcb_get_image_data_length(image.get()) / area.height;
  for (int y = 0; y < area.height; y += 4) {
    int length = 0;
    for (int x = 0; x < area.width; ++x) {
      const uint8_t* pixel = pixels + y * stride + x * 4;
      // Magenta: red and blue high, green low; cyan: green and blue high, red low.
      const bool boxColour = box == Box::Magenta ? pixel[2] > 200 && pixel[1] < 70 && pixel[0] > 200
                                                 : pixel[2] < 70 && pixel[1] > 200 && pixel[0] > 200;
      // The count restarts at each pixel off the colour and at each row, so only `run` consecutive
      // box pixels within one scanned row, every fourth from the top, give true.
      length = boxColour ? length + 1 : 0;
      if (length >= run) {
        return true;
      }
    }
  }
  return false;
}

xcb_window_t XScreen::findClient(xcb_window_t window, pid_t pid, int depth)
{
  const auto property = Own(xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr));
  // _NET_WM_PID is one 32-bit CARDINAL, so a matching window has exactly 4 bytes of value equal to
  // pid.
  if (property && xcb_get_property_value_length(property.get()) == 4 &&
      *static_cast<const uint32_t*>(xcb_get_property_value(property.get())) == static_cast<uint32_t>(pid)) {
    return window;
  }
  // clientOf() passes 3, so the top-level window and three levels below it are searched, reaching
  // a client that a window manager placed inside frame windows.
  if (depth == 0) {
    return 0;
  }
  const auto tree = Own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
  if (!tree) {
    return 0;
  }
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int index = 0; index < xcb_query_tree_children_length(tree.get()); ++index) {
    if (const xcb_window_t client = findClient(children[index], pid, depth - 1)) {
      return client;
    }
  }
  return 0;
}

xcb_window_t XScreen::clientOf(xcb_window_t topLevel, pid_t pid, Area& area)
{
  const xcb_window_t client = findClient(topLevel, pid, 3);
  if (client == 0) {
    return 0;
  }
  const auto size = Own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, client), nullptr));
  const auto place = Own(xcb_translate_coordinates_reply(
      connection_, xcb_translate_coordinates(connection_, client, root_, 0, 0), nullptr));
  if (!size || !place) {
    return 0;
  }
  // The size comes from the geometry, and the position from translating the client's origin to
  // root coordinates, which takes in any frame offsets.
  area = {place->dst_x, place->dst_y, size->width, size->height};
  return client;
}

bool XScreen::waitForWindowManager(int limitMs)
{
  const xcb_atom_t selection = atom("WM_S0");
  const double deadline = MonotonicSeconds() + limitMs / 1000.0;
  for (;;) {
    const auto owner = Own(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, selection), nullptr));
    if (owner && owner->owner != XCB_WINDOW_NONE) {
      return true;
    }
    // A window manager taking the selection announces it with a MANAGER message to the root.
    pollfd descriptor{fileDescriptor(), POLLIN, 0};
    const int left = static_cast<int>((deadline - MonotonicSeconds()) * 1000);
    // Returns false once the deadline passes or poll fails; any readable X traffic just leads to
    // asking for the owner again.
    if (left <= 0 || poll(&descriptor, 1, left) <= 0) {
      return false;
    }
    // Queued events, map and damage ones included, are read and dropped here.
    drainEvents([](const Event&) { return true; });
  }
}

void XScreen::click(int x, int y)
{
  xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), 0);
  xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(connection_);
}

void XScreen::pressKey(unsigned keysym)
{
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  const uint8_t first = setup->min_keycode;
  const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  const auto mapping = Own(xcb_get_keyboard_mapping_reply(
      connection_, xcb_get_keyboard_mapping(connection_, first, count), nullptr));
  if (!mapping) {
    return;
  }
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  const int perCode = mapping->keysyms_per_keycode;
  for (int index = 0; index < count * perCode; ++index) {
    if (keysyms[index] == keysym) {
      // Each keycode owns perCode consecutive entries: with 7 per code, index 30 is keycode first
      // + 4.
      const auto code = static_cast<uint8_t>(first + index / perCode);
      xcb_test_fake_input(connection_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
      xcb_test_fake_input(connection_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
      xcb_flush(connection_);
      return;
    }
  }
}
