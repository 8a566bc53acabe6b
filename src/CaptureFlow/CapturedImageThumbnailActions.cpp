/*
 * Turns a press on a screenshot thumbnail's button into a call on the shared image outputs, the
 * save helper or the annotation route. Each press is handed on and left to run, so no result comes
 * back to the button. Only saving has a decision of its own, the file format.
 */
#include "CaptureFlow/CapturedImageThumbnailActions.h"

#include "App/AppPreferences.h"
#include "CaptureFlow/CaptureFlowController.h"
#include "CaptureFlow/CapturedImageActions.h"

CapturedImageThumbnailActions::CapturedImageThumbnailActions(std::shared_ptr<CapturedImageOutputs> outputs,
                                                             AlertPresenting* alerts, SaveFormat saveFormat,
                                                             std::shared_ptr<AnnotationRoute> annotation)
    : m_outputs(std::move(outputs))
    , m_alerts(alerts)
    , m_saveFormat(std::move(saveFormat))
    , m_annotation(std::move(annotation))
{
}

void CapturedImageThumbnailActions::copy(const QImage& image)
{
    if (m_outputs)
        m_outputs->copyToClipboard(image);  // runs on by itself
}

void CapturedImageThumbnailActions::save(const QImage& image)
{
    // PNG stands unless one of the two branches replaces it. A fixed format wins outright.
    // Otherwise the variant holds the QPointer, which reads as null once the preferences are
    // destroyed, and PNG remains.
    ImageFormat format = ImageFormat::png();
    if (const auto* fixed = std::get_if<ImageFormat>(&m_saveFormat))
        format = *fixed;
    else if (const AppPreferences* preferences = std::get<QPointer<const AppPreferences>>(m_saveFormat))
        format = CaptureFlowController::imageFormat(preferences->defaultImageFormat());
    CapturedImageActions::save(image, format, m_outputs, m_alerts);
}

void CapturedImageThumbnailActions::annotate(const QImage& image)
{
    if (m_annotation)
        m_annotation->annotate(image);
}

void CapturedImageThumbnailActions::recognizeText(const QImage& image)
{
    if (m_outputs)
        m_outputs->extractText(image, false);
}
