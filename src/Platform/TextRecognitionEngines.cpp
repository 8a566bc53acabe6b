/*
 * Defines the engine source's virtual destructor, its only function defined here.
 */
#include "Platform/TextRecognitionEngines.h"

TextRecognitionEngines::~TextRecognitionEngines() = default;
