#include "UI/Settings/ShortcutsSettingsPane.h"

#include "UI/Settings/SettingsStyle.h"
#include "UI/Settings/ShortcutRecorder.h"
#include "UI/Settings/ShortcutTitles.h"
#include "Utilities/L10n.h"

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

    QGroupBox* section = SettingsStyle::section(L10n::tr("Capture shortcuts"), pane);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(0, 1);
    static_cast<QVBoxLayout*>(section->layout())->addLayout(grid);
    const QList<GlobalShortcutName> order {
        GlobalShortcutName::captureArea,         GlobalShortcutName::captureFullScreen,
        GlobalShortcutName::captureAllInOne,     GlobalShortcutName::capturePreviousArea,
        GlobalShortcutName::captureWindow,       GlobalShortcutName::captureScrolling,
        GlobalShortcutName::recordVideo,
    };
    int line = 0;
    for (const GlobalShortcutName name : order) {
        const QString title = ShortcutTitles::title(name);
        auto* label = new QLabel(title, section);
        auto* recorder = new ShortcutRecorder(shortcuts, name, section);
        recorder->setObjectName(GlobalShortcutNames::rawValue(name));
        recorder->field()->setAccessibleName(title);
        label->setBuddy(recorder->field());
        // Why a combination was refused, or that the stored one does not work, under its row.
        QLabel* message = SettingsStyle::caption(recorder->message(), section);
        message->setVisible(!recorder->message().isEmpty());
        connect(recorder, &ShortcutRecorder::messageChanged, message, [message](const QString& text) {
            message->setText(text);
            message->setVisible(!text.isEmpty());
        });
        grid->addWidget(label, line, 0);
        grid->addWidget(recorder, line, 1, Qt::AlignRight);
        grid->addWidget(message, line + 1, 0, 1, 2);
        line += 2;
        m_recorders.insert(name, recorder);
    }
    SettingsStyle::footer(L10n::tr("System-aligned defaults: Full Screen uses Print, Area uses Shift+Print, and "
                                   "Window, Scrolling, or Record Video have no default shortcut."),
                          pane);
    pane->addStretch();
}
