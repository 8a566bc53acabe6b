#pragma once

#include "UI/WindowPlacement.h"

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <optional>

class QWidget;

// Where an area is being recorded now, so that our notices and questions stay out of the movie (every window over
// the area is recorded with it, as the recording's control panel knows): one shown through show() opens beside the
// area, on its screen or another; one already up when a recording starts over it moves out of the way; and where
// no screen has room beside the area, or the desktop places our windows itself (Wayland), it waits, hidden, until
// the recording has ended. One per application, made by its composition root and given to the recording's chrome,
// which marks the area, and to the windows that open on their own. Main thread only.
class RecordedAreaPresence : public QObject
{
    Q_OBJECT

public:
    // Marks `area` (global points, with the recording's outline) as recorded for the object's life; `presence`
    // outlives it.
    class Recording
    {
    public:
        Recording(RecordedAreaPresence& presence, const QRect& area);
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;

        // Our windows keep clear of `controls` too (the recording's control panel): it is not recorded, but a
        // window over it would hide its Stop.
        void alsoKeepClearOf(const QRect& controls);

    private:
        RecordedAreaPresence& m_presence;
        QList<QRect> m_keptClear;
    };

    explicit RecordedAreaPresence(WindowPlacement placement = {}, QObject* parent = nullptr);

    bool isRecording() const { return !m_keptClear.isEmpty(); }
    // Shows `window`, a top-level window that opens on its own, and keeps it out of any recorded area from now on.
    void show(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The recorded area and the controls, or nothing once the recording has ended.
    void keepClearOf(QList<QRect> rects);
    // Moves a window whose frame adds `decoration` out of the area; false when it has nowhere to go.
    bool moveOut(QWidget* window, const QMargins& decoration) const;
    std::optional<QRect> frameOutside(const QRect& frame) const;
    void hold(QWidget* window);

    WindowPlacement m_placement;
    QList<QRect> m_keptClear;
    // The windows kept out of the area, and those waiting for the recording's end.
    QList<QPointer<QWidget>> m_kept;
    QList<QPointer<QWidget>> m_held;
};
