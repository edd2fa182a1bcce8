#include "pc98/conio.h"

int system_command(const char*) { return -1; }
