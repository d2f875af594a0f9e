#pragma once

#include <QtGlobal>

namespace flash::net {

// A load or a stream from the network that receives no byte for this long (on the movie's clock) has
// failed: a server that accepts and never answers must not leave the movie waiting for ever.
constexpr qint64 kNetworkIdleLimitMs = 30'000;

}  // namespace flash::net
