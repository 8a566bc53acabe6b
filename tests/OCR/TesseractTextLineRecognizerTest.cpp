#include "OCR/TesseractTextLineRecognizer.h"
#include "OCR/TextRecognitionManager.h"

#include "support/TestPlatform.h"
#include "support/TextImages.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <gtest/gtest.h>

namespace {

QStringList warnings;

void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        warnings << message;
}

// The highlighter's recognition lowers the pool thread it runs on for its time, and gives the thread back as it
// found it: the user's next text recognition on that thread runs at the usual priority, and nothing complains.
TEST(TesseractTextLineRecognizerTest, ThePoolThreadGoesBackToItsPriorityAfterwards)
{
    const TextRecognitionManager manager(testPlatform().textRecognition(), testPools());
    QThreadPool& pool = manager.userInitiatedPool();
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(1);  // so that the next task runs on the thread the recognition used
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);

    TesseractTextLineRecognizer recognizer(manager);
    QFuture<QList<QRectF>> lines = recognizer.recognizeLineRects(TextImages::render({QStringLiteral("Highlight this line")}));
    lines.waitForFinished();
    const QThread::Priority after = QtConcurrent::run(&pool, [] { return QThread::currentThread()->priority(); }).result();

    qInstallMessageHandler(previous);
    pool.setMaxThreadCount(threads);
    EXPECT_FALSE(lines.result().isEmpty());
    EXPECT_NE(after, QThread::LowPriority);
    EXPECT_TRUE(warnings.filter(QStringLiteral("setPriority")).isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
