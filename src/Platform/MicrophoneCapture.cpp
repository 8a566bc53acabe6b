/*
 * Keeps the interface's virtual destructor in one translation unit.
 */
#include "Platform/MicrophoneCapture.h"

MicrophoneCapture::~MicrophoneCapture() = default;
