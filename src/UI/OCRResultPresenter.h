#pragma once

#include <QString>

class QWidget;

// Owns the one text recognition result window of the process: made on first use, centred once, hidden (never
// destroyed) when closed, and reused with the new text for every later result.
namespace OCRResultPresenter {

void show(const QString& text);
// The window, or nothing before the first show().
QWidget* window();

}  // namespace OCRResultPresenter
