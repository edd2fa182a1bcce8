// Graph data files: plain text of decimal numbers. The first line tells the
// line graph how many columns there are and the spacing of its x ticks; the
// data are read back, from the file's beginning, as a stream of groups of N
// numbers. Nothing of a file is kept: every pass opens it again.
#pragma once

#include <cstdio>
#include <functional>

#include "graph/number_reader.h"

// The part of the first line that is looked at.
inline constexpr int kFirstLineChars = 644;

// The fields of a first line: pieces between runs of spaces (0x20 only;
// leading spaces skipped). The line end stays on the last piece, so a
// trailing space adds a field of its own. *x_step gets the value of the
// first field (0 when it does not start with a number, or there is none).
int count_fields(const char* line, double* x_step);

// The fields of the named file's first line. A file that does not open
// ends the program ("... なんて、ありませんよ。", status 1). An empty file
// has no fields.
int data_columns(const char* name, double* x_step);

// The most numbers in a group.
inline constexpr int kMaxGroup = 5;

// One group of n (1..kMaxGroup) numbers, any white space between them.
// false at the end of the data: the end of the file, or a field that is no
// number (see number_reader.h) before the group's first number. A group cut
// short keeps, for the numbers it lacks, what values[] held before (the
// group before). *last is set when the data end after this group (the end
// of the file or a field that is no number cut it short), so no group is to
// be read after it.
bool read_group(NumberReader& numbers, int n, double* values, bool* last);

using GroupFn = std::function<void(const double* values)>;

// One pass: opens the file, hands every group of n numbers to `group` (the
// missing numbers of a first group cut short are 0), closes it. false when
// the file does not open.
bool for_each_group(const char* name, int n, const GroupFn& group);
