#pragma once

#include <QPointer>
#include <QString>

#include <memory>

class QMessageBox;

// Tells the person that a feature they reached (a tray row, a shortcut, a link, a toolbar button) is not part of
// this version yet. One small window per notice, never modal: asking again brings the same window back to the
// front instead of stacking copies or holding up the caller. Main thread.
class UnavailableFeatureNotice
{
public:
    // The texts are shown as given (already translated).
    UnavailableFeatureNotice(QString title, QString message);
    ~UnavailableFeatureNotice();

    UnavailableFeatureNotice(const UnavailableFeatureNotice&) = delete;
    UnavailableFeatureNotice& operator=(const UnavailableFeatureNotice&) = delete;

    void show();
    // Null until the first show().
    QMessageBox* window() const { return m_window; }

    // The settings window and the video editor, until they are built.
    static std::unique_ptr<UnavailableFeatureNotice> settingsWindow();
    static std::unique_ptr<UnavailableFeatureNotice> videoEditing();

private:
    QString m_title;
    QString m_message;
    QPointer<QMessageBox> m_window;
};
