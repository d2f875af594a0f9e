#pragma once

#include "runtime/swf/MovieFile.h"

#include <memory>

namespace flash::display {

class DisplayObjectContainer;
class Shape;

// A shape of the movie file, drawn with the runtime's vector graphics.
std::shared_ptr<Shape> MakeShape(const swf::ShapeDefinition& definition);

// Puts what the movie file's first frame places into `root`, in depth order, below the root's own
// children.
void PlaceFirstFrame(const swf::MovieFile& movie, DisplayObjectContainer& root);

}  // namespace flash::display
