#pragma once

#include <QStringList>

namespace flash::display {

class DisplayObject;

// The display list below `top` (itself included), one object a line, indented two spaces per level:
//   name=<name> class=<class> x=<x> y=<y> width=<w> height=<h> visible=<true|false>
// Numbers are written as the movie reads them, with at most two decimals.
QStringList DumpDisplayList(const DisplayObject& top);

}  // namespace flash::display
