/*
 * Runs a Python script as a child process that shows a text file, and talks to it in lines over
 * its standard input and output. The constructor only starts the script; waitUntilShown() reads
 * the line that reports the geometry and fills the members the getters return. load() takes the
 * next such line as its answer, so waitUntilShown() must have consumed the first one before load()
 * is called.
 */
#include "support/TextViewWindow.h"

#include "support/AppProcess.h"

#include <QProcessEnvironment>

TextViewWindow::TextViewWindow(Toolkit toolkit, const QString& textFile, int columns, int rows, QPoint at)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A scrollbar beside the text, as GTK draws it with a mouse plugged in, rather than over the text's edge.
    environment.insert(QStringLiteral("GTK_OVERLAY_SCROLLING"), QStringLiteral("0"));
    m_process.setProcessEnvironment(environment);
    m_process.setReadChannel(QProcess::StandardOutput);
    // Errors of the script go to the test's own error output, which leaves standard output to the
    // replies.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The system's own Python, which has the toolkits' bindings.
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(VX_TEST_SOURCE_DIR "/support/text-view.py"),
                     toolkit == Toolkit::tk ? QStringLiteral("tk") : QStringLiteral("gtk"), textFile,
                     QString::number(columns), QString::number(rows), QString::number(at.x()), QString::number(at.y())});
}

TextViewWindow::~TextViewWindow()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool TextViewWindow::waitUntilShown(int timeoutMs)
{
    QByteArray line;
    // Each round waits at most 50 ms and takes one line; lines that do not start with "shown " are
    // dropped.
    const bool shown = Desktop::waitUntil([&] {
        m_process.waitForReadyRead(50);
        if (!m_process.canReadLine())
            return false;
        line = m_process.readLine().trimmed();
        return line.startsWith("shown ");
    }, timeoutMs);
    const QList<QByteArray> numbers = line.split(' ');
    // The word and six numbers make seven parts: "shown 10 20 640 480 16 665" gives an area whose
    // right() is 649, left of the scrollbar edge at 665.
    if (!shown || numbers.size() != 7)
        return false;
    m_textArea = QRect(numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt(), numbers[4].toInt());
    m_lineHeight = numbers[5].toInt();
    m_scrollbarRight = numbers[6].toInt();
    return m_lineHeight > 0 && !m_textArea.isEmpty() && m_scrollbarRight > m_textArea.right();
}

bool TextViewWindow::load(const QString& textFile, int timeoutMs)
{
    m_process.write("load " + textFile.toUtf8() + "\n");
    return waitUntilShown(timeoutMs);
}
