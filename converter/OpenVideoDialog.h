#pragma once

#include <QString>

namespace converter {

// Asks for the video to convert, with the player's file types, starting in `folder`; empty when the
// user cancels.
QString AskForVideo(const QString& folder);

}  // namespace converter
