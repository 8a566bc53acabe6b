#pragma once

#include "Platform/TextRecognitionEngine.h"

#include <QImage>

#include <vector>

// Letters the engine lost where a monospaced line holds the same letter twice or more in a row. The engine gives a
// letter once for as long as it sees it unbroken, and some fonts draw a letter across its whole cell, so that a run
// of it is one shape: DejaVu Sans Mono's `www` reads "ww", `&&` "&", `__` "_". In a monospaced line every glyph takes
// one cell: a letter whose ink runs unbroken over two or more cells, clear of its neighbours, and looks the same a
// cell on, is that many of it.
namespace RepeatedLetters {

// `lines`, read on the page `grey` (Grayscale8, dark on light, in the pixels of their boxes), their letters that
// stand for a run of that letter spelled out as often as the run has cells.
void restore(std::vector<RecognizedTextLine>& lines, const QImage& grey);

}  // namespace RepeatedLetters
