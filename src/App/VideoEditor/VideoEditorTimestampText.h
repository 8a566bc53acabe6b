#pragma once

#include <QString>
#include <QtGlobal>

// Seconds as the editor shows them: "%02d:%02d.%d" of whole tenths, rounded down; minutes never fold into
// hours (3725 gives 62:05.0). Not localised.
QString videoEditorTimestampText(double seconds);
// The whole tenths of a second the editor shows for `seconds` (rounded down; 0 for what is no number).
qint64 videoEditorTenths(double seconds);
// A count of tenths of a second as the editor shows it.
QString videoEditorTenthsText(qint64 tenths);
