#pragma once

#include "CaptureFlow/CapturedImageOutputs.h"
#include "History/AnnotationRoute.h"
#include "History/ThumbnailActions.h"
#include "Storage/ImageFormat.h"

#include <QPointer>

#include <memory>
#include <variant>

class AlertPresenting;
class AppPreferences;

// The thumbnail buttons of a screenshot: copy and recognise through the image outputs, save to the Desktop (a
// failure shown as "Save failed"), annotate along the capture's route. Without outputs, copy, save and
// recognition do nothing; without a route, neither does annotate.
class CapturedImageThumbnailActions : public ThumbnailActions
{
public:
    // What Save writes: always this format, or the preferred one at the moment Save is pressed (PNG once the
    // preferences are gone).
    using SaveFormat = std::variant<ImageFormat, QPointer<const AppPreferences>>;

    // `alerts` (may be null) outlives the thumbnail.
    CapturedImageThumbnailActions(std::shared_ptr<CapturedImageOutputs> outputs, AlertPresenting* alerts,
                                  SaveFormat saveFormat, std::shared_ptr<AnnotationRoute> annotation);

    void copy(const QImage& image) override;
    void save(const QImage& image) override;
    void annotate(const QImage& image) override;
    void recognizeText(const QImage& image) override;

private:
    std::shared_ptr<CapturedImageOutputs> m_outputs;
    AlertPresenting* m_alerts;
    SaveFormat m_saveFormat;
    std::shared_ptr<AnnotationRoute> m_annotation;
};
