/*
 * Shows text recognition in one reusable window whose single content slot holds either a progress
 * view or a result. Starting work increases a counter and normally puts up the progress view;
 * showing text replaces it. Ending work lowers the counter and hides the window if the last
 * recognition ended with the progress view still in place. Which content is showing is found by
 * searching the window's children, not kept in a field.
 */
#include "UI/OCRResultPresenter.h"

#include "UI/FrontOfOverlays.h"
#include "UI/OCRResultView.h"
#include "Utilities/L10n.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

QWidget* makeWindow()
{
    auto* window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                            | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    window->setObjectName(QStringLiteral("ocrResultWindow"));
    window->setWindowTitle(L10n::tr("OCR Result"));
    // Closing just hides the window, so the same one can be shown again; the presenter deletes it
    // in its destructor.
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

QWidget* makeWorkingView(QWidget* parent)
{
    auto* view = new QWidget(parent);
    // This name is how progress updates and the end of work find the view, so it must match the
    // lookups there.
    view->setObjectName(QStringLiteral("ocrWorkingView"));
    view->setFixedSize(500, 400);
    view->setCursor(Qt::BusyCursor);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(48, 16, 48, 16);
    layout->addStretch(1);
    auto* label = new QLabel(L10n::tr("Recognizing Text…"), view);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    auto* progress = new QProgressBar(view);
    progress->setRange(0, 0);  // no end known: the bar moves to and fro
    progress->setTextVisible(false);
    layout->addWidget(progress);
    layout->addStretch(1);
    return view;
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
    // A fresh view for every result: the earlier text, selection and scroll position go with the old one.
    showView(new OCRResultView(text, m_window));
}

void OCRResultPresenter::showWorking()
{
    // Counted even when the view stays as it is, because each start is meant to be paired with one
    // endWorking().
    ++m_working;
    if (!m_window)
        m_window = makeWindow();
    // A result of an earlier recognition stays readable until this one's text replaces it.
    if (m_window->isVisible() && m_window->findChild<OCRResultView*>())
        return;
    showView(makeWorkingView(m_window));
}

void OCRResultPresenter::showWorkingShare(double share)
{
    // Finds nothing when there is no window or a result is showing, and the update is then
    // dropped.
    QWidget* working = m_window ? m_window->findChild<QWidget*>(QStringLiteral("ocrWorkingView")) : nullptr;
    auto* bar = working ? working->findChild<QProgressBar*>() : nullptr;
    if (!bar)
        return;
    // The fraction is cut off and the range limited: 0.426 gives 42, and 1.2 gives 100.
    const int percent = std::clamp(int(share * 100.0), 0, 100);
    // A maximum of 0 marks the busy bar; the first known share turns it into a percentage bar.
    if (bar->maximum() == 0)
        bar->setRange(0, 100);
    // The bar never moves backwards: with 60 shown, a report of 40 leaves it at 60.
    bar->setValue(std::max(bar->value(), percent));
}

void OCRResultPresenter::endWorking()
{
    // An extra call cannot push the count below zero, which would throw off the next start.
    m_working = std::max(0, m_working - 1);
    // If a result has replaced the progress view, the window stays open for reading.
    if (m_working == 0 && m_window && m_window->findChild<QWidget*>(QStringLiteral("ocrWorkingView")))
        m_window->hide();
}

void OCRResultPresenter::showView(QWidget* view)
{
    auto* layout = static_cast<QHBoxLayout*>(m_window->layout());
    // takeAt() only detaches an item from the layout, so the old widget and its layout item are
    // both deleted here, leaving the slot empty for the new view.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    layout->addWidget(view, 0, Qt::AlignCenter);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
