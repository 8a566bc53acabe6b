/*
 * Lays out the toolbar and the hint badge in a strip and turns button clicks into signals.
 * toolbarItems() describes the bar for sizing, centring and layout alike, so these agree. A change
 * of size, hint text or badge position ends in layoutContents(). A click on Auto Scroll only emits
 * a signal; the button's look changes when setAutoScrollActive() is called.
 */
#include "UI/Scrolling/ScrollingCaptureControlPanelView.h"

#include "Capture/Scrolling/ScrollingCaptureOverlayLayout.h"
#include "UI/Overlay/OverlayGlassPanel.h"
#include "UI/Overlay/OverlayHintBadge.h"
#include "UI/Overlay/OverlayToolbarButton.h"
#include "UI/Overlay/OverlayToolbarDivider.h"
#include "UI/Overlay/OverlayToolbarSpec.h"
#include "Utilities/L10n.h"

#include <algorithm>
#include <cmath>


ScrollingCaptureControlPanelView::ScrollingCaptureControlPanelView(bool autoScrollAvailable, QWidget* parent)
    : QWidget(parent)
    , m_autoScrollAvailable(autoScrollAvailable)
{
    setObjectName(QStringLiteral("scrollingCaptureControlPanelView"));
    using Button = OverlayToolbarButton;
    m_toolbarGroup = new OverlayGlassPanel(toolbarCornerRadius, this);
    m_hintBadge = new OverlayHintBadge(OverlayHintBadge::Size::compact, this);
    // Hidden by hand to match the empty m_hintText: setHintText() returns early for an unchanged
    // text, so clearing the hint at the start would not hide it.
    m_hintBadge->hide();
    // When auto-scroll is not offered, the button and the divider stay null, and code that uses
    // them has to allow for that.
    if (m_autoScrollAvailable) {
        m_autoScrollButton = new Button(std::nullopt, Button::Style::action, QStringLiteral("arrow.down"),
                                        L10n::tr("Auto Scroll"), Button::Emphasis::plain(), m_toolbarGroup);
        m_autoScrollButton->setObjectName(QStringLiteral("autoScrollButton"));
        connect(m_autoScrollButton, &QAbstractButton::clicked, this, &ScrollingCaptureControlPanelView::autoScrollToggleRequested);
        m_divider = new OverlayToolbarDivider(m_toolbarGroup);
    }
    m_cancelButton = new Button(std::nullopt, Button::Style::action, QStringLiteral("xmark"), L10n::tr("Cancel"),
                                Button::Emphasis::plain(), m_toolbarGroup);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancelButton, &QAbstractButton::clicked, this, &ScrollingCaptureControlPanelView::cancelRequested);
    m_doneButton = new Button(std::nullopt, Button::Style::action, QStringLiteral("checkmark"), L10n::tr("Done"),
                              Button::Emphasis::primary(), m_toolbarGroup);
    m_doneButton->setObjectName(QStringLiteral("doneButton"));
    connect(m_doneButton, &QAbstractButton::clicked, this, &ScrollingCaptureControlPanelView::doneRequested);
    // The panel shows where the selection's Start button was just pressed, often with a button of its own under
    // the pointer: that button must not look chosen (Auto Scroll would look switched on while nothing scrolls).
    for (Button* button : {m_autoScrollButton, m_cancelButton, m_doneButton}) {
        if (button)
            button->setHoverNeedsMovement(true);
    }
    // Comes last because toolbarItems() hands out the buttons made above.
    resize(stripSize(OverlayToolbarLayout::barSize(toolbarItems()), int(ScrollingCaptureOverlayLayout::panelWidth)));
}

// The widths add up to 80 + 8 + 64 + 64 = 216 with Auto Scroll and 128 without, before anything
// barSize() adds. The items form one group, matching the single glass panel that layoutContents()
// passes along.
OverlayToolbarLayout::Groups ScrollingCaptureControlPanelView::toolbarItems() const
{
    std::vector<OverlayToolbarLayout::Item> items;
    if (m_autoScrollAvailable) {
        items.push_back({m_autoScrollButton, autoScrollWidth});
        items.push_back({m_divider, dividerWidth});
    }
    items.push_back({m_cancelButton, actionWidth});
    items.push_back({m_doneButton, actionWidth});
    return {items};
}

// Has to list the same widths as toolbarItems(), or a place chosen before the panel exists would
// not fit the real toolbar. The widgets are null because only the widths count here.
QSize ScrollingCaptureControlPanelView::barSizeFor(bool autoScrollAvailable)
{
    std::vector<OverlayToolbarLayout::Item> items;
    if (autoScrollAvailable)
        items = {{nullptr, autoScrollWidth}, {nullptr, dividerWidth}};
    items.push_back({nullptr, actionWidth});
    items.push_back({nullptr, actionWidth});
    return OverlayToolbarLayout::barSize({items});
}

QSize ScrollingCaptureControlPanelView::stripSize(QSize barSize, int panelWidth)
{
    // A bar wider than the panel widens the strip instead of being cut. A bar 40 high gives a
    // strip 40 + 2 * 42 = 124 high.
    return QSize(std::max(panelWidth, barSize.width()), barSize.height() + 2 * badgeSlotHeight);
}

QRect ScrollingCaptureControlPanelView::barFrame() const
{
    const QSize bar = OverlayToolbarLayout::barSize(toolbarItems());
    // Halves round away from zero, as every toolbar of the kit is centred.
    const int x = int(std::lround((width() - bar.width()) * 0.5));
    // The top is fixed at one slot, which is the vertical middle only while the view has the
    // height stripSize() gives. Horizontally, 5 spare units put the bar at 3.
    return QRect(QPoint(x, badgeSlotHeight), bar);
}

QRect ScrollingCaptureControlPanelView::badgeFrame() const
{
    if (!m_hintText)
        return {};
    const QSizeF fitting = m_hintBadge->fittingSize(badgeMaxWidth);
    // Rounded up, so a fractional size does not cut the text.
    const QSize size(int(std::ceil(fitting.width())), int(std::ceil(fitting.height())));
    if (m_badgePosition)
        return QRect(*m_badgePosition, size);
    const QRect bar = barFrame();
    const int x = int(std::floor((width() - size.width()) * 0.5));
    // The bar's top equals the slot height, so the badge starts at y 0, and one 32 high leaves a
    // gap of 10 above the toolbar. Halves round down here: 5 spare units give x 2.
    return QRect(QPoint(x, bar.top() - badgeSlotHeight), size);
}

void ScrollingCaptureControlPanelView::setAutoScrollActive(bool active)
{
    if (active == m_isAutoScrollActive)
        return;
    m_isAutoScrollActive = active;
    applyAutoScrollButtonState();
}

void ScrollingCaptureControlPanelView::applyAutoScrollButtonState()
{
    // Without the button the active flag is still kept, but there is nothing to show it on.
    if (!m_autoScrollButton)
        return;
    const QString symbol = m_isAutoScrollActive ? QStringLiteral("pause.fill") : QStringLiteral("arrow.down");
    if (symbol != m_autoScrollButton->symbolName())
        m_autoScrollButton->setSymbolName(symbol);
    m_autoScrollButton->setTitle(m_isAutoScrollActive ? L10n::tr("Pause") : L10n::tr("Auto Scroll"));
    m_autoScrollButton->setEmphasis(m_isAutoScrollActive
                                        ? OverlayToolbarButton::Emphasis::active(OverlayToolbarSpec::progressTint())
                                        : OverlayToolbarButton::Emphasis::plain());
}

void ScrollingCaptureControlPanelView::setHintText(const std::optional<QString>& text)
{
    if (text == m_hintText)
        return;
    m_hintText = text;
    // The text goes in before layoutContents(), which sizes the badge from it. An empty string
    // still counts as a hint and shows the badge; only an absent value hides it.
    m_hintBadge->setText(text.value_or(QString()));
    m_hintBadge->setVisible(text.has_value());
    layoutContents();
}

void ScrollingCaptureControlPanelView::setBadgePosition(std::optional<QPoint> topLeft)
{
    if (topLeft == m_badgePosition)
        return;
    // The position is kept while the badge is hidden and applies again with the next hint, until
    // it is replaced or reset.
    m_badgePosition = topLeft;
    layoutContents();
}

void ScrollingCaptureControlPanelView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bar and the default badge place are centred on the view's width, so a new size moves
    // both.
    layoutContents();
}

void ScrollingCaptureControlPanelView::layoutContents()
{
    OverlayToolbarLayout::layout(toolbarItems(), {m_toolbarGroup}, barFrame());
    // Skipped without a hint, as badgeFrame() is then a null rectangle.
    if (m_hintText)
        m_hintBadge->setGeometry(badgeFrame());
}
