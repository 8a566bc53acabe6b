#include "UI/OCRResultPresenter.h"

#include "UI/OCRResultView.h"
#include "Utilities/L10n.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace OCRResultPresenter {
namespace {

QPointer<QWidget> resultWindow;

QWidget* makeWindow()
{
    auto* window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                            | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    window->setObjectName(QStringLiteral("ocrResultWindow"));
    window->setWindowTitle(L10n::tr("OCR Result"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setAttribute(Qt::WA_QuitOnClose, false);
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

void show(const QString& text)
{
    if (!resultWindow)
        resultWindow = makeWindow();
    auto* layout = static_cast<QHBoxLayout*>(resultWindow->layout());
    // A fresh view for every result: the earlier text, selection and scroll position go with the old one.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    layout->addWidget(new OCRResultView(text, resultWindow), 0, Qt::AlignCenter);
    resultWindow->show();
    resultWindow->raise();
    resultWindow->activateWindow();
}

QWidget* window()
{
    return resultWindow;
}

}  // namespace OCRResultPresenter
