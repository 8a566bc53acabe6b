#pragma once

#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>

class RecordingControlPanelView;

// The floating window of the recording's control panel: frameless, above the area's outline and other windows,
// never taking the keyboard focus (the recorded application keeps it), not movable. Without a compositor a
// window cannot be translucent, so it is shaped to its two glass groups.
class RecordingControlPanel : public QWidget
{
    Q_OBJECT

public:
    // `frameInRoot`: the panel's frame in root coordinates. Not shown yet. The view's signals carry the presses.
    RecordingControlPanel(const QRect& frameInRoot, const QString& durationText, bool microphoneEnabled);

    RecordingControlPanelView* panelView() const { return m_view; }
    // The window's shape in its own coordinates: the two groups.
    QRegion shape() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    RecordingControlPanelView* m_view = nullptr;
};
