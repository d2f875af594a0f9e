#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Where the program loader looks for a library named without a folder: the folders of LD_LIBRARY_PATH, those
// of libraries installed by hand, then the system's own (the one that holds the C library).
std::vector<std::string> LibraryFolders();

// How a walk over a library's dependencies learns what is loaded and loads the rest.
struct LoadSteps {
  // Whether the library of that name is loaded already, with all it needs.
  std::function<bool(const std::string& name)> loaded;
  // Loads the library of that name, found at that path.
  std::function<void(const std::string& name, const std::string& path)> load;
};

// Loads the libraries that the library file at `path` needs, one at a time and each after those it needs
// itself; the library itself is left to the caller. They are looked for in its run path ("$ORIGIN" being its
// own folder), then in `folders`. One found nowhere is left to the program loader, with all it needs.
void LoadDependenciesFirst(const std::string& path, const std::vector<std::string>& folders, const LoadSteps& steps);

// The same for a library of the system, found in LibraryFolders(), by the program loader, which takes one library at a time: a big
// library loaded in one call holds every other load of the program (a Qt plugin, say) until all its
// dependencies are in, while loaded in steps it lets them in between. The library itself is not loaded.
void LoadDependenciesInSteps(const std::string& libraryName);

}  // namespace engine
