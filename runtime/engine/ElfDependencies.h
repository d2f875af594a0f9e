#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What a shared library's dynamic section says about the libraries it needs.
struct ElfDependencies {
  // The needed libraries' names, as written and in order.
  std::vector<std::string> needed;
  // The folders the library names to look for them in (its run path), as written: "$ORIGIN" unexpanded.
  std::vector<std::string> searchPath;
};

// The folders of a colon-separated list (a run path, LD_LIBRARY_PATH), empty ones left out.
std::vector<std::string> SplitFolders(std::string_view list);

// A file read in pieces: its size, and a reader of `length` bytes at `offset` into `out` (false when it
// fails). Only the headers, the dynamic section and its string table are read.
struct ElfFile {
  std::uint64_t size = 0;
  std::function<bool(std::uint64_t offset, std::size_t length, char* out)> read;
};

// Reads them from a 64-bit little-endian ELF file. Nothing for any other file, or for one whose dynamic
// section points outside itself.
std::optional<ElfDependencies> ReadElfDependencies(const ElfFile& file);
// The same from the file's bytes in memory.
std::optional<ElfDependencies> ReadElfDependencies(std::string_view image);

}  // namespace engine
