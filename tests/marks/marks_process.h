// Running zuteku and zuteku-screen as processes of their own on one screen
// file, for the tests of runs that meet on it or are killed on it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace marks_test {

// Starts `binary` with args in `dir`, its screen file `screen`, its script
// `script` (none when empty); stdout and stderr go to dir/out.txt, err.txt.
pid_t start(const std::string& binary, const std::vector<std::string>& args, const std::string& dir,
            const std::string& screen, const std::string& script = "");
// Waits for the process; its exit status, or 128 + the signal.
int finish(pid_t pid);
int run(const std::string& binary, const std::vector<std::string>& args, const std::string& dir,
        const std::string& screen, const std::string& script = "");

std::string read_text(const std::string& path);
void write_text(const std::string& path, const std::string& text);

// The journal bytes of a screen file (64 bytes from 128,064).
std::vector<uint8_t> journal_bytes(const std::string& screen);

}  // namespace marks_test
