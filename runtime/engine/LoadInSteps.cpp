/*
 * Reads a shared library file's needed names and run path through pread, then loads what it needs
 * depth first through the LoadSteps callbacks, so each library is loaded after its own needs. Walk
 * keeps the names already seen, so each name is looked up once per walk and cycles end.
 * LoadDependenciesInSteps gathers the loaded names from the program's link map and the search
 * folders from LibraryFolders() before it walks.
 */
#include "runtime/engine/LoadInSteps.h"

#include "runtime/engine/ElfDependencies.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <set>

namespace engine {
namespace {

// Loops over short reads until `length` bytes are in; an error, or the file ending first, gives
// false.
bool ReadFully(int descriptor, std::uint64_t offset, std::size_t length, char* out)
{
  while (length > 0) {
    const ssize_t read = ::pread(descriptor, out, length, static_cast<off_t>(offset));
    if (read <= 0) {
      return false;
    }
    out += read;
    offset += static_cast<std::uint64_t>(read);
    length -= static_cast<std::size_t>(read);
  }
  return true;
}

// A library file open for reading, closed with this.
class OpenLibrary {
 public:
  explicit OpenLibrary(const std::string& path) : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~OpenLibrary()
  {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
  }
  OpenLibrary(const OpenLibrary&) = delete;
  OpenLibrary& operator=(const OpenLibrary&) = delete;

  bool isOpen() const { return descriptor_ >= 0; }

  std::optional<ElfDependencies> dependencies() const
  {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
      return std::nullopt;
    }
    // The reader copies the descriptor number, so it can read only while this object keeps the
    // file open.
    const int descriptor = descriptor_;
    return ReadElfDependencies(ElfFile{static_cast<std::uint64_t>(status.st_size),
                                       [descriptor](std::uint64_t offset, std::size_t length, char* out) {
                                         return ReadFully(descriptor, offset, length, out);
                                       }});
  }

 private:
  int descriptor_;
};

// "/usr/lib/libz.so.1" gives "/usr/lib", "/libz.so.1" gives "/", and a bare name gives ".".
std::string FolderOf(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A run path's folders with "$ORIGIN" made the library's own folder; folders with other variables are left
// to the program loader.
std::vector<std::string> ExpandedRunPath(const std::vector<std::string>& runPath, const std::string& origin)
{
  std::vector<std::string> folders;
  for (std::string folder : runPath) {
    // The braced form goes first, since replacing "$ORIGIN" inside "${ORIGIN}" would leave the
    // braces. With origin "/opt/a", "$ORIGIN/../lib" becomes "/opt/a/../lib"; searching on past
    // the inserted text keeps an origin that holds the variable from being expanded again.
    for (const std::string variable : {"${ORIGIN}", "$ORIGIN"}) {
      for (std::size_t at = folder.find(variable); at != std::string::npos;) {
        folder.replace(at, variable.size(), origin);
        at = folder.find(variable, at + origin.size());
      }
    }
    // A folder still holding a '$', such as "$LIB/x", is dropped.
    if (folder.find('$') == std::string::npos) {
      folders.push_back(folder);
    }
  }
  return folders;
}

class Walk {
 public:
  Walk(const std::vector<std::string>& folders, const LoadSteps& steps) : folders_(folders), steps_(steps) {}

  void loadNeededBy(const std::string& path, const OpenLibrary& library)
  {
    const auto dependencies = library.dependencies();
    if (!dependencies) {
      return;
    }
    const std::vector<std::string> runPath = ExpandedRunPath(dependencies->searchPath, FolderOf(path));
    for (const std::string& name : dependencies->needed) {
      // insert() is false for a name met before in this walk, so a name found nowhere is not
      // searched for again. A name the steps report as loaded is skipped along with everything
      // under it.
      if (!seen_.insert(name).second || steps_.loaded(name)) {
        continue;
      }
      for (const std::string& candidate : candidates(name, runPath)) {
        // The first candidate that opens is taken, and its own needs are loaded before it, even
        // when its dependencies cannot be read.
        if (const OpenLibrary needed(candidate); needed.isOpen()) {
          loadNeededBy(candidate, needed);
          steps_.load(name, candidate);
          break;
        }
      }
    }
  }

  void skip(const std::string& name) { seen_.insert(name); }

 private:
  std::vector<std::string> candidates(const std::string& name, const std::vector<std::string>& runPath) const
  {
    // A needed name with a slash is a path and is tried as it stands.
    if (name.find('/') != std::string::npos) {
      return {name};
    }
    std::vector<std::string> paths;
    for (const auto* list : {&runPath, &folders_}) {
      for (const std::string& folder : *list) {
        paths.push_back(folder + '/' + name);
      }
    }
    return paths;
  }

  const std::vector<std::string>& folders_;
  const LoadSteps& steps_;
  std::set<std::string> seen_;
};

}  // namespace

std::vector<std::string> LibraryFolders()
{
  std::vector<std::string> folders;
  if (const char* extra = std::getenv("LD_LIBRARY_PATH")) {
    folders = SplitFolders(extra);
  }
  // RTLD_NOLOAD finds the C library only if it is already mapped in; its folder then comes from
  // the link map's full path.
  if (void* c = ::dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD)) {
    link_map* map = nullptr;
    if (::dlinfo(c, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr &&
        std::string(map->l_name).find('/') != std::string::npos) {
      // Libraries installed by hand come first, as the system's loader configuration has it.
      const std::string system = FolderOf(map->l_name);
      // With the C library in "/lib/x86_64-linux-gnu", this adds
      // "/usr/local/lib/x86_64-linux-gnu", "/usr/local/lib", then "/lib/x86_64-linux-gnu".
      folders.push_back("/usr/local/lib/" + system.substr(system.rfind('/') + 1));
      folders.push_back("/usr/local/lib");
      folders.push_back(system);
    }
    ::dlclose(c);
  }
  return folders;
}

void LoadDependenciesFirst(const std::string& path, const std::vector<std::string>& folders, const LoadSteps& steps)
{
  const OpenLibrary library(path);
  if (!library.isOpen()) {
    return;
  }
  Walk walk(folders, steps);
  // The library's own file name counts as seen, so a dependency that names it back is not loaded
  // by the walk.
  walk.skip(path.substr(path.rfind('/') + 1));
  walk.loadNeededBy(path, library);
}

void LoadDependenciesInSteps(const std::string& libraryName)
{
  // The libraries loaded already, by their names: the program's own, with all they need.
  std::set<std::string> loaded;
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* names) {
        // The program itself has an empty name; npos + 1 wraps to 0, so a name without a slash is
        // kept whole.
        const std::string path = info->dlpi_name != nullptr ? info->dlpi_name : "";
        static_cast<std::set<std::string>*>(names)->insert(path.substr(path.rfind('/') + 1));
        return 0;
      },
      &loaded);
  const std::vector<std::string> folders = LibraryFolders();
  // The first folder that holds a readable file of that name is walked and the search ends; if
  // none does, nothing is loaded.
  for (const std::string& folder : folders) {
    const std::string path = folder + '/' + libraryName;
    if (::access(path.c_str(), R_OK) != 0) {
      continue;
    }
    LoadDependenciesFirst(path, folders,
                          LoadSteps{[&loaded](const std::string& name) { return loaded.count(name) > 0; },
                                    // Kept open for the program's life, as it would be once the library is.
                                    [](const std::string&, const std::string& found) {
                                      ::dlopen(found.c_str(), RTLD_NOW | RTLD_LOCAL);
                                    }});
    return;
  }
}

}  // namespace engine
