// Libraries that only some runs need, opened when first needed rather than
// by the dynamic linker at every start: a one-shot run (zuteku /C) then
// pays for none of them.
#pragma once

#include <string>

namespace pc98 {

class SharedLibrary {
 public:
  // Opens the library `file` (a soname such as "libvterm.so.0"), which the
  // Debian package `package` installs; false, with the reason in `error`,
  // when it cannot be opened. It stays open for the run.
  bool open(const char* file, const char* package, std::string& error);

  // Points fn at the library's function `name`; false, with the reason in
  // `error`, when it has none.
  template <typename F>
  bool bind(const char* name, F& fn, std::string& error) const {
    fn = reinterpret_cast<F>(symbol(name, error));
    return fn != nullptr;
  }

 private:
  void* symbol(const char* name, std::string& error) const;
  void* handle_ = nullptr;
  const char* file_ = "";
  const char* package_ = "";
};

// The table of calls that open fills (true when the library and every call
// were found), filled on the first call from any thread and kept for the
// run; null, with the reason in `error`, when it could not be.
template <typename Calls, bool (*open)(Calls&, std::string&)>
const Calls* calls_opened_once(std::string& error) {
  static Calls calls{};
  static std::string open_error;
  static const bool opened = open(calls, open_error);
  if (!opened) error = open_error;
  return opened ? &calls : nullptr;
}

}  // namespace pc98
