#pragma once

#include <QStringList>

#include <functional>
#include <memory>

class PlaybackController;
class QMenu;
class QWidget;

// The picture's menu, made from the command catalogue: each entry shows its key and runs through the
// controller, so that an entry and its key cannot disagree. Entries that need a video are greyed out
// without one. Open Recent lists `recent`, newest first, and opens the one chosen with `openRecent`.
std::unique_ptr<QMenu> BuildPlayerMenu(PlaybackController& controller, const QStringList& recent,
                                       const std::function<void(const QString&)>& openRecent, QWidget* parent);
