/*
 * Builds one card from widgets that are made once and then kept in step with the model. The
 * constructor lays out preview, labels and buttons, connects the model's signals to the refresh
 * functions and runs these once by hand, so the card is right before any signal arrives. Clicks
 * and menu entries go straight to the model, and the card changes its look when the model reports
 * back. One fill routine serves both the More Actions menu and the context menu. The background is
 * painted from a pixmap shared between cards of equal look.
 */
#include "UI/History/CaptureHistoryCell.h"

#include "History/CaptureHistoryCellModel.h"
#include "UI/History/HistoryPreviewView.h"
#include "UI/History/HistorySymbols.h"
#include "Utilities/L10n.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QColor iconColor(const QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

QColor secondaryColor(const QWidget* widget)
{
    return widget->palette().color(QPalette::PlaceholderText);
}

// The pixmap is rendered once, at the pixel ratio the parent has now, so `parent` must not be
// null. A pixmap does not know its symbol, hence the name is kept as a property beside it.
QLabel* symbolLabel(const QString& symbol, const QColor& color, const QString& tooltip, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(HistorySymbols::icon(symbol, color).pixmap(QSize(14, 14), parent->devicePixelRatioF()));
    label->setToolTip(tooltip);
    label->setProperty("symbolName", symbol);
    return label;
}

}  // namespace

CaptureHistoryCell::CaptureHistoryCell(CaptureHistoryCellModel* model, QWidget* parent)
    : QFrame(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("historyCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(10);

    m_preview = new HistoryPreviewView(this);
    // A double click on the preview runs the same slot as the Open button.
    connect(m_preview, &HistoryPreviewView::doubleClicked, model, &CaptureHistoryCellModel::open);
    column->addWidget(m_preview);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    m_title = new QLabel(this);
    QFont headline = m_title->font();
    headline.setBold(true);
    m_title->setFont(headline);
    titleRow->addWidget(m_title);
    titleRow->addStretch(1);
    // Both marks are made once and stay in the row; refreshFromItem shows or hides them.
    m_annotatedMark = symbolLabel(QStringLiteral("pencil.tip"), secondaryColor(this), L10n::tr("Annotated"), this);
    m_pinnedMark = symbolLabel(QStringLiteral("pin.fill"), palette().color(QPalette::Highlight), L10n::tr("Pinned"), this);
    titleRow->addWidget(m_annotatedMark);
    titleRow->addWidget(m_pinnedMark);
    column->addLayout(titleRow);

    auto* captionRow = new QHBoxLayout;
    captionRow->setSpacing(8);
    QFont caption = font();
    // Relative to the card's own font: 10 points become 8.5.
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    m_date = new QLabel(this);
    m_date->setFont(caption);
    m_size = new QLabel(this);
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Takes the caption's size, already reduced above, so that date and pixel size match although
    // their fonts differ.
    digits.setPointSizeF(caption.pointSizeF());
    m_size->setFont(digits);
    for (QLabel* label : {m_date, m_size}) {
        // A label draws its text in the WindowText role, so that role alone is replaced in a copy
        // of its palette.
        QPalette secondary = label->palette();
        secondary.setColor(QPalette::WindowText, secondaryColor(this));
        label->setPalette(secondary);
    }
    captionRow->addWidget(m_date);
    captionRow->addStretch(1);
    captionRow->addWidget(m_size);
    column->addLayout(captionRow);

    auto* actionRow = new QHBoxLayout;
    actionRow->setSpacing(4);
    actionRow->addWidget(makeActionButton(QStringLiteral("rectangle.and.pencil.and.ellipsis"), L10n::tr("Open"),
                                          &CaptureHistoryCellModel::open));
    actionRow->addWidget(makeActionButton(QStringLiteral("doc.on.doc"), L10n::tr("Copy"), &CaptureHistoryCellModel::copy));
    actionRow->addWidget(makeActionButton(QStringLiteral("square.and.arrow.down"), L10n::tr("Save"),
                                          &CaptureHistoryCellModel::save));
    m_pinButton = makeActionButton(QStringLiteral("pin"), L10n::tr("Pin"), &CaptureHistoryCellModel::togglePin);
    actionRow->addWidget(m_pinButton);
    actionRow->addStretch(1);
    // Not made by makeActionButton, so it is not in m_imageButtons: it stays enabled while an
    // image loads, and the menu can still be opened.
    auto* more = m_moreButton = new QToolButton(this);
    more->setObjectName(QStringLiteral("moreActions"));
    more->setAutoRaise(true);
    more->setIcon(HistorySymbols::icon(QStringLiteral("ellipsis.circle"), iconColor(this)));
    more->setIconSize(QSize(16, 16));
    more->setToolTip(L10n::tr("More Actions"));
    more->setProperty("symbolName", QStringLiteral("ellipsis.circle"));
    more->setPopupMode(QToolButton::InstantPopup);
    // Hides the small arrow that a tool button with a menu draws over its icon.
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    // The menu is built when it opens, so that Pin and Unpin follow the item.
    auto* moreMenu = new QMenu(more);
    connect(moreMenu, &QMenu::aboutToShow, this, [this, moreMenu] {
        // Without clearing first, each opening would append another full set of entries to those
        // of the last one.
        moreMenu->clear();
        fillActionMenu(moreMenu);
    });
    more->setMenu(moreMenu);
    actionRow->addWidget(more);
    column->addLayout(actionRow);

    connect(model, &CaptureHistoryCellModel::itemChanged, this, &CaptureHistoryCell::refreshFromItem);
    connect(model, &CaptureHistoryCellModel::loadingImageChanged, this, &CaptureHistoryCell::refreshLoading);
    connect(model, &CaptureHistoryCellModel::thumbnailChanged, this, [this] { m_preview->setImage(m_model->thumbnail()); });
    // The signals above tell of later changes; the present state has to be fetched here. This
    // comes last because the refresh functions use the labels and buttons made above.
    m_preview->setImage(model->thumbnail());
    refreshFromItem();
    refreshLoading(model->isLoadingImage());
}

// `action` is the slot of the model that a click calls. The button also joins m_imageButtons, so
// whatever is made here, Pin included, is disabled by refreshLoading while an image loads.
QToolButton* CaptureHistoryCell::makeActionButton(const QString& symbol, const QString& tooltip,
                                                  void (CaptureHistoryCellModel::*action)())
{
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setFixedSize(24, 22);
    button->setIconSize(QSize(16, 16));
    button->setIcon(HistorySymbols::icon(symbol, iconColor(this)));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setProperty("symbolName", symbol);
    connect(button, &QToolButton::clicked, m_model, action);
    m_imageButtons.append(button);
    return button;
}

// The Pin or Unpin entry is settled when the menu is built and does not follow later changes, so
// build it just before showing it. `parent` owns the menu.
QMenu* CaptureHistoryCell::makeActionMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    fillActionMenu(menu);
    return menu;
}

// Appends to what `menu` already holds; a caller that reuses a menu clears it first.
void CaptureHistoryCell::fillActionMenu(QMenu* menu)
{
    const QColor color = iconColor(this);
    // `text` is the English source: QT_TRANSLATE_NOOP at the calls below merely marks the literal
    // for the translation tools, and L10n::translated looks it up here, when the menu is filled.
    const auto add = [&](const QString& symbol, const QString& text, void (CaptureHistoryCellModel::*action)()) {
        QAction* entry = menu->addAction(HistorySymbols::icon(symbol, color), L10n::translated(text));
        entry->setProperty("symbolName", symbol);
        connect(entry, &QAction::triggered, m_model, action);
        return entry;
    };
    const bool pinned = m_model->item().isPinned;
    add(QStringLiteral("rectangle.and.pencil.and.ellipsis"), QStringLiteral(QT_TRANSLATE_NOOP("L10n", "Open")), &CaptureHistoryCellModel::open);
    add(QStringLiteral("pencil.tip.crop.circle"), QStringLiteral(QT_TRANSLATE_NOOP("L10n", "Annotate")), &CaptureHistoryCellModel::annotate);
    add(QStringLiteral("doc.on.doc"), QStringLiteral(QT_TRANSLATE_NOOP("L10n", "Copy")), &CaptureHistoryCellModel::copy);
    add(QStringLiteral("square.and.arrow.down"), QStringLiteral(QT_TRANSLATE_NOOP("L10n", "Save")), &CaptureHistoryCellModel::save);
    // Symbol and text name what the click will do, not the present state: a pinned item shows the
    // struck-out pin and Unpin.
    add(pinned ? QStringLiteral("pin.slash") : QStringLiteral("pin"), pinned ? QStringLiteral(QT_TRANSLATE_NOOP("L10n", "Unpin")) : QStringLiteral(QT_TRANSLATE_NOOP("L10n", "Pin")),
        &CaptureHistoryCellModel::togglePin);
    add(QStringLiteral("folder"), QStringLiteral(QT_TRANSLATE_NOOP("L10n", "Reveal in File Manager")), &CaptureHistoryCellModel::revealInFileManager);
    menu->addSeparator();
    QAction* remove = add(QStringLiteral("trash"), QStringLiteral(QT_TRANSLATE_NOOP("L10n", "Delete")), &CaptureHistoryCellModel::deleteItem);
    remove->setObjectName(QStringLiteral("destructive"));
}

// Rewrites everything that depends on the item, whatever changed in it. The Pin button needs a new
// icon, tooltip, accessible name and symbol property together, or they would contradict each
// other.
void CaptureHistoryCell::refreshFromItem()
{
    const CaptureHistoryItem& item = m_model->item();
    m_title->setText(CaptureHistoryCellModel::sourceTitle(item.sourceMode));
    m_annotatedMark->setVisible(item.isAnnotated);
    m_pinnedMark->setVisible(item.isPinned);
    m_date->setText(CaptureHistoryCellModel::dateText(item, locale()));
    m_size->setText(CaptureHistoryCellModel::pixelSizeText(item));
    const QString symbol = item.isPinned ? QStringLiteral("pin.slash") : QStringLiteral("pin");
    // These literals carry no translation mark of their own; the same words are marked in
    // fillActionMenu, so the spelling must stay equal in both places.
    const QString tooltip = L10n::translated(item.isPinned ? QStringLiteral("Unpin") : QStringLiteral("Pin"));
    m_pinButton->setIcon(HistorySymbols::icon(symbol, iconColor(this)));
    m_pinButton->setProperty("symbolName", symbol);
    m_pinButton->setToolTip(tooltip);
    m_pinButton->setAccessibleName(tooltip);
}

// Reaches the buttons in the row but not the menu entries, which stay as they are.
void CaptureHistoryCell::refreshLoading(bool loading)
{
    for (QToolButton* button : m_imageButtons)
        button->setEnabled(!loading);
}

void CaptureHistoryCell::paintEvent(QPaintEvent*)
{
    // Every card of a size looks the same: the antialiased outline is drawn once and then copied, since a
    // scroll step repaints every visible card.
    const qreal ratio = devicePixelRatioF();
    const QColor fill = palette().color(QPalette::Base);
    QColor separator = palette().color(QPalette::Mid);
    separator.setAlphaF(0.65);
    // The key must hold everything the picture depends on, or a card would be given a background
    // of the wrong size or colour. After a change of theme the colours differ, so new keys arise
    // and the old pictures are no longer found. rgba() includes the alpha of the outline.
    const QString key = QStringLiteral("vx-history-card-%1x%2@%3-%4-%5")
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(fill.rgba(), 0, 16)
                            .arg(separator.rgba(), 0, 16);
    QPixmap background;
    // The cache may drop a picture at any time, so a miss is normal and the picture is drawn
    // again. The local copy stays valid either way.
    if (!QPixmapCache::find(key, &background)) {
        // Sized in device pixels: a card of 300 by 250 at a ratio of 1.5 gets 450 by 375. Setting
        // the ratio lets the code below go on drawing in the card's own coordinates.
        background = QPixmap((QSizeF(size()) * ratio).toSize());
        background.setDevicePixelRatio(ratio);
        // A new pixmap has undefined content, and the corners outside the rounded outline must let
        // the viewport show through.
        background.fill(Qt::transparent);
        QPainter painter(&background);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        // A pen one unit wide lies half on each side of its path. Moved in by 0.5, the outline
        // covers 0 to 1 at the edge instead of losing its outer half.
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter.fillPath(card, fill);
        painter.setPen(QPen(separator, 1));
        painter.drawPath(card);
        // Painting has to end before the pixmap is shared with the cache.
        painter.end();
        QPixmapCache::insert(key, background);
    }
    QPainter(this).drawPixmap(0, 0, background);
}

void CaptureHistoryCell::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeActionMenu(this);
    // popup() returns at once, so the menu must outlive this function. It deletes itself on
    // closing; otherwise each right click would leave one more menu with the card.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
