// The folder of the running program, from which the parts it reads at run
// time (the window's object, the font ROM image) are looked for.
#pragma once

#include <string>
#include <vector>

namespace pc98 {

// The folder, with its slash ("" when it cannot be told).
std::string program_folder();

// Where a part named `name` may be, in the order to try: beside the program
// (the build folder, where every program of the build stands), where the
// install puts it (`installed`, relative to the program's folder), then
// where the build made it (`built`). Either of the last two may be null.
std::vector<std::string> part_places(const char* name, const char* installed, const char* built);

}  // namespace pc98
