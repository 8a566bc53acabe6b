/*
 * Defines the engine interface's virtual destructor, its only function defined here.
 */
#include "Platform/TextRecognitionEngine.h"

TextRecognitionEngine::~TextRecognitionEngine() = default;
