#pragma once

#include "Capture/FrozenScreens.h"
#include "Capture/Screen.h"
#include "Capture/ShareableContent.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>

class WindowPlacement;

// One monitor of the window picker: its frozen image, dimmed except for the highlighted window, which gets a
// border. Override-redirect and full-screen like the selection overlay.
class WindowPickerWindow : public QWidget
{
    Q_OBJECT

public:
    // `placement` puts it over the monitor.
    WindowPickerWindow(const WindowPlacement& placement, const Screen& screen,
                       const std::optional<FrozenScreenFrame>& backdrop);

    // The window under a root-coordinate position, or nothing.
    std::function<std::optional<ContentWindow>(const QPointF&)> windowAtRoot;

    std::optional<ContentWindow> highlighted() const { return m_highlighted; }
    void highlightAt(const QPointF& rootPosition);

signals:
    void picked(const ContentWindow& window);
    void cancelled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect localRect(const ContentWindow& window) const;

    Screen m_screen;
    QPixmap m_backdrop;
    double m_pixelsPerPoint = 1;
    std::optional<ContentWindow> m_highlighted;
};
