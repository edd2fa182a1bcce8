// Opening a file that the user named, for reading.
#pragma once

#include <cstdio>
#include <string>

// Opens path for reading when it names a regular file, or a device that is
// no pipe or socket. A directory, a named pipe, a socket, an empty name or
// one that does not open gives null. The open never waits: a pipe without a
// writer would otherwise hold the program.
FILE* open_input_file(const char* path);

// The same as a descriptor (close it with close()); -1 when refused, with
// errno telling why, or 0 for a pipe or a socket.
int open_input_fd(const char* path);

// Opens path for reading only when it is a regular file (no device either:
// a picture is read whole, and /dev/zero has no end): the descriptor in fd
// (close it with close()). false when refused, with the reason in error
// ("it is a directory", ...).
bool open_regular_fd(const char* path, int& fd, std::string& error);
