// The folder of the running program, from which the parts it reads at run
// time (the window's object, the font ROM image) are looked for.
#pragma once

#include <string>

namespace pc98 {

// The folder, with its slash ("" when it cannot be told).
std::string program_folder();

}  // namespace pc98
