// The second journal's file: made afresh under its own name, never through a
// link or anything else planted there, and mapped for the rest of the run.
#include "marks/side_journal.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kBytes = 64;

std::string g_path;
uint8_t* g_mapped = nullptr;
bool g_refused = false;

void refuse(const char* why) {
  if (g_refused) return;
  g_refused = true;
  std::fprintf(stderr, "zuteku: the side journal %s is not used (%s); marks beyond the screen file's own journal are "
               "not kept for a later run\n", g_path.c_str(), why);
}

}  // namespace

std::string side_journal_path(const std::string& screen_path) { return screen_path + ".marks"; }

void side_journal_attach(const std::string& screen_path) {
  const std::string path = screen_path.empty() ? "" : side_journal_path(screen_path);
  g_refused = false;  // what stands under the name is looked at again
  if (path == g_path) return;
  if (g_mapped != nullptr) munmap(g_mapped, kBytes);
  g_mapped = nullptr;
  g_path = path;
}

uint8_t* side_journal(bool make) {
  if (g_mapped != nullptr || g_path.empty() || g_refused) return g_mapped;
  int fd = ::open(g_path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && make) {
    // Made whole, zeros, before any process maps it: the name is linked only
    // to a file of the full size.
    std::string temp = g_path + ".XXXXXX";
    const int t = ::mkstemp(temp.data());
    if (t >= 0) {
      const mode_t mask = ::umask(0);  // mkstemp makes it 0600: the usual mode instead
      ::umask(mask);
      const uint8_t zeros[kBytes] = {};
      const bool ok = ::fchmod(t, 0666 & ~mask) == 0 && ::write(t, zeros, kBytes) == static_cast<ssize_t>(kBytes);
      ::close(t);
      if (ok) ::link(temp.c_str(), g_path.c_str());  // EEXIST: another process made it first
      ::unlink(temp.c_str());
    }
    fd = ::open(g_path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  }
  if (fd < 0) {
    if (errno != ENOENT) refuse(errno == ELOOP ? "it is a link" : std::strerror(errno));
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(kBytes)) {
    ::close(fd);
    refuse("it is not a file of this program's");
    return nullptr;
  }
  void* p = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (p == MAP_FAILED) {
    refuse(std::strerror(errno));
    return nullptr;
  }
  g_mapped = static_cast<uint8_t*>(p);
  return g_mapped;
}
