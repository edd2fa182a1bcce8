#include "files/picture_history.h"
#include "files/write_all.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr char kMagic[8] = {'Z', 'T', 'K', 'H', 'I', 'S', '0', '1'};
constexpr int kWhatOffset = 16;
constexpr int kWhatBytes = kHistoryHeaderBytes - kWhatOffset - 1;  // room for the NUL
constexpr int kLinkAttempts = 100;  // other processes keeping pictures at the same moment

std::string why(int err) { return std::strerror(err); }

// "00000042.pic" gives 42; anything else false, a number beyond
// kHistoryNumberMost too (it could not be followed by a larger one).
bool entry_number(const char* name, unsigned long* number) {
  const size_t n = std::strlen(name);
  if (n < 5 || n > 24 || std::strcmp(name + n - 4, ".pic") != 0) return false;
  unsigned long v = 0;
  for (size_t i = 0; i + 4 < n; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    v = v * 10 + static_cast<unsigned long>(name[i] - '0');
    if (v > kHistoryNumberMost) return false;
  }
  if (v == 0) return false;
  *number = v;
  return true;
}

// The history folder, opened as a folder of its own: a link, or anything
// else planted under its name, is refused (-1, errno ENOTDIR or ELOOP).
int open_folder(const std::string& folder) {
  return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

std::string folder_refused(const std::string& folder, int err) {
  if (err == ELOOP || err == ENOTDIR) return "the history " + folder + " is not a folder of its own (a link or a file)";
  return "the history " + folder + " cannot be read (" + why(err) + ")";
}

std::string entry_name(unsigned long number) {
  char name[32];
  std::snprintf(name, sizeof name, "%08lu.pic", number);
  return name;
}

// Printable text of at most kWhatBytes bytes, cut before a UTF-8 character
// that would not fit whole.
std::string clean_what(const std::string& what) {
  std::string s;
  for (char c : what) s.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c);
  if (s.size() > kWhatBytes) {
    size_t cut = kWhatBytes;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    s.resize(cut);
  }
  return s;
}

// Opens an entry file and checks that it is one; -1 when not.
int open_entry(const std::string& path, uint8_t* header) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != kHistoryEntryBytes ||
      !read_all(fd, header, kHistoryHeaderBytes) || std::memcmp(header, kMagic, sizeof kMagic) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string history_folder(const std::string& screen_path) { return screen_path + ".history"; }

bool list_history(const std::string& screen_path, std::vector<HistoryEntry>& entries, std::string& error) {
  entries.clear();
  const std::string folder = history_folder(screen_path);
  const int dfd = open_folder(folder);
  DIR* dir = dfd >= 0 ? fdopendir(dfd) : nullptr;
  if (dir == nullptr) {
    const int err = errno;
    if (dfd >= 0) close(dfd);
    if (err == ENOENT) return true;
    error = folder_refused(folder, err);
    return false;
  }
  while (const dirent* d = readdir(dir)) {
    HistoryEntry e;
    if (!entry_number(d->d_name, &e.number)) continue;
    e.path = folder + "/" + d->d_name;
    uint8_t header[kHistoryHeaderBytes];
    const int fd = open_entry(e.path, header);
    if (fd < 0) continue;
    close(fd);
    uint64_t t = 0;
    for (int i = 7; i >= 0; --i) t = (t << 8) | header[8 + i];
    e.when = static_cast<std::time_t>(static_cast<int64_t>(t));
    header[kHistoryHeaderBytes - 1] = 0;
    e.what = reinterpret_cast<const char*>(header + kWhatOffset);
    entries.push_back(std::move(e));
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const HistoryEntry& a, const HistoryEntry& b) { return a.number > b.number; });
  return true;
}

bool keep_picture(const std::string& screen_path, const uint8_t* planes, const std::string& what,
                  std::string& error, bool drop_oldest) {
  const std::string folder = history_folder(screen_path);
  if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
    error = "the history " + folder + " cannot be made (" + why(errno) + ")";
    return false;
  }
  std::vector<HistoryEntry> entries;
  if (!list_history(screen_path, entries, error)) return false;
  unsigned long number = entries.empty() ? 1 : entries.front().number + 1;
  if (number > kHistoryNumberMost) {
    error = "the history " + folder + " has used up its numbers; move it away to start a new one";
    return false;
  }
  const int dfd = open_folder(folder);
  if (dfd < 0) {
    error = folder_refused(folder, errno);
    return false;
  }

  uint8_t header[kHistoryHeaderBytes] = {};
  std::memcpy(header, kMagic, sizeof kMagic);
  const uint64_t t = static_cast<uint64_t>(static_cast<int64_t>(std::time(nullptr)));
  for (int i = 0; i < 8; ++i) header[8 + i] = static_cast<uint8_t>(t >> (8 * i));
  const std::string text = clean_what(what);
  std::memcpy(header + kWhatOffset, text.data(), text.size());

  // A new name of our own, made here and nowhere else (never through a link).
  char tmp[64];
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < kLinkAttempts; ++attempt) {
    std::snprintf(tmp, sizeof tmp, ".keeping-%d-%lu-%d", static_cast<int>(getpid()),
                  static_cast<unsigned long>(std::time(nullptr)), attempt);
    fd = openat(dfd, tmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = "nothing can be written in the history " + folder + " (" + why(errno) + ")";
    close(dfd);
    return false;
  }
  int err = 0;
  // Whole or not there: the entry is linked under its number only once it
  // is written. It is not flushed to the disk, no more than the screen file
  // it is kept beside, which lives in memory shared with the page cache;
  // what a power cut takes from one it takes from the other.
  if (!write_all(fd, header, sizeof header) || !write_all(fd, planes, kHistoryPlanesBytes)) {
    err = errno;
  }
  if (close(fd) != 0 && err == 0) err = errno;
  // Linked under its number only when whole; a number another process took
  // in the meantime is passed over.
  for (int attempt = 0; err == 0 && attempt < kLinkAttempts; ++attempt, ++number) {
    if (number > kHistoryNumberMost) {
      err = EOVERFLOW;
      break;
    }
    const std::string final_name = entry_name(number);
    if (linkat(dfd, tmp, dfd, final_name.c_str(), 0) == 0) break;
    err = errno;
    if (err != EEXIST && renameat2(dfd, tmp, dfd, final_name.c_str(), RENAME_NOREPLACE) == 0) {
      err = 0;  // a file system without hard links
      break;
    }
    if (err == EEXIST && attempt + 1 < kLinkAttempts) err = 0;
  }
  unlinkat(dfd, tmp, 0);
  close(dfd);
  if (err != 0) {
    error = "the picture cannot be kept in the history " + folder + " (" + why(err) + ")";
    return false;
  }
  if (drop_oldest) drop_oldest_pictures(screen_path);
  return true;
}

void drop_oldest_pictures(const std::string& screen_path) {
  std::vector<HistoryEntry> entries;
  std::string error;
  if (!list_history(screen_path, entries, error)) return;
  for (size_t i = kHistoryKept; i < entries.size(); ++i) unlink(entries[i].path.c_str());
}

bool read_history_planes(const HistoryEntry& entry, uint8_t* planes, std::string& error) {
  uint8_t header[kHistoryHeaderBytes];
  const int fd = open_entry(entry.path, header);
  if (fd < 0) {
    error = "the history entry " + entry.path + " cannot be read";
    return false;
  }
  const bool ok = read_all(fd, planes, kHistoryPlanesBytes);
  close(fd);
  if (!ok) error = "the history entry " + entry.path + " cannot be read";
  return ok;
}

bool drop_history_entry(const HistoryEntry& entry, std::string& error) {
  if (unlink(entry.path.c_str()) == 0) return true;
  error = "the history entry " + entry.path + " cannot be removed (" + why(errno) + ")";
  return false;
}

std::string history_line(const HistoryEntry& entry) {
  std::tm local {};
  char when[32] = "(time unknown)";
  if (localtime_r(&entry.when, &local) != nullptr) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(when) + "  " + entry.what;
}
