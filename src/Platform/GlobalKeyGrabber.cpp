/*
 * Supplies the empty describe() for grabbers that have no use for names.
 */
#include "Platform/GlobalKeyGrabber.h"

void GlobalKeyGrabber::describe(int, const QString&, const QString&) {}
