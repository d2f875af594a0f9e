#pragma once

#include "converter/InputProbe.h"

#include <QList>
#include <QPair>
#include <QString>

namespace converter {

// The ID3 tags of the MP3 made from a video: its title (the video's own, else its file name without
// the extension), then its artist, album, date and comment where it has them.
QList<QPair<QString, QString>> Mp3TagsFor(const InputFacts& facts, const QString& videoPath);

}  // namespace converter
