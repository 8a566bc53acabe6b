#include "OCR/TesseractTextLineRecognizer.h"

#include "OCR/TextRecognitionManager.h"
#include "Utilities/PoolThreadName.h"

#include <QException>
#include <QThread>
#include <QtConcurrent>

namespace {

// Exceptions cross a QFuture only as QExceptions.
class LineRecognitionFailed final : public QException
{
public:
    void raise() const override { throw *this; }
    LineRecognitionFailed* clone() const override { return new LineRecognitionFailed(*this); }
};

}  // namespace

QFuture<QList<QRectF>> TesseractTextLineRecognizer::recognizeLineRects(const QImage& image)
{
    const TextRecognitionManager* recognition = &m_recognition;
    return QtConcurrent::run(&recognition->userInitiatedPool(), namedAfter(recognition->userInitiatedPool(), [image, recognition] {
        QThread* thread = QThread::currentThread();
        // A pool thread that was never given a priority of its own reports InheritPriority, which cannot be set
        // back: it runs at the normal priority it inherited, and goes back to that.
        const QThread::Priority priority =
            thread->priority() == QThread::InheritPriority ? QThread::NormalPriority : thread->priority();
        thread->setPriority(QThread::LowPriority);
        QList<QRectF> rects;
        bool failed = false;
        try {
            const auto blocks = recognition->recognizeBlocking(
                image, {QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"), QStringLiteral("en-US")},
                TextRecognitionManager::RecognitionLevel::fast);
            for (const auto& block : blocks)
                rects.append(block.boundingBox);
        } catch (const std::exception&) {
            failed = true;
        }
        thread->setPriority(priority);
        if (failed)
            throw LineRecognitionFailed();
        return rects;
    }));
}
