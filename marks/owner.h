// Who a journal belongs to: a running process, named by its process id and
// its start time, so that an id used again by a later process is not taken
// for the run that had it.
#pragma once

#include <sys/types.h>

#include <cstdint>

// Owner word: process id in bits 0..21, start time in clock ticks after boot
// in bits 22..63; 0 names nobody.
inline constexpr int kOwnerPidBits = 22;

uint64_t make_owner(pid_t pid, uint64_t start);
pid_t owner_pid(uint64_t owner);

// Whether the owner word names a process that is running now (the same
// process id and the same start time) and runs a program that keeps the
// journal (zuteku or zuteku-screen).
bool mark_owner_alive(uint64_t owner);
// This process's owner word (fetched again after a fork).
uint64_t this_mark_owner();

// Field 22 of /proc/<pid>/stat: when the process started, in clock ticks
// after boot. False when the process is not there or the file is not read.
bool read_start_time(pid_t pid, uint64_t* start);
