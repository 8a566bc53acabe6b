/*
 * Builds the rows that pair each shortcut's title with a recorder and a message line. One list of
 * names sets the order both for these rows and for the optional section of desktop commands. After
 * construction the pane only relays text: a recorder reports a new message and the label under it
 * shows or hides. The recorders write to the shared GlobalShortcuts themselves.
 */
#include "UI/Settings/ShortcutsSettingsPane.h"

#include "App/DesktopShortcutCommands.h"
#include "Shortcuts/GlobalShortcuts.h"
#include "UI/Settings/SettingsStyle.h"
#include "UI/Settings/ShortcutRecorder.h"
#include "UI/Settings/ShortcutTitles.h"
#include "Utilities/L10n.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ShortcutsSettingsPane::ShortcutsSettingsPane(GlobalShortcuts& shortcuts, QWidget* parent)
    : QWidget(parent)
{
    auto* pane = new QVBoxLayout(this);
    pane->setContentsMargins(20, 8 + 12, 20, 20);
    pane->setSpacing(8);

    // A name left out of this list gets no row, no desktop command and no entry in m_recorders, so
    // recorder() returns null for it.
    const QList<GlobalShortcutName> order {
        GlobalShortcutName::captureArea,         GlobalShortcutName::captureFullScreen,
        GlobalShortcutName::captureAllInOne,     GlobalShortcutName::capturePreviousArea,
        GlobalShortcutName::captureWindow,       GlobalShortcutName::captureScrolling,
        GlobalShortcutName::recordVideo,
    };
    // Called before the recorders' section is made, which puts the commands above it.
    if (!shortcuts.isAvailable())
        addDesktopCommands(order, pane);

    QGroupBox* section = SettingsStyle::section(L10n::tr("Capture shortcuts"), pane);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(0, 1);
    // The cast is unchecked: it holds only while SettingsStyle::section() gives its box a
    // QVBoxLayout. addDesktopCommands() depends on the same.
    static_cast<QVBoxLayout*>(section->layout())->addLayout(grid);
    // Each name takes two grid rows, the recorder's and the message's. The first name uses rows 0
    // and 1, the seventh rows 12 and 13.
    int line = 0;
    for (const GlobalShortcutName name : order) {
        const QString title = ShortcutTitles::title(name);
        auto* label = new QLabel(title, section);
        auto* recorder = new ShortcutRecorder(shortcuts, name, section);
        recorder->setObjectName(GlobalShortcutNames::rawValue(name));
        recorder->field()->setAccessibleName(title);
        // Ties the label to the button inside the recorder, which is the part that takes the
        // focus.
        label->setBuddy(recorder->field());
        // Why a combination was refused, or that the stored one does not work, under its row.
        QLabel* message = SettingsStyle::caption(recorder->message(), section);
        // The recorder worked out its first message in its constructor, before anything was
        // connected, so that text is read here and only later ones come by signal. An empty label
        // is hidden so that it takes no height.
        message->setVisible(!recorder->message().isEmpty());
        // The label is the connection's context, so the connection ends with it and the captured
        // pointer is not used afterwards.
        connect(recorder, &ShortcutRecorder::messageChanged, message, [message](const QString& text) {
            message->setText(text);
            message->setVisible(!text.isEmpty());
        });
        grid->addWidget(label, line, 0);
        grid->addWidget(recorder, line, 1, Qt::AlignRight);
        // Spans both columns, so a long reason is not squeezed into the title's column.
        grid->addWidget(message, line + 1, 0, 1, 2);
        line += 2;
        m_recorders.insert(name, recorder);
    }
    SettingsStyle::footer(L10n::tr("System-aligned defaults: Full Screen uses Print, Area uses Shift+Print, and "
                                   "Window, Scrolling, or Record Video have no default shortcut."),
                          pane);
    // Takes up the spare height, which keeps the sections together at the top.
    pane->addStretch();
}

void ShortcutsSettingsPane::addDesktopCommands(const QList<GlobalShortcutName>& order, QVBoxLayout* pane)
{
    // The commands are selectable, so that they can be copied into the desktop's keyboard settings.
    QGroupBox* section = SettingsStyle::section(L10n::tr("Shortcuts through your desktop"), pane);
    section->setObjectName(QStringLiteral("desktopShortcutCommands"));
    auto* rows = static_cast<QVBoxLayout*>(section->layout());
    QLabel* explanation = SettingsStyle::caption(DesktopShortcutCommands::explanation(), section);
    explanation->setObjectName(QStringLiteral("desktopShortcutExplanation"));
    rows->addWidget(explanation);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    // The command's column gets the spare width here, while in the recorders' grid it goes to the
    // titles.
    grid->setColumnStretch(1, 1);
    rows->addLayout(grid);
    int line = 0;
    for (const GlobalShortcutName name : order) {
        auto* title = new QLabel(ShortcutTitles::title(name), section);
        auto* command = new QLabel(DesktopShortcutCommands::command(name), section);
        // Selection by keyboard also lets the label take the focus, so the command can be copied
        // without a mouse.
        command->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        command->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        // A screen reader names the label by the command it shows (what is to be copied); the capture it is for
        // is its description. Named after the capture, it would never say the command.
        command->setAccessibleDescription(ShortcutTitles::title(name));
        grid->addWidget(title, line, 0);
        grid->addWidget(command, line, 1);
        ++line;
    }
}
