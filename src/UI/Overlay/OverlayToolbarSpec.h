#pragma once

#include <QColor>

// The palette of every floating overlay control: the selection toolbar, the countdown, the recording and
// scrolling panels and the pin buttons.
namespace OverlayToolbarSpec {

QColor groupBackground();               // black 0.9
QColor groupBorder();                   // black 0.3
QColor actionButtonHoverBackground();   // white 0.12
QColor actionButtonPressedBackground(); // white 0.18
QColor labelColor();                    // white 0.6
QColor iconColor();                     // white
QColor dividerColor();                  // white 0.1
QColor numberContainerBackground();     // white 0.09
QColor numberContainerBorder();         // white 0.04
QColor numberColor();                   // white
QColor captionColor();                  // white 0.6
QColor closeIconColor();                // white
QColor recordTint();                    // the desktop's red
QColor progressTint();                  // the desktop's blue
QColor filledLightBackground();         // white 0.96
QColor filledLightForeground();         // grey 0.12
QColor filledDangerBackground();        // red 0.96
QColor filledDangerForeground();        // white

}  // namespace OverlayToolbarSpec
