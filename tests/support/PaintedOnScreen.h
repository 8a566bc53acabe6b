#pragma once

class QWidget;

// Waits until the screen shows what the top-level `window` paints (its contents read back from the screen equal
// its own rendering), so a test that reads the screen, or starts a program that does, sees the window drawn.
bool waitUntilPaintedOnScreen(QWidget& window, int timeoutMs = 15000);
