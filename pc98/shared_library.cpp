/*
 * Loads a shared library at run time with dlopen and looks up its functions by name, turning a
 * failure into a message that names the package to install.
 */
#include "pc98/shared_library.h"

#include <dlfcn.h>

namespace pc98 {

bool SharedLibrary::open(const char* file, const char* package, std::string& error) {
  // Only the pointers are kept, for symbol's message, so both strings must outlive this object.
  file_ = file;
  package_ = package;
  handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    error = std::string("pc98: cannot open ") + file + " (install " + package + "): " + (why ? why : "");
  }
  return handle_ != nullptr;
}

void* SharedLibrary::symbol(const char* name, std::string& error) const {
  void* found = handle_ != nullptr ? dlsym(handle_, name) : nullptr;
  if (found == nullptr) error = std::string("pc98: ") + file_ + " has no " + name + " (install " + package_ + ")";
  return found;
}

}  // namespace pc98
