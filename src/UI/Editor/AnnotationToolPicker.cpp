/*
 * Keeps a row of tool buttons in step with the model. A click goes to toolClicked(), which changes
 * the model, and refresh() then sets icons, check marks and the enabled state from the model
 * alone. The model's signals lead to the same refresh(), so changes made elsewhere show up too.
 */
#include "UI/Editor/AnnotationToolPicker.h"

#include "App/Editor/AnnotationEditorModel.h"
#include "UI/Editor/AnnotationEditorSymbols.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

AnnotationToolPicker::AnnotationToolPicker(AnnotationEditorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("toolPicker"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_group->setExclusive(true);
    for (const AnnotationToolType tool : AnnotationToolType::allCases()) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("tool.") + tool.rawValue());
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolTip(tool.tooltip());
        button->setAccessibleName(tool.tooltip());
        button->setIconSize(QSize(20, 20));
        button->setFixedSize(32, 30);
        // The id must equal the tool's position in allCases(), because toolClicked() uses it as an
        // index into that list.
        m_group->addButton(button, int(tool));
        layout->addWidget(button);
    }
    // Sent for clicks only, not for setChecked(), so refresh() cannot set off another selection.
    connect(m_group, &QButtonGroup::idClicked, this, &AnnotationToolPicker::toolClicked);
    connect(&m_model, &AnnotationEditorModel::selectedToolChanged, this, &AnnotationToolPicker::refresh);
    connect(&m_model, &AnnotationEditorModel::styleChanged, this, &AnnotationToolPicker::refresh);
    connect(&m_model, &AnnotationEditorModel::nextNumberMarkerValueChanged, this, &AnnotationToolPicker::refresh);
    connect(&m_model, &AnnotationEditorModel::cropSessionChanged, this, &AnnotationToolPicker::refresh);
    refresh();
}

QAbstractButton* AnnotationToolPicker::button(AnnotationToolType tool) const
{
    return m_group->button(int(tool));
}

void AnnotationToolPicker::toolClicked(int id)
{
    const AnnotationToolType tool = AnnotationToolType::allCases().at(id);
    const bool fillable = tool == AnnotationToolType::number || tool == AnnotationToolType::rectangle
        || tool == AnnotationToolType::circle;
    if (fillable && tool == m_model.selectedTool())
        m_model.toggleFill(tool);
    else
        m_model.setSelectedTool(tool);
    // The group has already checked the clicked button; this puts the mark back on whichever tool
    // the model really holds.
    refresh();
}

void AnnotationToolPicker::refresh()
{
    for (const AnnotationToolType tool : AnnotationToolType::allCases()) {
        QAbstractButton* toolButton = button(tool);
        const bool filled = m_model.filledShapeTools().contains(tool);
        // The number tool's icon shows the next marker: for 3 it is "3.circle", or "3.circle.fill"
        // when filled.
        const QString symbol = tool == AnnotationToolType::number
            ? QString::number(m_model.nextNumberMarkerValue()) + QStringLiteral(".circle")
                + (filled ? QStringLiteral(".fill") : QString())
            : tool.icon(filled);
        // The last symbol is kept on the button, so an icon is made again only when it changes.
        if (toolButton->property("symbol").toString() != symbol) {
            toolButton->setProperty("symbol", symbol);
            toolButton->setIcon(AnnotationEditorSymbols::icon(symbol, 20));
        }
        toolButton->setChecked(tool == m_model.selectedTool());
    }
    setEnabled(!m_model.cropSession());
}
