#pragma once

#include "fuzz/FuzzTargets.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// One input of a target, read by the code under test; the function returns normally whatever the input
// holds. A crash, a hang or a sanitizer report is the failure.
#define KAVO_DECLARE_FUZZ_ENTRY(name, function) void function(const QByteArray& input);
KAVO_FUZZ_TARGETS(KAVO_DECLARE_FUZZ_ENTRY)
#undef KAVO_DECLARE_FUZZ_ENTRY
