#pragma once

#include "converter/InputProbe.h"

#include <QList>
#include <QPair>
#include <QString>

namespace converter {

// The ID3 tags of the MP3 made from a video: the video's own tags that ID3 has a place for, with its
// file name without the extension as the title where the video has none.
QList<QPair<QString, QString>> Mp3TagsFor(const InputFacts& facts, const QString& videoPath);

}  // namespace converter
