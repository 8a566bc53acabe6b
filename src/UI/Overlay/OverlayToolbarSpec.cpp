/*
 * Builds each overlay colour afresh from constants on every call and keeps no state. Most tones
 * are black or white at some alpha, so whatever lies beneath still tints them; the solid ones are
 * for icons, digits, tints and text on the filled buttons.
 */
#include "UI/Overlay/OverlayToolbarSpec.h"

namespace OverlayToolbarSpec {
namespace {

QColor black(double alpha) { return QColor::fromRgbF(0, 0, 0, float(alpha)); }
QColor white(double alpha) { return QColor::fromRgbF(1, 1, 1, float(alpha)); }

}  // namespace

// Nearly opaque: the panels are painted over the frozen screen, which would otherwise show through their captions.
QColor groupBackground() { return black(0.9); }
QColor groupBorder() { return black(0.3); }
QColor actionButtonHoverBackground() { return white(0.12); }
QColor actionButtonPressedBackground() { return white(0.18); }
QColor labelColor() { return white(0.6); }
QColor iconColor() { return Qt::white; }
QColor dividerColor() { return white(0.1); }
QColor numberContainerBackground() { return white(0.09); }
QColor numberContainerBorder() { return white(0.04); }
QColor numberColor() { return Qt::white; }
QColor captionColor() { return white(0.6); }
QColor closeIconColor() { return Qt::white; }
QColor recordTint() { return QColor(255, 59, 48); }
QColor progressTint() { return QColor(10, 132, 255); }
QColor filledLightBackground() { return white(0.96); }
QColor filledLightForeground() { return QColor::fromRgbF(0.12f, 0.12f, 0.12f, 1); }
QColor filledDangerBackground()
{
    // The danger fill is derived from the record red, so changing recordTint() changes it too;
    // only the alpha is set here, the same 0.96 as the light fill.
    QColor red = recordTint();
    red.setAlphaF(0.96f);
    return red;
}
QColor filledDangerForeground() { return Qt::white; }

}  // namespace OverlayToolbarSpec
