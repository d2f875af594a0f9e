#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The desktop's own list of recently used files ($XDG_DATA_HOME/recently-used.xbel, the list file
// dialogs and file managers offer under "Recent"): a file the player opened is added to it, or its
// entry is brought up to date. Other programs' entries are never touched; of the player's own, the newest
// kOwnBookmarksKept stay.

struct DesktopVisit {
  QString file;
  QString mimeType;
  QDateTime when;
};

constexpr int kOwnBookmarksKept = 200;
// A larger list, or one nested deeper, is not the desktop's list as programs write it: it is left alone.
constexpr qint64 kDesktopListLimit = 16 * 1024 * 1024;
constexpr int kDesktopListDepthLimit = 32;

// The list `existing` (empty: no list yet) with the visit added, written out as UTF-8; nothing when
// `existing` cannot be read as such a list.
std::optional<QByteArray> UpdatedDesktopList(const QByteArray& existing, const DesktopVisit& visit);

enum class DesktopOffer {
  Offered,
  LeftAlone,    // a list that cannot be read, too large, or not a regular file: not replaced
  WriteFailed,  // the new list could not be written; the old one is kept
};

// Adds the visit to the list at `path`, under a lock beside it. `error` says why it was left alone or
// not written.
DesktopOffer OfferToDesktopRecentList(const QString& path, const DesktopVisit& visit, QString& error);

// Where that list lies.
QString DesktopRecentListPath();
