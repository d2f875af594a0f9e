#pragma once

#include <QString>

// The player's own folder in the user's state folder ($XDG_STATE_HOME, usually ~/.local/state): where
// it keeps what it remembers between runs (positions, recent files). Not made here.
QString PlayerStateFolder();

// Sets an unreadable state file aside beside itself as "<name>.unreadable-<time>", so that a fresh one
// takes its place and nothing of it is lost; gives the new name, empty when it could not be moved.
QString SetAsideUnreadable(const QString& path);
