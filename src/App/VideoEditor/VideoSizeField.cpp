/*
 * Keeps typed text as a draft that hides the model's size until commit hands it to the controller.
 */
#include "App/VideoEditor/VideoSizeField.h"

#include "App/VideoEditor/VideoEditorModel.h"
#include "App/VideoEditor/VideoEditorSceneController.h"

VideoSizeField::VideoSizeField(VideoEditorSceneController& controller, Side side)
    : m_controller(controller)
    , m_side(side)
{
}

QString VideoSizeField::text() const
{
    if (m_draft)
        return *m_draft;
    const VideoEditorModel* model = m_controller.model();
    if (!model)
        return {};
    return m_side == Side::width ? model->widthText() : model->heightText();
}

void VideoSizeField::edit(const QString& text)
{
    m_draft = text;
}

bool VideoSizeField::commit()
{
    if (!m_draft)
        return false;
    const QString typed = *m_draft;
    // Cleared before the controller runs, so a listener that reads text() during the update gets
    // the model's size and not the old draft.
    m_draft.reset();
    if (m_side == Side::width)
        m_controller.updateWidth(typed);
    else
        m_controller.updateHeight(typed);
    return true;
}
