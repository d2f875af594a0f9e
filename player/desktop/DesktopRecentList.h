#pragma once

#include <QString>

// The desktop's own list of recently used files ($XDG_DATA_HOME/recently-used.xbel, the list file
// dialogs and file managers offer under "Recent"): a file the player opened is added to it, or its
// entry is brought up to date. A list that cannot be read is left as it is. False when nothing could be
// written.
bool OfferToDesktopRecentList(const QString& file, const QString& mimeType);

// Where that list lies.
QString DesktopRecentListPath();
