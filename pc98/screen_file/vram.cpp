// The screen file: the four planes and the video registers, mapped shared so
// that every process that opens the same file sees the same picture.
#include "pc98/screen_file/vram.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace pc98 {

uint32_t gvram_epoch = 0;
DrawTarget draw_target;
TouchMap touch_map;

void set_draw_target(uint8_t* planes, uint8_t* flips) {
  draw_target = {planes, flips};
  ++gvram_epoch;
  touch_all();
}

void touch_map_clear() {
  touch_map.all = 0;
  std::memset(touch_map.bytes, 0, sizeof touch_map.bytes);
}

void flips_and_touches_clear(uint8_t* flip_log) {
  if (touch_map.all) {
    std::memset(flip_log, 0, kPlanesBytes);
    touch_map_clear();
    return;
  }
  constexpr int kMapBytes = static_cast<int>(sizeof touch_map.bytes);
  static_assert(kMapBytes % 8 == 0, "the map is looked at a word at a time");
  for (int w = 0; w < kMapBytes; w += 8) {
    uint64_t any;
    std::memcpy(&any, touch_map.bytes + w, sizeof any);
    if (any == 0) continue;
    for (int i = w; i < w + 8; ++i) {
      if (!touch_map.bytes[i]) continue;
      touch_map.bytes[i] = 0;
      for (int k = 0; k < kPlaneCount; ++k) std::memset(flip_log + k * kPlaneBytes + i * kTouchBytes, 0, kTouchBytes);
    }
  }
}

namespace {

void init_registers(VideoRegisters& r) {
  std::memset(&r, 0, sizeof r);
  std::memcpy(r.magic, kRegistersMagic, sizeof kRegistersMagic);
}

std::string home_directory() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

std::string why(int err) { return std::strerror(err); }

// Reserves the blocks of the whole file, so that a full disk is found here
// and not as a bus error at the first dot drawn into the mapping. The
// contents stay as they are. Returns 0, or the errno of the failure; a file
// system that cannot reserve blocks gives EOPNOTSUPP.
int reserve_blocks(int fd) {
  int err;
  do {
    err = fallocate(fd, 0, 0, kScreenFileBytes) == 0 ? 0 : errno;
  } while (err == EINTR);
  return err;
}

// A new file's blocks, on a file system that cannot reserve them: written
// as zeros, which takes them just the same.
int write_zero_blocks(int fd) {
  static const char zeros[kPlaneBytes] = {};
  for (off_t at = 0; at < kPlanesBytes;) {
    const ssize_t n = pwrite(fd, zeros, sizeof zeros, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    at += n;
  }
  return 0;
}

// The mappings of screen files in this process, for the bus-error handler:
// a fault inside one means its file was cut short under the mapping (or
// its blocks could not be had), and the run cannot go on. The message is
// made when the file is mapped: the handler may only write it out.
struct MappedFile {
  uint8_t* base = nullptr;
  char message[512] = {};
};
MappedFile g_mapped[4];
struct sigaction g_previous_bus {};

void on_bus_error(int signal, siginfo_t* info, void* context) {
  const uint8_t* at = static_cast<const uint8_t*>(info->si_addr);
  for (const MappedFile& m : g_mapped) {
    if (m.base != nullptr && at >= m.base && at < m.base + kScreenFileBytes) {
      const ssize_t written = write(STDERR_FILENO, m.message, std::strlen(m.message));
      (void)written;
      _exit(1);
    }
  }
  // Not ours: as if this handler were not there.
  if (g_previous_bus.sa_flags & SA_SIGINFO) {
    if (g_previous_bus.sa_sigaction != nullptr) {
      g_previous_bus.sa_sigaction(signal, info, context);
      return;
    }
  } else if (g_previous_bus.sa_handler != SIG_DFL && g_previous_bus.sa_handler != SIG_IGN) {
    g_previous_bus.sa_handler(signal);
    return;
  }
  ::signal(SIGBUS, SIG_DFL);  // the fault happens again on return, and ends the process
}

void watch_mapping(uint8_t* base, const std::string& path) {
  static bool installed = false;
  if (!installed) {
    struct sigaction sa {};
    sa.sa_sigaction = on_bus_error;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    installed = sigaction(SIGBUS, &sa, &g_previous_bus) == 0;
  }
  for (MappedFile& m : g_mapped) {
    if (m.base == nullptr) {
      m.base = base;
      std::snprintf(m.message, sizeof m.message,
                    "pc98: screen file %s: it was cut short by another program while in use (or the disk is "
                    "full); the run ends\n",
                    path.c_str());
      return;
    }
  }
}

void unwatch_mapping(const uint8_t* base) {
  for (MappedFile& m : g_mapped) {
    if (m.base == base) m.base = nullptr;
  }
}

// Makes a new, black screen file at path without ever exposing a half-made
// one: the file is filled under a temporary name beside it and then linked
// into place, which fails (EEXIST) if another process got there first.
// Returns 0, or the errno of the failure.
int create_screen_file(const std::string& path) {
  std::string tmp = path + ".XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) return errno;
  int err = 0;
  VideoRegisters regs;
  init_registers(regs);
  char block[kRegistersBytes] = {};
  std::memcpy(block, &regs, sizeof regs);
  const mode_t mask = umask(0);  // mkstemp makes the file 0600: give it the usual mode
  umask(mask);
  if (fchmod(fd, 0666 & ~mask) != 0) err = errno;
  if (err == 0) {
    // Every block of the file is taken now: a file whose blocks are only
    // promised (ftruncate alone) fails at the first dot drawn on a full disk.
    err = reserve_blocks(fd);
    if (err == EOPNOTSUPP) err = write_zero_blocks(fd);
  }
  if (err == 0 && (pwrite(fd, block, sizeof block, kPlanesBytes) != static_cast<ssize_t>(sizeof block) ||
                   fsync(fd) != 0)) {
    err = errno != 0 ? errno : ENOSPC;
  }
  close(fd);
  if (err == 0 && link(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    // Some file systems have no hard links; a rename that refuses to
    // replace does the same.
    if (err != EEXIST && renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
      return 0;
    }
  }
  unlink(tmp.c_str());
  return err;
}

}  // namespace

std::string default_screen_path() {
  if (const char* p = std::getenv("PC98_SCREEN"); p && *p) return p;
  std::string state;
  if (const char* x = std::getenv("XDG_STATE_HOME"); x && x[0] == '/') {
    state = x;
  } else {
    state = home_directory() + "/.local/state";
  }
  std::string dir = state + "/zuteku";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir + "/screen.pc98";
}

ScreenFile::~ScreenFile() { close(); }

void ScreenFile::close() {
  if (lock_fd_ >= 0) {
    ::close(lock_fd_);
    lock_fd_ = -1;
  }
  if (base_) {
    if (mapped_) unwatch_mapping(base_);
    munmap(base_, kScreenFileBytes);
    ++gvram_epoch;
  }
  base_ = nullptr;
  mapped_ = false;
  path_.clear();
}

void ScreenFile::open_memory() {
  close();
  void* p = mmap(nullptr, kScreenFileBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    std::perror("pc98: no memory for the graphics planes");
    std::abort();
  }
  base_ = static_cast<uint8_t*>(p);
  init_registers(registers());
  ++gvram_epoch;
}

bool ScreenFile::open(const std::string& path, std::string& error) {
  close();
  const std::string fallback = "; using a black screen in memory, the file is left as it is";
  auto fail = [&](const std::string& what) {
    error = "pc98: screen file " + path + ": " + what + fallback;
    open_memory();
    return false;
  };

  int fd = -1;
  for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
    // O_NOFOLLOW is not used: a link to a screen file is a screen file.
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) break;
    int err = errno;
    if (err == EISDIR) return fail("is a directory");
    if (err != ENOENT) return fail("cannot be opened for reading and writing (" + why(err) + ")");
    err = create_screen_file(path);
    if (err != 0 && err != EEXIST) return fail("cannot be created (" + why(err) + ")");
  }
  if (fd < 0) return fail("cannot be opened");

  struct stat st {};
  if (fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return fail("cannot be examined (" + why(err) + ")");
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("is not a regular file");
  }
  if (st.st_size != kScreenFileBytes) {
    ::close(fd);
    return fail("has " + std::to_string(static_cast<long long>(st.st_size)) + " bytes, a screen file has " +
                std::to_string(kScreenFileBytes));
  }
  // A file made sparse elsewhere (or by an older version of this program)
  // gets its blocks now, or is not used: on a full disk it would fail at the
  // first dot. A file that has them all is not touched.
  const bool sparse = static_cast<long long>(st.st_blocks) * 512 < kScreenFileBytes;
  if (const int err = sparse ? reserve_blocks(fd) : 0; err != 0 && err != EOPNOTSUPP) {
    ::close(fd);
    return fail("its blocks cannot be reserved (" + why(err) + ")");
  }
  void* p = mmap(nullptr, kScreenFileBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  int err = errno;
  if (p == MAP_FAILED) {
    ::close(fd);
    return fail("cannot be mapped (" + why(err) + ")");
  }
  base_ = static_cast<uint8_t*>(p);
  mapped_ = true;
  note_sharers(fd);
  watch_mapping(base_, path);
  path_ = path;
  ++gvram_epoch;
  return true;
}

bool ScreenFile::open_to_read(const std::string& path, std::string& error) {
  close();
  auto fail = [&](const std::string& what) {
    error = "screen file " + path + ": " + what;
    return false;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return fail("cannot be opened for reading (" + why(errno) + ")");
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != kScreenFileBytes) {
    ::close(fd);
    return fail(S_ISREG(st.st_mode) ? "has " + std::to_string(static_cast<long long>(st.st_size)) +
                                          " bytes, a screen file has " + std::to_string(kScreenFileBytes)
                                    : std::string("is not a regular file"));
  }
  void* p = mmap(nullptr, kScreenFileBytes, PROT_READ, MAP_SHARED, fd, 0);
  const int err = errno;
  ::close(fd);
  if (p == MAP_FAILED) return fail("cannot be mapped (" + why(err) + ")");
  base_ = static_cast<uint8_t*>(p);
  mapped_ = true;
  watch_mapping(base_, path);
  path_ = path;
  ++gvram_epoch;
  return true;
}

void ScreenFile::note_sharers(int fd) {
  // Every process that maps the file for writing holds a read lock on its
  // first byte for as long as it has it (a lock of the process: it goes when
  // the process does, however it ends). A write lock asked for over it is
  // refused only by another process's lock.
  lock_fd_ = fd;
  struct flock mine {};
  mine.l_type = F_RDLCK;
  mine.l_whence = SEEK_SET;
  mine.l_start = 0;
  mine.l_len = 1;
  const bool locked = ::fcntl(fd, F_SETLK, &mine) == 0;
  auto no_other_lock = [&] {
    struct flock other = mine;
    other.l_type = F_WRLCK;
    return locked && ::fcntl(fd, F_GETLK, &other) == 0 && other.l_type == F_UNLCK;
  };
  bool alone = no_other_lock();
  auto* word = reinterpret_cast<uint32_t*>(base_ + kPlanesBytes + kSharedWordAt);
  __atomic_store_n(word, alone ? 0u : 1u, __ATOMIC_SEQ_CST);
  // A process that took its lock after the look above may have set the word
  // before the 0 went in: a look after the 0 sees its lock, and sets the
  // word again. (One that takes its lock later still sees this one's.)
  if (alone && !no_other_lock()) {
    alone = false;
    __atomic_store_n(word, 1u, __ATOMIC_SEQ_CST);
  }
  if (!alone) {
    // A figure the other process began before it could see the word is
    // drawn to its end before this one writes a dot.
    const timespec settle{0, 2'000'000};
    ::nanosleep(&settle, nullptr);
  }
}

void ScreenFile::sync() {
  if (mapped_ && base_) msync(base_, kScreenFileBytes, MS_SYNC);
}

}  // namespace pc98
