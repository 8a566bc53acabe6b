// The key a person pressed, not the symbol the layout made of it: what is stored, grabbed and shown.
#include "Shortcuts/PressedKeys.h"

#include <QKeySequence>

#include <gtest/gtest.h>

namespace {

QString pressed(const char* portable)
{
    const QKeySequence reported = QKeySequence::fromString(QString::fromLatin1(portable), QKeySequence::PortableText);
    return QKeySequence(PressedKeys::keyOf(reported[0])).toString(QKeySequence::PortableText);
}

TEST(PressedKeysTest, ShiftedSymbolsAndSysRqReadAsTheKeysThatMadeThem)
{
    const struct
    {
        const char* reported;
        const char* expected;
    } cases[] = {
        {"Ctrl+Shift+$", "Ctrl+Shift+4"},  // stored by earlier versions, and reported while recording
        {"Ctrl+Shift+#", "Ctrl+Shift+3"},
        {"Shift+!", "Shift+1"},
        {"Ctrl+Shift+)", "Ctrl+Shift+0"},
        {"Alt+SysReq", "Alt+Print"},       // X11 turns Alt+Print into SysRq
        {"Ctrl+Alt+SysReq", "Ctrl+Alt+Print"},
        // Left as they are.
        {"Ctrl+$", "Ctrl+$"},              // no Shift: a layout with a key of its own for "$"
        {"SysReq", "SysReq"},              // a real SysRq key
        {"Shift+Print", "Shift+Print"},
        {"Ctrl+Shift+4", "Ctrl+Shift+4"},
        {"Meta+Shift+A", "Meta+Shift+A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pressed(c.reported), QString::fromLatin1(c.expected)) << c.reported;
}

}  // namespace
