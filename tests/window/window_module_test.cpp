// The window's shared object and the program: the object takes everything
// of the machine from the table it is handed when it opens, so its dynamic
// symbols import nothing of the program, and it opens with every symbol
// bound at once in a process that exports none of its own.
#include <dlfcn.h>
#include <elf.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc98/machine.h"

namespace {

std::string module_path() {
  const std::string program = ZUTEKU_BINARY;
  return program.substr(0, program.rfind('/') + 1) + "zuteku-window.so";
}

struct DynamicSymbols {
  std::vector<std::string> imports;  // undefined: bound when the object is loaded
  std::vector<std::string> exports;  // defined, global or weak
};

// The object's dynamic symbol table, read from its section headers.
DynamicSymbols read_dynamic_symbols(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  DynamicSymbols out;
  if (file.size() < sizeof(Elf64_Ehdr)) {
    ADD_FAILURE() << path << " cannot be read";
    return out;
  }
  const auto* base = reinterpret_cast<const unsigned char*>(file.data());
  const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(base);
  if (std::string(reinterpret_cast<const char*>(eh->e_ident), 4) != ELFMAG || eh->e_ident[EI_CLASS] != ELFCLASS64) {
    ADD_FAILURE() << path << " is no 64-bit ELF object";
    return out;
  }
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(base + eh->e_shoff);
  for (int i = 0; i < eh->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_DYNSYM) continue;
    const Elf64_Shdr& strtab = sections[sections[i].sh_link];
    const auto* syms = reinterpret_cast<const Elf64_Sym*>(base + sections[i].sh_offset);
    const size_t n = sections[i].sh_size / sizeof(Elf64_Sym);
    for (size_t k = 1; k < n; ++k) {
      const std::string name = reinterpret_cast<const char*>(base + strtab.sh_offset + syms[k].st_name);
      const int bind = ELF64_ST_BIND(syms[k].st_info);
      if (name.empty() || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
      (syms[k].st_shndx == SHN_UNDEF ? out.imports : out.exports).push_back(name);
    }
  }
  return out;
}

// A name of the program's own: in namespace pc98 (mangled "4pc98") or
// named after it.
bool programs_own(const std::string& name) {
  return name.find("pc98") != std::string::npos || name.find("zuteku") != std::string::npos ||
         name.find("ZUTEKU") != std::string::npos;
}

TEST(WindowModule, ImportsNothingOfTheProgramAndExportsItsEntryPointsOnly) {
  const DynamicSymbols s = read_dynamic_symbols(module_path());
  // The table was read: SDL2, which the object links, is among what it imports.
  EXPECT_NE(std::find(s.imports.begin(), s.imports.end(), "SDL_CreateWindow"), s.imports.end());
  for (const std::string& name : s.imports) EXPECT_FALSE(programs_own(name)) << "imports " << name;
  std::vector<std::string> own;
  for (const std::string& name : s.exports)
    if (programs_own(name)) own.push_back(name);
  std::sort(own.begin(), own.end());
  EXPECT_EQ(own, (std::vector<std::string>{"zuteku_window_frame_info", "zuteku_window_move_pointer",
                                           "zuteku_window_open"}));
}

TEST(WindowModule, OpensWithEverySymbolBoundInAProcessThatExportsNothing) {
  // This process holds the machine (the address taken links it in), but
  // offers none of it to the objects it loads.
  bool (*const booted)() = &pc98::Machine::booted;
  EXPECT_NE(dlsym(RTLD_DEFAULT, "_ZN4pc987Machine6bootedEv"), reinterpret_cast<void*>(booted));
  void* handle = dlopen(module_path().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  for (const char* entry : {"zuteku_window_open", "zuteku_window_frame_info", "zuteku_window_move_pointer"})
    EXPECT_NE(dlsym(handle, entry), nullptr) << entry;
  // Left open: SDL2, loaded with it, is not made to unload.
}

}  // namespace
