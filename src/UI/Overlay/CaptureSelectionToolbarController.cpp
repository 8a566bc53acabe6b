/*
 * Builds and places the controls drawn over a selection overlay: a hint, a preset badge, and two
 * panels with the actions and the settings. install() comes first and picks the buttons from the
 * request's action style; updateVisibility() then swaps the hint for the panels once there is a
 * selection. Changes of badge text or visibility do not move anything themselves: they ask the
 * host for a layout through its event queue, and layoutChrome() places everything from the bounds
 * and selection it is given.
 */
#include "UI/Overlay/CaptureSelectionToolbarController.h"

#include "Capture/Overlay/CaptureOverlayStyle.h"
#include "Capture/Overlay/CaptureSelectionToolbarPlacement.h"
#include "UI/Overlay/OverlayGlassPanel.h"
#include "UI/Overlay/OverlayHintBadge.h"
#include "UI/Overlay/OverlayToolbarButton.h"
#include "UI/Overlay/OverlayToolbarDivider.h"
#include "UI/Overlay/OverlayToolbarMetricColumn.h"
#include "UI/Overlay/OverlayToolbarSpec.h"
#include "UI/Overlay/ToolbarSettingsCluster.h"
#include "Utilities/L10n.h"
#include "Utilities/RectRules.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

// The order here is the order on the strip. A divider goes between neighbouring groups, so these
// three groups give two dividers.
const std::vector<std::vector<CaptureSelectionAction>>& allInOneActionGroups()
{
    static const std::vector<std::vector<CaptureSelectionAction>> groups = {
        {CaptureSelectionAction::capture, CaptureSelectionAction::fullScreen, CaptureSelectionAction::window,
         CaptureSelectionAction::scrolling, CaptureSelectionAction::timer},
        {CaptureSelectionAction::ocr},
        {CaptureSelectionAction::record},
    };
    return groups;
}

}  // namespace

// Only stores its arguments. No widget exists until install(), which is why the update methods
// check their pointers first.
CaptureSelectionToolbarController::CaptureSelectionToolbarController(CaptureSelectionRequest request,
                                                                     bool microphoneEnabled, QObject* parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_microphoneEnabled(microphoneEnabled)
{
}

CaptureSelectionToolbarController::~CaptureSelectionToolbarController() = default;

// Meant for one call: m_actionItems only grows, so a second call would leave the first set of
// buttons in the layout beside the new one.
void CaptureSelectionToolbarController::install(QWidget* host)
{
    m_host = host;
    m_helperBadge = new OverlayHintBadge(OverlayHintBadge::Size::prominent, host);
    m_helperBadge->setObjectName(QStringLiteral("helperBadge"));
    m_helperBadge->setText(m_request.helperText);

    m_presetBadge = new QLabel(host);
    m_presetBadge->setObjectName(QStringLiteral("presetBadge"));
    m_presetBadge->setAlignment(Qt::AlignCenter);
    QFont font = m_presetBadge->font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    m_presetBadge->setFont(font);
    // A light edge: over a dark window, dimmed by the overlay, a dark badge alone would all but vanish.
    m_presetBadge->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgba(0, 0, 0, 230); border-radius: 13px; "
                                                "border: 1px solid rgba(255, 255, 255, 150); }"));
    // Presses over the badge go to the widget beneath it, so the badge takes none of the host's
    // mouse input.
    m_presetBadge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_presetBadge->setVisible(m_request.presetsEnabled);

    m_actionsGroup = new OverlayGlassPanel(16, host);
    m_actionsGroup->setObjectName(QStringLiteral("actionsGroup"));
    m_actionsGroup->hide();
    // The panel above must exist by now, since the buttons made here get it as their parent. A
    // further alternative added to the variant would land in the last branch without a compile
    // error.
    std::visit(
        [this](const auto& style) {
            using Style = std::decay_t<decltype(style)>;
            if constexpr (std::is_same_v<Style, CaptureSelectionActionStyle::Button>)
                installStartButton(style);
            else if constexpr (std::is_same_v<Style, CaptureSelectionActionStyle::Recording>)
                installRecordingChrome();
            else
                installAllInOneChrome();
        },
        m_request.actionStyle);
    updatePresetBadge(m_request.initialPreset);
}

OverlayToolbarButton* CaptureSelectionToolbarController::addActionButton(std::optional<CaptureSelectionAction> action,
                                                                          const QString& symbol, const QString& title,
                                                                          bool accent)
{
    auto* button = new OverlayToolbarButton(action, OverlayToolbarButton::Style::action, symbol, title,
                                            accent ? OverlayToolbarButton::Emphasis::accent(OverlayToolbarSpec::recordTint())
                                                   : OverlayToolbarButton::Emphasis::plain(),
                                            m_actionsGroup);
    // The width is measured once, here. A later change of the button's symbol or emphasis does not
    // alter the room the layout gives it.
    m_actionItems.push_back({button, double(button->fittingWidth())});
    return button;
}

void CaptureSelectionToolbarController::installStartButton(const CaptureSelectionActionStyle::Button& style)
{
    OverlayToolbarButton* button = addActionButton(std::nullopt, style.symbolName, style.title, false);
    button->setObjectName(QStringLiteral("startButton"));
    connect(button, &QAbstractButton::clicked, this, [this] {
        // No action is named, as this style has a single way to confirm; the all-in-one buttons
        // send their own action instead.
        emit confirmRequested(std::nullopt);
    });
    installSettingsCluster();
}

void CaptureSelectionToolbarController::installRecordingChrome()
{
    m_microphoneButton = addActionButton(std::nullopt, QStringLiteral("mic.slash.fill"),
                                         L10n::tr("Microphone"), false);
    m_microphoneButton->setObjectName(QStringLiteral("microphoneButton"));
    connect(m_microphoneButton, &QAbstractButton::clicked, this, [this] {
        if (!std::holds_alternative<CaptureSelectionActionStyle::Recording>(m_request.actionStyle))
            return;
        // A click changes the flag and the button's look only; no signal goes out.
        m_microphoneEnabled = !m_microphoneEnabled;
        updateMicrophoneButton();
    });
    OverlayToolbarButton* record = addActionButton(std::nullopt, QStringLiteral("record.circle.fill"),
                                                   L10n::tr("Record"), true);
    record->setObjectName(QStringLiteral("recordButton"));
    connect(record, &QAbstractButton::clicked, this, [this] {
        emit confirmRequested(std::nullopt);
    });
    installSettingsCluster();
    // The button was made with the slashed symbol whatever the setting; this brings it in line
    // with the flag given to the constructor.
    updateMicrophoneButton();
}

void CaptureSelectionToolbarController::installAllInOneChrome()
{
    bool first = true;
    for (const std::vector<CaptureSelectionAction>& group : allInOneActionGroups()) {
        // The divider goes in before each group except the first, so none stands at either end. It
        // joins the same item list as the buttons, with a fixed width of 8 instead of a measured
        // one.
        if (!first) {
            auto* divider = new OverlayToolbarDivider(m_actionsGroup);
            m_actionItems.push_back({divider, 8});
        }
        first = false;
        for (const CaptureSelectionAction action : group) {
            OverlayToolbarButton* button = addActionButton(action, action.symbolName(), action.title(),
                                                           action == CaptureSelectionAction::record);
            button->setObjectName(action.rawValue() + QStringLiteral("Button"));
            connect(button, &QAbstractButton::clicked, this, [this, button] {
                if (button->actionType() == CaptureSelectionAction::cancel)
                    emit cancelRequested();
                else
                    emit confirmRequested(button->actionType());
            });
        }
    }
    installSettingsCluster();
}

// Each action style calls this last. Without the cluster layoutChrome() would stop before placing
// the panels.
void CaptureSelectionToolbarController::installSettingsCluster()
{
    m_settings = std::make_unique<ToolbarSettingsCluster>(m_host);
    connect(m_settings->widthColumn(), &OverlayToolbarMetricColumn::committed, this,
            [this](int value) { emit widthEdited(double(value)); });
    connect(m_settings->heightColumn(), &OverlayToolbarMetricColumn::committed, this,
            [this](int value) { emit heightEdited(double(value)); });
    connect(m_settings->closeButton(), &QAbstractButton::clicked, this, &CaptureSelectionToolbarController::cancelRequested);
}

void CaptureSelectionToolbarController::updateMicrophoneButton()
{
    if (!m_microphoneButton)
        return;
    m_microphoneButton->setSymbolName(m_microphoneEnabled ? QStringLiteral("mic.fill") : QStringLiteral("mic.slash.fill"));
    m_microphoneButton->setEmphasis(m_microphoneEnabled ? OverlayToolbarButton::Emphasis::active(OverlayToolbarSpec::recordTint())
                                                        : OverlayToolbarButton::Emphasis::plain());
}

void CaptureSelectionToolbarController::updatePresetBadge(const CapturePreset& activePreset)
{
    if (!m_presetBadge)
        return;
    // No layout is requested on this path: layoutChrome() skips the badge when presets are off.
    if (!m_request.presetsEnabled) {
        m_presetBadge->hide();
        return;
    }
    m_presetBadge->setText(activePreset.compactName() + QStringLiteral("   R"));
    m_presetBadge->show();
    // The badge's width follows its text, so a new preset name needs a new layout to stay centred.
    markHostNeedsLayout();
}

void CaptureSelectionToolbarController::updateVisibility(bool hasSelection)
{
    if (m_helperBadge)
        m_helperBadge->setVisible(!hasSelection);
    if (m_actionsGroup)
        m_actionsGroup->setVisible(hasSelection);
    if (m_settings)
        m_settings->group()->setVisible(hasSelection);
    // layoutChrome() returns early without a selection and would leave the old frame standing, so
    // it is cleared here.
    if (!hasSelection)
        m_stripFrame.reset();
    markHostNeedsLayout();
}

void CaptureSelectionToolbarController::updateMetrics(const std::optional<QRectF>& selection)
{
    if (m_settings)
        m_settings->updateMetrics(selection);
}

void CaptureSelectionToolbarController::markHostNeedsLayout()
{
    // The method is looked up by name at run time, so the host must declare relayoutChrome as a
    // slot or Q_INVOKABLE; renaming it there still compiles and only warns when run. Queued, so
    // the layout runs after the current change is complete.
    if (m_host)
        QMetaObject::invokeMethod(m_host, "relayoutChrome", Qt::QueuedConnection);
}

QRectF CaptureSelectionToolbarController::panelFrame(QWidget* panel)
{
    return QRectF(QRectF(panel->geometry()));
}

bool CaptureSelectionToolbarController::hitTestFloatingToolbar(const QPointF& point) const
{
    for (QWidget* panel : {static_cast<QWidget*>(m_actionsGroup), m_settings ? static_cast<QWidget*>(m_settings->group()) : nullptr}) {
        // isHidden() asks whether the panel itself was hidden, so the answer does not depend on
        // the host being on screen. The point must be in the coordinates of the panels' parent, as
        // geometry() is.
        if (panel && !panel->isHidden() && containsHalfOpen(panelFrame(panel), point))
            return true;
    }
    return false;
}

void CaptureSelectionToolbarController::layoutChrome(const QRectF& bounds, const std::optional<QRectF>& selection)
{
    // install() sets m_host and makes both badges, so past this check they are used without checks
    // of their own.
    if (!m_host)
        return;
    const double h = bounds.height();
    const auto place = [](QWidget* widget, const QRectF& frame) { widget->setGeometry(frame.toAlignedRect()); };
    // Leaves 16 on each side of a narrow host and stops at 420 on a wide one: bounds 400 wide
    // allow 368, bounds 1920 wide allow 420.
    const QSizeF hint = m_helperBadge->fittingSize(std::min(bounds.width() - 32, 420.0));
    place(m_helperBadge, QRectF((bounds.width() - hint.width()) / 2, (h - hint.height()) / 2, hint.width(), hint.height()));

    if (m_request.presetsEnabled) {
        const double fit = std::ceil(QFontMetricsF(m_presetBadge->font()).horizontalAdvance(m_presetBadge->text()));
        // Adds 14 on each side of the text, but never goes below 96: text 100 wide gives 128, text
        // 60 wide gives 96 rather than 88.
        const double width = std::max(fit + 28, 96.0);
        place(m_presetBadge, QRectF((bounds.width() - width) / 2, 18, width, 26));
    }

    // The badges above are placed with or without a selection; the panels need one to stand by.
    if (!selection || !m_actionsGroup || !m_settings)
        return;
    // Two groups for two panels, named in the same order in the layout call below: actions, then
    // settings. The close button sits between the two columns, and their fixed widths come to 64 +
    // 9 + 64 = 137.
    const OverlayToolbarLayout::Groups groups = {
        m_actionItems,
        {{m_settings->widthColumn(), 64}, {m_settings->closeButton(), 9}, {m_settings->heightColumn(), 64}},
    };
    const QSize size = OverlayToolbarLayout::barSize(groups);
    const QRectF strip = outwardIntegral(
        CaptureSelectionToolbarPlacement::controlStripFrame(*selection, QSizeF(size.width(), size.height()), bounds));
    // Keeps the frame the panels were last laid out in, until the next layout replaces it or the
    // selection goes.
    m_stripFrame = strip;
    OverlayToolbarLayout::layout(groups, {m_actionsGroup, m_settings->group()},
                                 strip.toAlignedRect());
}
