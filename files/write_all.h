// Whole reads and writes on a file descriptor, going on after a signal
// interrupts them. Nothing is allocated: safe on the way out of a run.
#pragma once

#include <cstddef>

// Writes all n bytes; false on an error (errno tells; ENOSPC when the
// system wrote nothing without saying why).
bool write_all(int fd, const void* data, size_t n);
// Reads exactly n bytes; false on an error or an early end of the file.
bool read_all(int fd, void* data, size_t n);
