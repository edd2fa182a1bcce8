// The status the page's run is exiting with, while its exit handler runs
// (pc98/web/at_exit.cpp); 0 before.
#pragma once

namespace pc98 {

int exit_status_now();

}  // namespace pc98
