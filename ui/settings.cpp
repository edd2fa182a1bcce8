/*
 * Holds the shared record that menus and tools read afresh.
 */
#include "ui/settings.h"

AppSettings settings;
