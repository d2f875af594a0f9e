#pragma once

#include <QJsonArray>
#include <QString>

#include <functional>

// The player's own folder in the user's state folder ($XDG_STATE_HOME, usually ~/.local/state): where
// it keeps what it remembers between runs (positions, recent files). Not made here.
QString PlayerStateFolder();

// The JSON list a state file holds: empty for a missing file; an unreadable one is set aside
// (SetAsideUnreadable, its new name in `setAside`) and counts as empty.
QJsonArray ReadStateList(const QString& path, QString& setAside);

// Changes the list a state file holds: under a lock, so that another player's change made meanwhile is
// read first, and written whole through a temporary file renamed into place, so that a player killed
// while writing leaves the old list. False when it cannot be written.
bool UpdateStateList(const QString& path, const std::function<QJsonArray(QJsonArray)>& change, QString& setAside);

// Sets an unreadable state file aside beside itself as "<name>.unreadable-<time>", so that a fresh one
// takes its place and nothing of it is lost; gives the new name, empty when it could not be moved.
QString SetAsideUnreadable(const QString& path);
