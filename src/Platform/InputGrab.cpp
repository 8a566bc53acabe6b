/*
 * Defines the virtual destructor through which a derived grab gets released.
 */
#include "Platform/InputGrab.h"

InputGrab::~InputGrab() = default;
