/*
 * Defines the destructor out of line, giving the interface's vtable one home.
 */
#include "Platform/MediaServices.h"

MediaServices::~MediaServices() = default;
