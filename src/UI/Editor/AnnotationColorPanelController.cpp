/*
 * Creates the colour dialog on first use and keeps it for later calls, each of which replaces the
 * callback and the colour shown. The dialog's change signal is connected once and looks up the
 * callback when it fires, so an earlier caller stops receiving changes as soon as another one
 * shows the panel.
 */
#include "UI/Editor/AnnotationColorPanelController.h"

#include "Utilities/L10n.h"

#include <QColorDialog>

AnnotationColorPanelController::AnnotationColorPanelController(QObject* parent) : QObject(parent) {}

AnnotationColorPanelController::~AnnotationColorPanelController()
{
    // The dialog has no parent to delete it; the guarded pointer is null if it was never made.
    delete m_dialog;
}

void AnnotationColorPanelController::show(const AnnotationColor& color,
                                          std::function<void(const AnnotationColor&)> onColorChanged)
{
    if (!m_dialog) {
        m_dialog = new QColorDialog;
        m_dialog->setObjectName(QStringLiteral("colorPanel"));
        m_dialog->setWindowTitle(L10n::tr("Colors"));
        m_dialog->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        connect(m_dialog, &QColorDialog::currentColorChanged, this, [this](const QColor& chosen) {
            if (!m_isSettingColor && m_onColorChanged)
                m_onColorChanged(AnnotationColor::fromQColor(chosen).withAlpha(1));
        });
    }
    m_onColorChanged = std::move(onColorChanged);
    // Setting the colour makes the dialog emit its change signal at once. The flag keeps that from
    // reaching the new callback as if the user had picked it.
    m_isSettingColor = true;
    m_dialog->setCurrentColor(color.toQColor());
    m_isSettingColor = false;
    m_dialog->show();
    m_dialog->raise();
}
