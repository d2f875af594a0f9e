// The reading of a library's needed libraries from its file, and the loading of them one at a time.
#include "runtime/engine/ElfDependencies.h"
#include "runtime/engine/LoadInSteps.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

using engine::ElfDependencies;
using engine::ReadElfDependencies;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
using ::testing::Pair;

namespace {

// The virtual address MakeElf loads its one segment at. An address in the dynamic section is this
// plus the file offset, as in the DT_STRTAB entry.
constexpr Elf64_Addr kLoadAddress = 0x400000;

// A small shared library file as a linker writes one: its header, one segment loaded from the whole file,
// the dynamic section and its string table. Each entry is a tag and the text its value names.
std::string MakeElf(const std::vector<std::pair<Elf64_Sxword, std::string>>& entries)
{
  // The table starts with a zero byte, so the first name sits at offset 1 and offset 0 stays the
  // empty name.
  std::string strings(1, '\0');
  std::vector<Elf64_Dyn> dynamic;
  for (const auto& [tag, text] : entries) {
    Elf64_Dyn entry{};
    entry.d_tag = tag;
    // Each entry's value is the offset of its text in the string table, taken before the text is
    // appended.
    entry.d_un.d_val = strings.size();
    dynamic.push_back(entry);
    strings += text + '\0';
  }
  const std::size_t headers = sizeof(Elf64_Ehdr) + 2 * sizeof(Elf64_Phdr);
  const std::size_t stringsAt = headers;
  // For liba.so.1 and /x, the table is 14 bytes at offset 176 (a 64-byte header and two 56-byte
  // program headers). Rounding 190 up to a multiple of 8 puts the dynamic section at 192.
  const std::size_t dynamicAt = (stringsAt + strings.size() + 7) / 8 * 8;
  dynamic.push_back(Elf64_Dyn{DT_STRTAB, {kLoadAddress + stringsAt}});
  dynamic.push_back(Elf64_Dyn{DT_STRSZ, {strings.size()}});
  // DT_NULL ends the section. With the two entries above, the example has five 16-byte entries and
  // a file of 272 bytes.
  dynamic.push_back(Elf64_Dyn{DT_NULL, {0}});
  const std::size_t size = dynamicAt + dynamic.size() * sizeof(Elf64_Dyn);

  Elf64_Ehdr header{};
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = ELFCLASS64;
  header.e_ident[EI_DATA] = ELFDATA2LSB;
  header.e_ident[EI_VERSION] = EV_CURRENT;
  header.e_type = ET_DYN;
  header.e_machine = EM_X86_64;
  header.e_version = EV_CURRENT;
  header.e_phoff = sizeof(Elf64_Ehdr);
  header.e_ehsize = sizeof(Elf64_Ehdr);
  header.e_phentsize = sizeof(Elf64_Phdr);
  header.e_phnum = 2;
  Elf64_Phdr segments[2]{};
  segments[0].p_type = PT_LOAD;
  segments[0].p_vaddr = kLoadAddress;
  // One load segment from offset 0 covers the whole file, so both tables lie inside it.
  segments[0].p_filesz = segments[0].p_memsz = size;
  segments[1].p_type = PT_DYNAMIC;
  segments[1].p_offset = dynamicAt;
  segments[1].p_vaddr = kLoadAddress + dynamicAt;
  segments[1].p_filesz = segments[1].p_memsz = dynamic.size() * sizeof(Elf64_Dyn);

  // The image is zero-filled, so the padding between the string table and the dynamic section
  // reads as zeros.
  std::string image(size, '\0');
  std::memcpy(image.data(), &header, sizeof header);
  std::memcpy(image.data() + sizeof header, segments, sizeof segments);
  std::memcpy(image.data() + stringsAt, strings.data(), strings.size());
  std::memcpy(image.data() + dynamicAt, dynamic.data(), dynamic.size() * sizeof(Elf64_Dyn));
  return image;
}

// Gives the dynamic entry of that tag another value.
void SetDynamic(std::string& image, Elf64_Sxword tag, std::uint64_t value)
{
  Elf64_Phdr dynamic;
  // This is the second program header, which MakeElf always makes the dynamic segment.
  std::memcpy(&dynamic, image.data() + sizeof(Elf64_Ehdr) + sizeof(Elf64_Phdr), sizeof dynamic);
  // Walks the entries from the dynamic section to the end of the image and changes only the first
  // one with that tag.
  for (std::size_t at = dynamic.p_offset; at + sizeof(Elf64_Dyn) <= image.size(); at += sizeof(Elf64_Dyn)) {
    Elf64_Dyn entry;
    std::memcpy(&entry, image.data() + at, sizeof entry);
    if (entry.d_tag == tag) {
      entry.d_un.d_val = value;
      std::memcpy(image.data() + at, &entry, sizeof entry);
      return;
    }
  }
  // FAIL() returns only from this helper, so the caller goes on with the image unchanged while the
  // test is marked failed.
  FAIL() << "no dynamic entry " << tag;
}

std::string Read(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ElfDependencies, ReadsTheNeededLibrariesInOrderAndTheRunPathThatCounts)
{
  // DT_RPATH comes before DT_RUNPATH here, yet the expected search path holds only the run path.
  // The empty piece between the two colons is dropped.
  const auto read = ReadElfDependencies(MakeElf({{DT_NEEDED, "libavcodec.so.59"},
                                                 {DT_RPATH, "/old"},
                                                 {DT_NEEDED, "libc.so.6"},
                                                 {DT_RUNPATH, "$ORIGIN/pulseaudio::/opt/lib"}}));
  ASSERT_TRUE(read);
  EXPECT_THAT(read->needed, ElementsAre("libavcodec.so.59", "libc.so.6"));
  EXPECT_THAT(read->searchPath, ElementsAre("$ORIGIN/pulseaudio", "/opt/lib"));

  // Without a DT_RUNPATH, the DT_RPATH becomes the search path.
  const auto oldKind = ReadElfDependencies(MakeElf({{DT_RPATH, "/old"}, {DT_NEEDED, "libz.so.1"}}));
  ASSERT_TRUE(oldKind);
  EXPECT_THAT(oldKind->searchPath, ElementsAre("/old"));

  const auto none = ReadElfDependencies(MakeElf({}));
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->needed.empty());
  EXPECT_TRUE(none->searchPath.empty());
}

TEST(ElfDependencies, ReadsAProgramOfTheSystem)
{
  // This is the test program itself, which uses Qt Core and the C library.
  const auto read = ReadElfDependencies(Read("/proc/self/exe"));
  ASSERT_TRUE(read);
  EXPECT_THAT(read->needed, IsSupersetOf({"libQt6Core.so.6", "libc.so.6"}));
}

TEST(ElfDependencies, AnythingElseOrADamagedFileIsNothing)
{
  const std::string good = MakeElf({{DT_NEEDED, "liba.so.1"}, {DT_RUNPATH, "/x"}});
  struct Damage {
    const char* what;
    void (*apply)(std::string&);
  };
  // Each damage breaks one thing in an otherwise good file. It changes the magic, the class or the
  // byte order, or makes an offset overflow when a size is added to it. The rest leave a string
  // table that is too short for its names, runs past the file, starts below the loaded segment or
  // would wrap around the address space.
  const Damage damages[] = {
      {"not ELF", [](std::string& image) { image[1] = 'X'; }},
      {"32-bit", [](std::string& image) { image[EI_CLASS] = ELFCLASS32; }},
      {"big-endian", [](std::string& image) { image[EI_DATA] = ELFDATA2MSB; }},
      {"segment table past the end",
       [](std::string& image) {
         // Eight short of the largest value, so adding the size of the program headers overflows.
         const std::uint64_t far = ~std::uint64_t{0} - 8;
         std::memcpy(image.data() + offsetof(Elf64_Ehdr, e_phoff), &far, sizeof far);
       }},
      {"name past its table", [](std::string& image) { SetDynamic(image, DT_STRSZ, 2); }},
      {"table past the end", [](std::string& image) { SetDynamic(image, DT_STRSZ, 1 << 20); }},
      {"table outside the loaded segment", [](std::string& image) { SetDynamic(image, DT_STRTAB, 0x10); }},
      {"table at the end of the address space",
       [](std::string& image) { SetDynamic(image, DT_STRTAB, ~std::uint64_t{0}); }},
  };
  for (const Damage& damage : damages) {
    std::string image = good;
    damage.apply(image);
    EXPECT_FALSE(ReadElfDependencies(image)) << damage.what;
  }
  // Cut anywhere, the file reads as nothing or as all it says (what follows its string table is not read).
  const auto whole = ReadElfDependencies(good);
  ASSERT_TRUE(whole);
  for (std::size_t length = 0; length < good.size(); ++length) {
    const auto cut = ReadElfDependencies(std::string_view(good).substr(0, length));
    // A cut file may also read as nothing; only a partial or different answer is wrong.
    if (cut) {
      EXPECT_EQ(cut->needed, whole->needed) << length;
      EXPECT_EQ(cut->searchPath, whole->searchPath) << length;
    }
  }
}

// Writes a library file that needs those libraries and looks for them in that run path.
void WriteLibrary(const QString& path, const std::vector<std::string>& needed, const std::string& runPath = {})
{
  std::vector<std::pair<Elf64_Sxword, std::string>> entries;
  for (const std::string& name : needed) {
    entries.emplace_back(DT_NEEDED, name);
  }
  // An empty run path writes no DT_RUNPATH entry at all.
  if (!runPath.empty()) {
    entries.emplace_back(DT_RUNPATH, runPath);
  }
  const std::string image = MakeElf(entries);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file closes when it goes out of scope. A failed open returns from this helper only and
  // leaves no library at that path.
  file.write(image.data(), static_cast<qint64>(image.size()));
}

TEST(LoadInSteps, EachLibraryComesAfterThoseItNeedsAndNeverTheFirstOrOneLoadedOrMissing)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string root = folder.path().toStdString();
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
  // The tree: libroot needs liba, libb and a missing library. liba needs libb, and libsub, which
  // is found only through liba's run path $ORIGIN/sub. libsub needs liba and libroot back, and
  // also libloaded, which needs libbehind.
  WriteLibrary(folder.filePath(QStringLiteral("libroot.so")), {"liba.so", "libb.so", "libmissing.so"});
  WriteLibrary(folder.filePath(QStringLiteral("liba.so")), {"libb.so", "libsub.so"}, "/nowhere:$ORIGIN/sub");
  WriteLibrary(folder.filePath(QStringLiteral("libb.so")), {});
  WriteLibrary(folder.filePath(QStringLiteral("sub/libsub.so")), {"liba.so", "libroot.so", "libloaded.so"});
  WriteLibrary(folder.filePath(QStringLiteral("libloaded.so")), {"libbehind.so"});
  WriteLibrary(folder.filePath(QStringLiteral("libbehind.so")), {});

  std::vector<std::pair<std::string, std::string>> loads;
  // The first lambda reports only libloaded.so as already loaded; the second records each name and
  // path it is given.
  engine::LoadDependenciesFirst(root + "/libroot.so", {root},
                                engine::LoadSteps{[](const std::string& name) { return name == "libloaded.so"; },
                                                  [&](const std::string& name, const std::string& path) {
                                                    loads.emplace_back(name, path);
                                                  }});
  // The expected order matches a depth-first walk. liba's needs come first: libb, then libsub,
  // whose own needs are already under way or reported loaded; liba follows them. libroot,
  // libmissing, libloaded and libbehind never appear, and libb appears once although two libraries
  // need it.
  EXPECT_THAT(loads, ElementsAre(Pair("libb.so", root + "/libb.so"), Pair("libsub.so", root + "/sub/libsub.so"),
                                 Pair("liba.so", root + "/liba.so")));
}

TEST(LoadInSteps, LoadsAllThatLibmpvNeedsButLibmpvItself)
{
  std::string libmpv;
  for (const std::string& folder : engine::LibraryFolders()) {
    if (QFile::exists(QString::fromStdString(folder + "/libmpv.so.2"))) {
      libmpv = folder + "/libmpv.so.2";
      break;
    }
  }
  // The test fails rather than skips where libmpv.so.2 is in no library folder.
  ASSERT_FALSE(libmpv.empty()) << "libmpv.so.2 is in none of the library folders";
  const auto dependencies = ReadElfDependencies(Read(libmpv));
  ASSERT_TRUE(dependencies);
  ASSERT_FALSE(dependencies->needed.empty());

  auto loaded = [](const char* name) {
    // RTLD_NOLOAD only asks whether the library is already in the process and never loads it. The
    // dlclose gives back the reference that a successful check took.
    void* library = ::dlopen(name, RTLD_LAZY | RTLD_NOLOAD);
    if (library != nullptr) {
      ::dlclose(library);
    }
    return library != nullptr;
  };
  // The earlier state is kept so the check holds whether or not something loaded libmpv before;
  // the call must leave that state unchanged.
  const bool libmpvWasLoaded = loaded("libmpv.so.2");
  engine::LoadDependenciesInSteps("libmpv.so.2");
  EXPECT_EQ(loaded("libmpv.so.2"), libmpvWasLoaded);
  // Only libmpv's direct needs are checked, as read from its own file.
  for (const std::string& name : dependencies->needed) {
    EXPECT_TRUE(loaded(name.c_str())) << name;
  }
}

}  // namespace
