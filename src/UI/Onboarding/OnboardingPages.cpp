/*
 * Builds each page of the guide as a tree of widgets, chosen by step in make(). Small helpers make
 * the symbols, labels and buttons, header() stacks a picture over its texts, and frame() sets the
 * main part above a footer. The builders read the coordinator while they run and nothing here
 * updates a page afterwards, so a changed state needs a new page. The button handlers keep
 * references to the coordinator and the actions, so both must outlive the page. A page is returned
 * without a parent, and the caller takes ownership.
 */
#include "UI/Onboarding/OnboardingPages.h"

#include "App/OnboardingCoordinator.h"
#include "UI/Onboarding/ApplicationOnboardingDesktop.h"
#include "UI/Overlay/SymbolImage.h"
#include "UI/Settings/ShortcutTitles.h"
#include "Utilities/L10n.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace OnboardingPages {
namespace {

// Marks a good state: the screen can be read, or the guide is ready. It is fixed, while accent()
// follows the palette.
const QColor green(0x34, 0xc7, 0x59);

// The colour is read while the page is built and drawn into the pixmaps, so a later palette change
// does not recolour a symbol already made.
QColor accent(const QWidget* widget)
{
    return widget->palette().color(QPalette::Highlight);
}

// The parent must not be null: its device pixel ratio is passed on so that the picture can be
// drawn for the screen's density.
QLabel* symbol(const QString& name, int size, const QColor& tint, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(SymbolImage::pixmap(name, size, tint, parent->devicePixelRatioF()));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Labels come out wrapped and centred; callers that need another alignment set it afterwards. The
// size is rounded to whole pixels, so the 13.5 that header() passes for its explanation becomes
// 14.
QLabel* text(const QString& content, double pixelSize, bool bold, QWidget* parent, bool secondary = false)
{
    auto* label = new QLabel(content, parent);
    QFont font = label->font();
    font.setPixelSize(qRound(pixelSize));
    font.setBold(bold);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// The picture in an 84-point square, the title and, when given, the explanation.
QWidget* header(QLabel* image, const QString& title, const QString& subtitle, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // Callers create the picture under the page, before this box exists. Moving it here makes it
    // belong to the header it is shown in.
    image->setParent(box);
    // The square is the same for every picture: the app icon fills it, while a 56-pixel symbol is
    // centred with 14 pixels left on each side. The titles therefore keep the same distance from
    // the top of the header.
    image->setFixedSize(84, 84);
    column->addWidget(image, 0, Qt::AlignHCenter);
    QLabel* heading = text(title, 25, true, box);
    heading->setObjectName(QStringLiteral("onboardingTitle"));
    column->addWidget(heading);
    // Without an explanation no label is added, so no empty line or extra spacing is left under
    // the title.
    if (!subtitle.isEmpty())
        column->addWidget(text(subtitle, 13.5, false, box, true));
    return box;
}

QLabel* appIcon(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(QIcon(QStringLiteral(":/icons/vellumix.svg")).pixmap(QSize(84, 84), parent->devicePixelRatioF()));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The parent is also the connection's context, so the action is dropped when the parent goes. The
// action is moved into the connection and must not rely on anything local to the caller.
QPushButton* button(const QString& title, bool prominent, QWidget* parent, std::function<void()> action)
{
    auto* push = new QPushButton(title, parent);
    push->setMinimumHeight(32);
    push->setMinimumWidth(96);
    if (prominent) {
        // Each page builder asks for exactly one prominent button, so no two buttons of a page
        // compete to be the default.
        push->setDefault(true);
        push->setAutoDefault(true);
    }
    QObject::connect(push, &QPushButton::clicked, parent, std::move(action));
    return push;
}

// The page: `main` centred in the space above a divider and the footer's buttons. One button sits in the middle;
// `atRightEdge` puts a lone button at the right; with two, the secondary one is at the left.
QWidget* frame(QWidget* page, QWidget* main, QPushButton* primary, QPushButton* secondary = nullptr,
               bool atRightEdge = false)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The fixed 28 pixels here and below the main part are the least gap; the two equal stretches
    // share whatever height is left, which centres the main part between the top and the divider.
    column->addSpacing(28);
    column->addStretch(1);
    auto* padded = new QHBoxLayout;
    padded->setContentsMargins(44, 0, 44, 0);
    padded->addWidget(main);
    column->addLayout(padded);
    column->addSpacing(28);
    column->addStretch(1);
    auto* rule = new QFrame(page);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    column->addWidget(rule);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(28, 16, 28, 16);
    // With two buttons the single stretch between them pushes them to opposite edges, and
    // `atRightEdge` has no effect.
    if (secondary) {
        footer->addWidget(secondary);
        footer->addStretch();
        footer->addWidget(primary);
    } else {
        // A lone button has this stretch on its left. A second one on its right centres it;
        // leaving that out presses the button against the right margin.
        footer->addStretch();
        footer->addWidget(primary);
        if (!atRightEdge)
            footer->addStretch();
    }
    column->addLayout(footer);
    return page;
}

QWidget* welcome(OnboardingCoordinator& coordinator)
{
    auto* page = new QWidget;
    QWidget* main = header(appIcon(page), L10n::tr("Welcome to Vellumix"),
                           L10n::tr("Let's set up Vellumix in a few quick steps."), page);
    return frame(page, main, button(L10n::tr("Let's do it!"), true, page, [&coordinator] { coordinator.advance(); }));
}

QWidget* screenRecording(OnboardingCoordinator& coordinator, ApplicationOnboardingDesktop& actions)
{
    auto* page = new QWidget;
    // Read once and reused below, so the shield, the status line and the offered buttons agree
    // with each other even if access changes while the page is being built.
    const bool granted = coordinator.screenRecordingGranted();
    auto* main = new QWidget(page);
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    QLabel* shield = granted ? symbol(QStringLiteral("checkmark.shield.fill"), 56, green, page)
                             : symbol(QStringLiteral("lock.shield"), 56, accent(page), page);
    // Shown only while the screen cannot be read: in a Wayland session until the desktop allows screenshots.
    column->addWidget(header(shield, L10n::tr("Screen Access"),
                             L10n::tr("Vellumix cannot read the screen yet. In an X11 session it reads the display "
                                      "that DISPLAY names; in a Wayland session the desktop asks whether Vellumix "
                                      "may take screenshots and share the screen: allow it there."),
                             main));
    auto* status = new QHBoxLayout;
    status->setSpacing(8);
    // One colour serves both the status symbol and its text, so the two read as a single sign.
    const QColor tone = granted ? green : page->palette().color(QPalette::PlaceholderText);
    status->addStretch();
    status->addWidget(symbol(granted ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.circle"),
                             16, tone, main));
    QLabel* statusText = text(granted ? L10n::tr("The screen can be read") : L10n::tr("Waiting for the screen…"), 14, false, main);
    statusText->setObjectName(QStringLiteral("screenRecordingStatus"));
    // The label was made without the secondary role, so it draws with WindowText, and changing
    // that one colour is enough. The palette is copied from the label first to keep its other
    // colours.
    QPalette palette = statusText->palette();
    palette.setColor(QPalette::WindowText, tone);
    statusText->setPalette(palette);
    status->addWidget(statusText);
    status->addStretch();
    column->addLayout(status);
    if (!granted) {
        // There is no permission to ask for: capture works once the screen can be read. Checking reads it again.
        auto* ask = new QHBoxLayout;
        ask->addStretch();
        ask->addWidget(button(L10n::tr("Check Again"), false, main, [&coordinator] { coordinator.requestScreenRecording(); }));
        ask->addStretch();
        column->addLayout(ask);
        // Read while building, so the restart hint appears only in a page made after the
        // coordinator reports a request. The handler of the button above does not add these rows
        // itself.
        if (coordinator.didRequestPermission()) {
            column->addSpacing(4);
            column->addWidget(text(L10n::tr("After allowing it in the desktop's settings, Vellumix may need to "
                                            "restart for the change to take effect."),
                                   12, false, main, true));
            auto* restart = new QHBoxLayout;
            restart->addStretch();
            restart->addWidget(button(L10n::tr("Restart Vellumix"), false, main, [&actions] { actions.relaunch(); }));
            restart->addStretch();
            column->addLayout(restart);
        }
    }
    // Continue is made in both states, so this page does not insist on access. There is no
    // secondary button, and the last argument puts this one at the right edge.
    return frame(page, main, button(L10n::tr("Continue"), true, page, [&coordinator] { coordinator.advance(); }),
                 nullptr, true);
}

QWidget* setDefault(OnboardingCoordinator& coordinator)
{
    auto* page = new QWidget;
    QWidget* main = header(symbol(QStringLiteral("keyboard"), 56, accent(page), page),
                           L10n::tr("Set as default screenshot tool?"),
                           L10n::tr("Assign Vellumix's system-style shortcuts (Print / Shift+Print) and launch it "
                                    "automatically at login?"),
                           page);
    // Both answers go to applyDefaultSetup() and differ only in the flag. Neither handler calls
    // advance(), so moving on from this step is left to the coordinator.
    return frame(page, main,
                 button(L10n::tr("Yes!"), true, page, [&coordinator] { coordinator.applyDefaultSetup(true); }),
                 button(L10n::tr("Not now"), false, page, [&coordinator] { coordinator.applyDefaultSetup(false); }));
}

// Where the desktop's keyboard settings are not known (a plain window manager), the page cannot lead there. It
// says plainly which of our keys another program holds (the window manager itself, often), and how to choose
// others; "Done" goes on.
QWidget* keysOfAnUnknownDesktop(OnboardingCoordinator& coordinator, ApplicationOnboardingDesktop& actions)
{
    auto* page = new QWidget;
    auto* main = new QWidget(page);
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(symbol(QStringLiteral("keyboard"), 42, accent(page), main));
    // The held keys are fetched once, and the same list decides both the title and the
    // explanation, so the two cannot contradict each other. Print and Shift+Print, for example,
    // give "Print / Shift+Print" in the title; an empty list selects the neutral wording.
    QStringList held;
    for (const TakenShortcutNotice::Taken& taken : coordinator.takeHeldCaptureKeys())
        held << taken.keys.toString(QKeySequence::NativeText);
    QLabel* title = text(held.isEmpty() ? L10n::tr("Your screenshot keys")
                                        : L10n::tr("Another program holds %1", {held.join(QStringLiteral(" / "))}),
                         21, true, main);
    title->setObjectName(QStringLiteral("onboardingTitle"));
    column->addWidget(title);
    QLabel* explanation = text(
        held.isEmpty() ? L10n::tr("Vellumix does not know where this desktop keeps its own screenshot keys. Vellumix's "
                                  "keys work now; should another program take them later, choose other keys in "
                                  "Settings › Shortcuts.")
                       : L10n::tr("This desktop's window manager or another program already uses these keys, so "
                                  "pressing them does not reach Vellumix. Free them in that program's own key "
                                  "settings, or choose other keys for Vellumix in Settings › Shortcuts."),
        14, false, main, true);
    explanation->setObjectName(QStringLiteral("onboardingExplanation"));
    column->addWidget(explanation);
    auto* open = new QHBoxLayout;
    open->addStretch();
    open->addWidget(button(L10n::tr("Open Shortcuts Settings"), false, main, [&actions] { actions.openShortcutSettings(); }));
    open->addStretch();
    column->addLayout(open);
    // The result of confirmSystemShortcutsDisabled() is dropped, so this page gives no warning
    // whatever the answer; the page for a known desktop warns when it is false.
    return frame(page, main,
                 button(L10n::tr("Done"), true, page, [&coordinator] { coordinator.confirmSystemShortcutsDisabled(); }),
                 button(L10n::tr("I'll do it later"), false, page, [&coordinator] { coordinator.advance(); }));
}

QWidget* disableSystemShortcuts(OnboardingCoordinator& coordinator, ApplicationOnboardingDesktop& actions)
{
    // Both variants serve the same step. The choice comes before any widget is made, because a
    // page created earlier has no parent and would be left without an owner on this return.
    if (!coordinator.knowsDesktopKeyboardSettings())
        return keysOfAnUnknownDesktop(coordinator, actions);
    auto* page = new QWidget;
    auto* main = new QWidget(page);
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    auto* top = new QVBoxLayout;
    top->setSpacing(10);
    top->addWidget(symbol(QStringLiteral("keyboard"), 42, accent(page), main));
    QLabel* title = text(L10n::tr("Disable the desktop's screenshot shortcuts"), 21, true, main);
    title->setObjectName(QStringLiteral("onboardingTitle"));
    top->addWidget(title);
    QLabel* explanation = text(L10n::tr("Vellumix uses Print and Shift+Print, which the desktop also uses. Turn off "
                                        "the desktop's shortcuts so they don't conflict:"),
                               14, false, main, true);
    // Overrides the centring from text(), so that the paragraph lines up with the left-aligned
    // steps under it.
    explanation->setAlignment(Qt::AlignLeft);
    top->addWidget(explanation);
    column->addLayout(top);
    auto* steps = new QVBoxLayout;
    steps->setSpacing(9);
    const QStringList instructions {
        L10n::tr("Open the desktop's settings."),
        L10n::tr("Go to Keyboard → Keyboard Shortcuts."),
        L10n::tr("Select Screenshots."),
        L10n::tr("Turn off all screenshot shortcuts."),
    };
    // The index starts at 0 and the shown number at 1, so the four instructions are numbered "1."
    // to "4.". Adding or removing an instruction renumbers the rest by itself.
    for (qsizetype index = 0; index < instructions.size(); ++index) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        QLabel* number = text(L10n::tr("%1.", {qint64(index + 1)}), 14, false, main, true);
        // The fixed width lets the instructions begin at the same place in every row. The
        // instruction takes the remaining width, so its wrapped lines stay beside the number and
        // not beneath it.
        number->setFixedWidth(18);
        number->setAlignment(Qt::AlignRight | Qt::AlignTop);
        QLabel* instruction = text(instructions[index], 14, false, main);
        instruction->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        row->addWidget(number, 0, Qt::AlignTop);
        row->addWidget(instruction, 1);
        steps->addLayout(row);
    }
    column->addLayout(steps);
    auto* open = new QHBoxLayout;
    open->addStretch();
    open->addWidget(button(L10n::tr("Open Keyboard Settings"), false, main, [&actions] { actions.openKeyboardSettings(); }));
    open->addStretch();
    column->addLayout(open);
    return frame(page, main,
                 button(L10n::tr("Done"), true, page,
                        [&coordinator, &actions] {
                            // The coordinator judges whether the keys are off. A false answer
                            // brings up the warning, and this handler does nothing else to the
                            // page or the step.
                            if (!coordinator.confirmSystemShortcutsDisabled())
                                actions.showSystemShortcutsStillEnabled();
                        }),
                 button(L10n::tr("I'll do it later"), false, page, [&coordinator] { coordinator.advance(); }));
}

QWidget* tweak(OnboardingCoordinator& coordinator)
{
    auto* page = new QWidget;
    QWidget* main = header(symbol(QStringLiteral("slider.horizontal.3"), 56, accent(page), page),
                           L10n::tr("Tweak your workflow"),
                           L10n::tr("You can change shortcuts and every option later in Vellumix Settings."), page);
    // A lone button without `atRightEdge`, so it sits in the middle of the footer.
    return frame(page, main, button(L10n::tr("Got it!"), true, page, [&coordinator] { coordinator.advance(); }));
}

QWidget* ready(OnboardingCoordinator& coordinator)
{
    auto* page = new QWidget;
    auto* main = new QWidget(page);
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(header(symbol(QStringLiteral("checkmark.circle.fill"), 56, green, page), L10n::tr("Ready to go!"),
                             L10n::tr("Start capturing from the tray icon, or with your shortcuts:"), main));
    auto* box = new QFrame(main);
    box->setObjectName(QStringLiteral("readyShortcuts"));
    // The selector names this one frame. A bare background rule would also reach the labels inside
    // it and give each its own background and rounded corners.
    box->setStyleSheet(QStringLiteral("#readyShortcuts { background: palette(base); border-radius: 10px; }"));
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(14, 14, 14, 14);
    rows->setSpacing(9);
    // The order here is the order of the rows; a name added to the list gets its own row with no
    // other change.
    const QList<GlobalShortcutName> summary {
        GlobalShortcutName::captureArea,   GlobalShortcutName::captureFullScreen, GlobalShortcutName::captureAllInOne,
        GlobalShortcutName::captureWindow, GlobalShortcutName::recordVideo,
    };
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // setFont() below replaces the whole font that text() chose, so the size of 13 pixels has to
    // be set again here.
    mono.setPixelSize(13);
    for (const GlobalShortcutName name : summary) {
        auto* row = new QHBoxLayout;
        QLabel* title = text(ShortcutTitles::title(name), 14, false, box);
        title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QLabel* keys = text(coordinator.shortcutDescription(name), 13, false, box, true);
        keys->setFont(mono);
        keys->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The name is the shortcut's raw value followed by "Keys", which tells the key labels of
        // the rows apart.
        keys->setObjectName(GlobalShortcutNames::rawValue(name) + QStringLiteral("Keys"));
        row->addWidget(title, 1);
        row->addWidget(keys);
        rows->addLayout(row);
    }
    column->addWidget(box);
    // The last page calls finish() and not advance(), as no step follows it.
    return frame(page, main, button(L10n::tr("Awesome!"), true, page, [&coordinator] { coordinator.finish(); }));
}

}  // namespace

QWidget* make(OnboardingStep step, OnboardingCoordinator& coordinator, ApplicationOnboardingDesktop& actions)
{
    // There is no default label, so a compiler that checks switches over enumerations can point
    // out a step added without a page.
    switch (step) {
    case OnboardingStep::welcome:
        return welcome(coordinator);
    case OnboardingStep::screenRecording:
        return screenRecording(coordinator, actions);
    case OnboardingStep::setDefault:
        return setDefault(coordinator);
    case OnboardingStep::disableSystemShortcuts:
        return disableSystemShortcuts(coordinator, actions);
    case OnboardingStep::tweak:
        return tweak(coordinator);
    case OnboardingStep::ready:
        return ready(coordinator);
    }
    // Reached only by a value that matches no case. An empty page keeps the result non-null for
    // the caller.
    return new QWidget;
}

}  // namespace OnboardingPages
