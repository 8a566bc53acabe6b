#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// Owns the one text recognition result window of the application: made on first use, centred once, hidden
// (never destroyed) when closed, and reused with the new text for every later result. While a recognition runs
// (seconds on a large screenshot) the window shows that it is working, so the person is not left without a sign.
// The window goes with the presenter.
class OCRResultPresenter : public QObject
{
    Q_OBJECT

public:
    explicit OCRResultPresenter(QObject* parent = nullptr);
    ~OCRResultPresenter() override;

    void show(const QString& text);
    // A recognition has started: until its text shows, the window says that it is working, under a busy pointer.
    void showWorking();
    // How far the recognition got (0...1): the window's bar shows the largest share told while it says it is working.
    void showWorkingShare(double share);
    // A recognition has ended (before its text or failure is shown). Once none runs, a window still saying that
    // it is working goes away.
    void endWorking();
    // The window, or nothing before the first show().
    QWidget* window() const { return m_window; }

private:
    void showView(QWidget* view);

    QPointer<QWidget> m_window;
    int m_working = 0;
};
