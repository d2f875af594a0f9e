/*
 * Reads the needed library names and the run path of a 64-bit little-endian ELF file through an
 * ElfFile reader, fetching only the file header, program headers, dynamic section and string
 * table. Every range is checked against the file size with Holds before it is read, and an
 * out-of-range offset, an unterminated string or a failed read makes the whole result empty. A
 * file without a dynamic segment, or whose dynamic section names no libraries and no run path,
 * gives empty dependencies rather than nothing.
 */
#include "runtime/engine/ElfDependencies.h"

#include <elf.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

bool Holds(const ElfFile& file, std::uint64_t offset, std::uint64_t length)
{
  // Written as a subtraction so that offset + length cannot overflow: with size 100, offset 90 and
  // length 20 it fails, as 10 < 20.
  return offset <= file.size && file.size - offset >= length;
}

// `count` records of the file from `offset`, in one read.
template <typename T>
std::optional<std::vector<T>> ReadRecords(const ElfFile& file, std::uint64_t offset, std::uint64_t count)
{
  // The first test bounds count so that count * sizeof(T) cannot wrap before Holds sees it. A
  // count of 0 gives an empty vector without calling the reader.
  if (count > file.size / sizeof(T) || !Holds(file, offset, count * sizeof(T))) {
    return std::nullopt;
  }
  std::vector<T> records(count);
  if (count > 0 && !file.read(offset, count * sizeof(T), reinterpret_cast<char*>(records.data()))) {
    return std::nullopt;
  }
  return records;
}

// Where an address of the loaded library lies in its file: inside one of the segments loaded from the file.
std::optional<std::uint64_t> FileOffsetOf(const std::vector<Elf64_Phdr>& loaded, std::uint64_t address)
{
  for (const Elf64_Phdr& segment : loaded) {
    // Only the part backed by the file (p_filesz) counts. Example: a segment at address 0x400000
    // from offset 0x1000 maps 0x400010 to 0x1010.
    if (address >= segment.p_vaddr && address - segment.p_vaddr < segment.p_filesz) {
      return segment.p_offset + (address - segment.p_vaddr);
    }
  }
  return std::nullopt;
}

bool IsLittleEndianElf64(const Elf64_Ehdr& header)
{
  // e_phentsize must equal the size of Elf64_Phdr so that the program headers can be read as a
  // plain array of that struct.
  return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
         header.e_ident[EI_DATA] == ELFDATA2LSB && header.e_phentsize == sizeof(Elf64_Phdr);
}

}  // namespace

std::vector<std::string> SplitFolders(std::string_view list)
{
  std::vector<std::string> folders;
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    const std::string_view folder = list.substr(0, colon);
    if (!folder.empty()) {
      folders.emplace_back(folder);
    }
    // Example: ":a::b:" gives a and b, and a last folder with no colon after it ends the loop.
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  return folders;
}

std::optional<ElfDependencies> ReadElfDependencies(std::string_view image)
{
  // Each read in this file comes after Holds has checked its range, so the copy does no bounds
  // check of its own.
  return ReadElfDependencies(ElfFile{image.size(), [image](std::uint64_t offset, std::size_t length, char* out) {
                                       std::memcpy(out, image.data() + offset, length);
                                       return true;
                                     }});
}

std::optional<ElfDependencies> ReadElfDependencies(const ElfFile& file)
{
  static_assert(std::endian::native == std::endian::little, "the fields are read in the machine's own order");
  const auto header = ReadRecords<Elf64_Ehdr>(file, 0, 1);
  if (!header || !IsLittleEndianElf64(header->front())) {
    return std::nullopt;
  }
  const auto segments = ReadRecords<Elf64_Phdr>(file, header->front().e_phoff, header->front().e_phnum);
  if (!segments) {
    return std::nullopt;
  }
  std::vector<Elf64_Phdr> loaded;
  std::optional<Elf64_Phdr> dynamicSegment;
  for (const Elf64_Phdr& segment : *segments) {
    if (segment.p_type == PT_LOAD) {
      loaded.push_back(segment);
    } else if (segment.p_type == PT_DYNAMIC) {
      dynamicSegment = segment;
    }
  }
  if (!dynamicSegment) {
    return ElfDependencies{};
  }
  // A trailing partial entry is dropped by the division.
  const auto dynamic =
      ReadRecords<Elf64_Dyn>(file, dynamicSegment->p_offset, dynamicSegment->p_filesz / sizeof(Elf64_Dyn));
  if (!dynamic) {
    return std::nullopt;
  }

  std::vector<std::uint64_t> neededNames;
  std::optional<std::uint64_t> strings, stringsSize, runPath, oldRunPath;
  for (const Elf64_Dyn& entry : *dynamic) {
    const std::uint64_t value = entry.d_un.d_val;
    switch (entry.d_tag) {
    case DT_NEEDED: neededNames.push_back(value); break;
    case DT_STRTAB: strings = value; break;
    case DT_STRSZ: stringsSize = value; break;
    case DT_RUNPATH: runPath = value; break;
    case DT_RPATH: oldRunPath = value; break;
    default: break;
    }
    // Entries after the DT_NULL terminator are not looked at; DT_NULL itself falls to the default
    // case above.
    if (entry.d_tag == DT_NULL) {
      break;
    }
  }
  if (neededNames.empty() && !runPath && !oldRunPath) {
    return ElfDependencies{};
  }

  // DT_STRTAB holds a load address, not a file offset, so it is mapped through the PT_LOAD
  // segments.
  const std::optional<std::uint64_t> stringsAt = strings ? FileOffsetOf(loaded, *strings) : std::nullopt;
  if (!stringsAt || !stringsSize || !Holds(file, *stringsAt, *stringsSize)) {
    return std::nullopt;
  }
  std::string tableBytes(*stringsSize, '\0');
  if (!file.read(*stringsAt, tableBytes.size(), tableBytes.data())) {
    return std::nullopt;
  }
  const std::string_view table = tableBytes;
  auto text = [&](std::uint64_t offset) -> std::optional<std::string_view> {
    // An offset past the table, or a string with no NUL after it inside the table, fails the whole
    // read. For a table of a NUL, then libc.so.6, then a NUL, offset 1 gives libc.so.6.
    const std::size_t end = offset < table.size() ? table.find('\0', offset) : std::string_view::npos;
    if (end == std::string_view::npos) {
      return std::nullopt;
    }
    return table.substr(offset, end - offset);
  };

  ElfDependencies dependencies;
  for (const std::uint64_t name : neededNames) {
    const auto read = text(name);
    if (!read) {
      return std::nullopt;
    }
    dependencies.needed.emplace_back(*read);
  }
  // A run path overrides the older kind, which is then not looked at.
  if (const auto path = runPath ? runPath : oldRunPath) {
    const auto read = text(*path);
    if (!read) {
      return std::nullopt;
    }
    dependencies.searchPath = SplitFolders(*read);
  }
  return dependencies;
}

}  // namespace engine
