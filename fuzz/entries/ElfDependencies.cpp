// A library file's list of the libraries it needs, as the player reads it before loading them one by one.
#include "fuzz/FuzzEntries.h"
#include "runtime/engine/ElfDependencies.h"

#include <cstdlib>

void FuzzElfDependencies(const QByteArray& input)
{
  const std::string_view bytes(input.constData(), static_cast<std::size_t>(input.size()));
  const auto read = engine::ReadElfDependencies(bytes);
  if (read) {
    for (const std::string& name : read->needed) {
      if (name.size() >= static_cast<std::size_t>(input.size())) {
        std::abort();
      }
    }
  }
}
