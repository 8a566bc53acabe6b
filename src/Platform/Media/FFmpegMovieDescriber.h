#pragma once

#include "Platform/MovieConversion.h"

// Reads a movie's tracks and length with libavformat.
namespace FFmpegMovieDescriber {

// Throws MediaError (decodeFailed).
MovieDescription describe(const QString& path);

}  // namespace FFmpegMovieDescriber
