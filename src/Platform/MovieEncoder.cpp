/*
 * Holds the interface's one out-of-line definition, its virtual destructor.
 */
#include "Platform/MovieEncoder.h"

MovieEncoder::~MovieEncoder() = default;
