#pragma once

#include <future>

namespace engine {

// libmpv is opened when the program first needs it, not by the program loader: with the libraries it
// brings along it takes about a tenth of a second to load, which a program can spend on another processor
// while it builds its window. The mpv_* functions the engine calls are this library's stand-ins for
// libmpv's own; they wait for the opening if it is still going on.

// Opens libmpv on a thread of its own. The result ends when it is open (or failed to open); keep it until
// then, as the program must not end in the middle of the opening.
std::future<void> OpenMpvAhead();

// Whether libmpv could be opened (opens it now if no one did yet).
bool MpvAvailable();

}  // namespace engine
