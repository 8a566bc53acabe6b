#pragma once

#include <QString>

// Seconds as the editor shows them: "%02d:%02d.%d" of whole tenths, rounded down; minutes never fold into
// hours (3725 gives 62:05.0). Not localised.
QString videoEditorTimestampText(double seconds);
