#include "UI/OCRResultPresenter.h"

#include "UI/FrontOfOverlays.h"
#include "UI/OCRResultView.h"
#include "Utilities/L10n.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QWidget>

namespace {

QWidget* makeWindow()
{
    auto* window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                            | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    window->setObjectName(QStringLiteral("ocrResultWindow"));
    window->setWindowTitle(L10n::tr("OCR Result"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setAttribute(Qt::WA_QuitOnClose, false);
    FrontOfOverlays::keep(window);
    auto* layout = new QHBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    window->resize(500, 400);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    return window;
}

}  // namespace

OCRResultPresenter::OCRResultPresenter(QObject* parent)
    : QObject(parent)
{
}

OCRResultPresenter::~OCRResultPresenter()
{
    delete m_window;
}

void OCRResultPresenter::show(const QString& text)
{
    if (!m_window)
        m_window = makeWindow();
    auto* layout = static_cast<QHBoxLayout*>(m_window->layout());
    // A fresh view for every result: the earlier text, selection and scroll position go with the old one.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    layout->addWidget(new OCRResultView(text, m_window), 0, Qt::AlignCenter);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
