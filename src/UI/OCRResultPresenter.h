#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// Owns the one text recognition result window of the application: made on first use, centred once, hidden
// (never destroyed) when closed, and reused with the new text for every later result. The window goes with the
// presenter.
class OCRResultPresenter : public QObject
{
    Q_OBJECT

public:
    explicit OCRResultPresenter(QObject* parent = nullptr);
    ~OCRResultPresenter() override;

    void show(const QString& text);
    // The window, or nothing before the first show().
    QWidget* window() const { return m_window; }

private:
    QPointer<QWidget> m_window;
};
