#pragma once

#include "movie/classes/LoadResult.h"
#include "runtime/display/Bitmap.h"

#include <QString>

#include <memory>

namespace classes {

// A plain picture that a skinned control shows where one of its pictures did not load, so that the
// control is still there to see and to use.
std::shared_ptr<flash::display::Bitmap> PlaceholderBitmap(int width, int height, quint32 colour);

// The loaded picture of `result` when it is a bitmap; otherwise writes to the movie's trace that
// `control` shows a placeholder in its place, and returns null.
std::shared_ptr<flash::display::Bitmap> LoadedBitmapOrTrace(const QString& control, const LoadResult& result);

// Writes to the movie's trace that `control` keeps its placeholder for the picture of `result`.
void TracePlaceholderKept(const QString& control, const LoadResult& result);

}  // namespace classes
