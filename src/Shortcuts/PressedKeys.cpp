/*
 * Maps a reported symbol back to its key by two rules, SysRq under Alt and the shifted digit row,
 * and passes everything else through. The modifiers are kept, and a result maps to itself, so
 * applying it twice does no harm.
 */
#include "Shortcuts/PressedKeys.h"

#include <array>
#include <utility>

namespace {

// The digit row's shifted symbols of a US layout, the only ones earlier versions are known to have stored.
constexpr std::array<std::pair<Qt::Key, Qt::Key>, 10> shiftedDigits {{
    {Qt::Key_Exclam, Qt::Key_1},
    {Qt::Key_At, Qt::Key_2},
    {Qt::Key_NumberSign, Qt::Key_3},
    {Qt::Key_Dollar, Qt::Key_4},
    {Qt::Key_Percent, Qt::Key_5},
    {Qt::Key_AsciiCircum, Qt::Key_6},
    {Qt::Key_Ampersand, Qt::Key_7},
    {Qt::Key_Asterisk, Qt::Key_8},
    {Qt::Key_ParenLeft, Qt::Key_9},
    {Qt::Key_ParenRight, Qt::Key_0},
}};

}  // namespace

QKeyCombination PressedKeys::keyOf(QKeyCombination reported)
{
    const Qt::KeyboardModifiers modifiers = reported.keyboardModifiers();
    const Qt::Key key = reported.key();
    if (key == Qt::Key_SysReq && modifiers.testFlag(Qt::AltModifier))
        return QKeyCombination(modifiers, Qt::Key_Print);
    // Without Shift the symbol is the key's own, as on layouts with an unshifted "!", and stays.
    // With it, Shift+Key_Percent becomes Shift+Key_5.
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        for (const auto& [symbol, digit] : shiftedDigits) {
            if (key == symbol)
                return QKeyCombination(modifiers, digit);
        }
    }
    return reported;
}
