#pragma once

#include "Capture/FrozenScreens.h"
#include "Capture/Screen.h"
#include "UI/Overlay/CaptureSelectionView.h"

#include <QWidget>

#include <optional>

// One monitor's selection overlay: a full-screen, override-redirect window above everything (window managers
// never restack or decorate it) whose only content is the selection view over the monitor's frozen image.
class CaptureSelectionWindow : public QWidget
{
    Q_OBJECT

public:
    CaptureSelectionWindow(const Screen& screen, const CaptureSelectionRequest& request,
                           const std::optional<FrozenScreenFrame>& backdrop, CaptureSelectionView::Options options);

    const Screen& screen() const { return m_screen; }
    CaptureSelectionView* selectionView() const { return m_view; }

private:
    Screen m_screen;
    CaptureSelectionView* m_view;
};
