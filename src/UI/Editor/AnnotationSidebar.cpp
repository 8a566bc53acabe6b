/*
 * Joins a rail of buttons to a stack of panels and keeps both in step with the model. A rail click
 * asks the model to toggle its panel; refresh then reads the open panel and the exporting state
 * back and sets checks, visibility and enabling from them. One number, int(panel), serves as enum
 * value, rail position and stack page, so table, buttons and pages must share one order.
 */
#include "UI/Editor/AnnotationSidebar.h"

#include "App/Editor/AnnotationEditorModel.h"
#include "UI/Editor/AnnotationEditorSymbols.h"
#include "UI/Editor/AnnotationBackgroundPanel.h"
#include "UI/Editor/AnnotationCropPanel.h"
#include "UI/Editor/AnnotationLayersPanel.h"
#include "Utilities/L10n.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct RailEntry
{
    AnnotationSidebarPanel panel;
    const char* symbol;
    // Kept untranslated, as QT_TRANSLATE_NOOP only marks the text for translation; the lookup
    // happens when the button is built.
    const char* title;
};

const RailEntry railEntries[] = {
    {AnnotationSidebarPanel::layers, "square.3.layers.3d", QT_TRANSLATE_NOOP("L10n", "Layers")},
    {AnnotationSidebarPanel::background, "photo.artframe", QT_TRANSLATE_NOOP("L10n", "Background")},
    {AnnotationSidebarPanel::crop, "crop", QT_TRANSLATE_NOOP("L10n", "Crop")},
};

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: palette(mid);"));
    return line;
}

}  // namespace

AnnotationSidebar::AnnotationSidebar(AnnotationEditorModel& model, const QImage& sourceImage,
                                     AnnotationColorPanelController& colorPanel, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_rail(new QWidget(this))
    , m_panels(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("sidebar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_rail->setAccessibleName(L10n::tr("Sidebar"));
    m_rail->setFixedWidth(44);
    auto* railLayout = new QVBoxLayout(m_rail);
    railLayout->setContentsMargins(6, 8, 6, 8);
    railLayout->setSpacing(4);
    for (const RailEntry& entry : railEntries) {
        auto* button = new QToolButton(m_rail);
        button->setObjectName(QStringLiteral("rail.") + QString::number(int(entry.panel)));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFixedSize(32, 32);
        button->setIconSize(QSize(18, 18));
        button->setIcon(AnnotationEditorSymbols::icon(QString::fromLatin1(entry.symbol), 18));
        button->setToolTip(L10n::translated(QString::fromLatin1(entry.title)));
        button->setAccessibleName(button->toolTip());
        const AnnotationSidebarPanel panel = entry.panel;
        // A checkable button flips its own check on a click, so refresh runs here directly to
        // restore the model's answer even if the model sends no signal.
        connect(button, &QToolButton::clicked, this, [this, panel] {
            m_model.toggleSidebarPanel(panel);
            refresh();
        });
        railLayout->addWidget(button);
        m_railButtons.append(button);
    }
    railLayout->addStretch();
    layout->addWidget(m_rail);
    layout->addWidget(divider(this));

    m_panels->setFixedWidth(240);
    // Pages go in the order of railEntries: Layers at 0, Background at 1, Crop at 2.
    m_panels->addWidget(new AnnotationLayersPanel(model, m_panels));
    m_panels->addWidget(new AnnotationBackgroundPanel(model, sourceImage, colorPanel, m_panels));
    m_panels->addWidget(new AnnotationCropPanel(model, m_panels));
    layout->addWidget(m_panels);
    // This is layout item 3, after the rail, the first divider and the panels; refresh finds it by
    // that index, so anything inserted earlier would shift it.
    layout->addWidget(divider(this));

    connect(&m_model, &AnnotationEditorModel::sidebarPanelChanged, this, &AnnotationSidebar::refresh);
    connect(&m_model, &AnnotationEditorModel::exportingChanged, this, &AnnotationSidebar::refresh);
    refresh();
}

QAbstractButton* AnnotationSidebar::railButton(AnnotationSidebarPanel panel) const
{
    // value gives null for an index outside the list instead of asserting.
    return m_railButtons.value(int(panel));
}

void AnnotationSidebar::refresh()
{
    const auto open = m_model.sidebarPanel();
    for (int index = 0; index < m_railButtons.size(); ++index)
        m_railButtons.at(index)->setChecked(open && int(*open) == index);
    m_panels->setVisible(open.has_value());
    // The divider after the panel goes with it.
    if (auto* item = layout()->itemAt(3); item && item->widget())
        item->widget()->setVisible(open.has_value());
    // With nothing open the stack is merely hidden and keeps its last page.
    if (open)
        m_panels->setCurrentIndex(int(*open));
    // During an export neither the rail nor the panels take input, so the model cannot be edited
    // from here.
    m_rail->setEnabled(!m_model.isExporting());
    m_panels->setEnabled(!m_model.isExporting());
}
