/*
 * Holds the one settings object that menus and command line share.
 */
#include "app/settings.h"

AppSettings settings;
