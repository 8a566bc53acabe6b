/*
 * Defines the virtual destructor, so deleting through the base reaches the implementation's.
 */
#include "Platform/DisplayWatchdog.h"

DisplayWatchdog::~DisplayWatchdog() = default;
