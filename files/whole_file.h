// Writing a file whole: the old contents or the new, never a mix.
#pragma once

#include <string>

// Puts bytes into the file at path so that the file is either left as it
// was or holds all of them: they go to a new file beside it (".NAME.XXXXXX"),
// which is flushed to the disk and renamed over the old one. An existing
// file keeps its permissions; a symbolic link keeps pointing at the file it
// named, which is the one replaced; a file with several hard links is
// written over in place from the finished copy, so that all its names keep
// it. Only a regular file or a new name is written: a directory, a named
// pipe, a device or a socket is refused at once. Copies left by a writer
// that was killed are removed. Returns false when anything fails (nothing
// is left behind then), with the reason in error.
bool save_whole_file(const char* path, const std::string& bytes, std::string& error);

// A file of several names is written over in place from a finished copy kept
// beside it until the copy is all in place. This writes such a copy left by
// a writer that was killed half way into place (and removes the copies of
// new contents that killed writers left): the file holds either its old
// contents or the new ones again. save_whole_file does it first, for its
// own name.
void finish_torn_writes(const char* path);

