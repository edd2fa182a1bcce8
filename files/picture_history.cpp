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

const char* suffix(HistoryBranch branch) { return branch == HistoryBranch::undo ? ".pic" : ".redo"; }

// "00000042.pic" gives 42 in the undo branch, "00000007.redo" 7 in the redo
// branch; anything else false, a number beyond kHistoryNumberMost too (it
// could not be followed by a larger one).
bool entry_number(const char* name, HistoryBranch* branch, unsigned long* number) {
  const size_t n = std::strlen(name);
  size_t digits = 0;
  if (n > 4 && std::strcmp(name + n - 4, ".pic") == 0) {
    *branch = HistoryBranch::undo;
    digits = n - 4;
  } else if (n > 5 && std::strcmp(name + n - 5, ".redo") == 0) {
    *branch = HistoryBranch::redo;
    digits = n - 5;
  } else {
    return false;
  }
  if (digits == 0 || digits > 20) return false;
  unsigned long v = 0;
  for (size_t i = 0; i < digits; ++i) {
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

std::string entry_name(HistoryBranch branch, unsigned long number) {
  char name[32];
  std::snprintf(name, sizeof name, "%08lu%s", number, suffix(branch));
  return name;
}

// The numbers the folder's names give, of both branches, without opening
// the entries: enough for numbering a new one and for the bounds.
struct Numbers {
  std::vector<unsigned long> undo, redo;  // ascending
};
bool scan_numbers(int dfd, Numbers& numbers) {
  const int again = dup(dfd);
  DIR* dir = again >= 0 ? fdopendir(again) : nullptr;
  if (dir == nullptr) {
    if (again >= 0) close(again);
    return false;
  }
  rewinddir(dir);  // the copy shares its place in the folder with dfd
  while (const dirent* d = readdir(dir)) {
    HistoryBranch branch{};
    unsigned long number = 0;
    if (!entry_number(d->d_name, &branch, &number)) continue;
    (branch == HistoryBranch::undo ? numbers.undo : numbers.redo).push_back(number);
  }
  closedir(dir);
  std::sort(numbers.undo.begin(), numbers.undo.end());
  std::sort(numbers.redo.begin(), numbers.redo.end());
  return true;
}

// After a new change: the redo branch goes, then the oldest entries beyond
// the bounds. The folder is read again, for other processes may have kept
// entries meanwhile. (Steps only move entries between the branches, so both
// together never hold more than that.)
void drop_beyond_bounds(int dfd) {
  Numbers numbers;
  if (!scan_numbers(dfd, numbers)) return;
  for (unsigned long n : numbers.redo) unlinkat(dfd, entry_name(HistoryBranch::redo, n).c_str(), 0);
  constexpr size_t kMost = std::min<size_t>(kHistoryKept, kHistoryBytesMost / kHistoryEntryBytes);
  for (size_t i = 0; i + kMost < numbers.undo.size(); ++i) {
    unlinkat(dfd, entry_name(HistoryBranch::undo, numbers.undo[i]).c_str(), 0);
  }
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

// The time and the change of the entry at e.path into e; false when the
// file is no entry.
bool read_entry(HistoryEntry& e) {
  uint8_t header[kHistoryHeaderBytes];
  const int fd = open_entry(e.path, header);
  if (fd < 0) return false;
  close(fd);
  uint64_t t = 0;
  for (int i = 7; i >= 0; --i) t = (t << 8) | header[8 + i];
  e.when = static_cast<std::time_t>(static_cast<int64_t>(t));
  header[kHistoryHeaderBytes - 1] = 0;
  e.what = reinterpret_cast<const char*>(header + kWhatOffset);
  return true;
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
    if (!entry_number(d->d_name, &e.branch, &e.number)) continue;
    e.path = folder + "/" + d->d_name;
    if (read_entry(e)) entries.push_back(std::move(e));
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const HistoryEntry& a, const HistoryEntry& b) {
    if (a.branch != b.branch) return a.branch == HistoryBranch::redo;
    return a.number > b.number;
  });
  return true;
}

bool list_branch(const std::string& screen_path, HistoryBranch branch, std::vector<HistoryEntry>& entries,
                 std::string& error) {
  if (!list_history(screen_path, entries, error)) return false;
  std::erase_if(entries, [branch](const HistoryEntry& e) { return e.branch != branch; });
  return true;
}

bool keep_picture(const std::string& screen_path, const uint8_t* planes, const std::string& what,
                  std::string& error, KeepOptions options, HistoryEntry* kept) {
  const std::string folder = history_folder(screen_path);
  if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
    error = "the history " + folder + " cannot be made (" + why(errno) + ")";
    return false;
  }
  const int dfd = open_folder(folder);
  if (dfd < 0) {
    error = folder_refused(folder, errno);
    return false;
  }
  Numbers numbers;
  if (!scan_numbers(dfd, numbers)) {
    error = folder_refused(folder, errno);
    close(dfd);
    return false;
  }
  const std::vector<unsigned long>& taken = options.branch == HistoryBranch::undo ? numbers.undo : numbers.redo;
  unsigned long number = taken.empty() ? 1 : taken.back() + 1;
  if (number > kHistoryNumberMost) {
    error = "the history " + folder + " has used up its numbers; move it away to start a new one";
    close(dfd);
    return false;
  }

  uint8_t header[kHistoryHeaderBytes] = {};
  std::memcpy(header, kMagic, sizeof kMagic);
  const std::time_t now = std::time(nullptr);
  const uint64_t t = static_cast<uint64_t>(static_cast<int64_t>(now));
  for (int i = 0; i < 8; ++i) header[8 + i] = static_cast<uint8_t>(t >> (8 * i));
  const std::string text = clean_what(what);
  std::memcpy(header + kWhatOffset, text.data(), text.size());

  // A new name of our own, made here and nowhere else (never through a link).
  char tmp[64];
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < kLinkAttempts; ++attempt) {
    std::snprintf(tmp, sizeof tmp, ".keeping-%d-%lu-%d", static_cast<int>(getpid()),
                  static_cast<unsigned long>(now), attempt);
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
  std::string final_name;
  for (int attempt = 0; err == 0 && attempt < kLinkAttempts; ++attempt, ++number) {
    if (number > kHistoryNumberMost) {
      err = EOVERFLOW;
      break;
    }
    final_name = entry_name(options.branch, number);
    if (linkat(dfd, tmp, dfd, final_name.c_str(), 0) == 0) break;
    err = errno;
    if (err != EEXIST && renameat2(dfd, tmp, dfd, final_name.c_str(), RENAME_NOREPLACE) == 0) {
      err = 0;  // a file system without hard links
      break;
    }
    if (err == EEXIST && attempt + 1 < kLinkAttempts) err = 0;
  }
  unlinkat(dfd, tmp, 0);
  if (err != 0) {
    close(dfd);
    error = "the picture cannot be kept in the history " + folder + " (" + why(err) + ")";
    return false;
  }
  // A step through the history moves an entry from one branch to the other
  // (the one it takes goes once the step is made): only a new change adds.
  if (options.new_change) drop_beyond_bounds(dfd);
  close(dfd);
  if (kept != nullptr) *kept = {options.branch, number, now, text, folder + "/" + final_name};
  return true;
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

StepStart begin_history_step(const std::string& screen_path, HistoryBranch from, const uint8_t* now,
                             uint8_t* back, HistoryStep& step, std::string& error) {
  // The newest entry of the branch: the largest number whose file is one,
  // found by the names and only that entry opened.
  const std::string folder = history_folder(screen_path);
  const int dfd = open_folder(folder);
  if (dfd < 0) {
    if (errno == ENOENT) return StepStart::nothing;
    error = folder_refused(folder, errno);
    return StepStart::failed;
  }
  Numbers numbers;
  const bool scanned = scan_numbers(dfd, numbers);
  const int err = errno;
  close(dfd);
  if (!scanned) {
    error = folder_refused(folder, err);
    return StepStart::failed;
  }
  const std::vector<unsigned long>& branch = from == HistoryBranch::undo ? numbers.undo : numbers.redo;
  bool found = false;
  for (auto n = branch.rbegin(); n != branch.rend() && !found; ++n) {
    step.taken = {from, *n, 0, "", folder + "/" + entry_name(from, *n)};
    found = read_entry(step.taken);
  }
  if (!found) return StepStart::nothing;
  if (!read_history_planes(step.taken, back, error)) return StepStart::failed;
  const HistoryBranch to = from == HistoryBranch::undo ? HistoryBranch::redo : HistoryBranch::undo;
  if (!keep_picture(screen_path, now, step.taken.what, error, {to, false}, &step.kept)) return StepStart::failed;
  return StepStart::begun;
}

void finish_history_step(const HistoryStep& step) { unlink(step.taken.path.c_str()); }

void cancel_history_step(const HistoryStep& step) { unlink(step.kept.path.c_str()); }

std::string history_line(const HistoryEntry& entry) {
  std::tm local {};
  char when[32] = "(time unknown)";
  if (localtime_r(&entry.when, &local) != nullptr) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(when) + "  " + entry.what;
}
