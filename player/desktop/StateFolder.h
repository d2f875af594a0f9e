#pragma once

#include <QJsonArray>
#include <QString>

#include <functional>
#include <optional>

// The player's own folder in the user's state folder ($XDG_STATE_HOME, usually ~/.local/state): where
// it keeps what it remembers between runs (positions, recent files). Not made here.
QString PlayerStateFolder();

// The largest state file read: far above what the player writes (a few hundred entries).
constexpr qint64 kStateFileLimit = 4 * 1024 * 1024;

// The JSON list in a state file's bytes; nothing when they hold no such list.
std::optional<QJsonArray> ParseStateList(const QByteArray& bytes);

// The JSON list a state file holds: empty for a missing file, and for something that is not a regular
// file (a FIFO, a device), which is left alone; an unreadable or oversized one is set aside
// (SetAsideUnreadable, its new name in `setAside`) and counts as empty.
QJsonArray ReadStateList(const QString& path, QString& setAside);

// Changes the list a state file holds: under a lock, so that another player's change made meanwhile is
// read first, and written whole through a temporary file renamed into place, so that a player killed
// while writing, or a full disk, leaves the old list. False, with the reason in `error`, when it cannot
// be written.
bool UpdateStateList(const QString& path, const std::function<QJsonArray(QJsonArray)>& change, QString& setAside,
                     QString& error);

// Sets an unreadable state file aside beside itself as "<name>.unreadable-<time>", so that a fresh one
// takes its place and nothing of it is lost; gives the new name, empty when it could not be moved.
QString SetAsideUnreadable(const QString& path);
