// The second journal: for a run that finds the screen file's own journal
// held by another live run, so that its marks, too, are taken off after a
// kill. It is the 64 bytes of "<screen file>.marks", laid out as the journal
// in the register block (marks/journal_store.h), mapped shared by every
// process that uses it.
#pragma once

#include <cstdint>
#include <string>

// The screen file it goes beside; "" for none.
void side_journal_attach(const std::string& screen_path);
std::string side_journal_path(const std::string& screen_path);

// Its bytes, mapped; made when missing and `make` says so. Null without a
// screen file, when it cannot be made, or when what stands under its name is
// no such file (a link, a pipe, a folder, a file of another size: refused in
// one line, once).
uint8_t* side_journal(bool make);
