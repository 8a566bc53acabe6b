#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class AlertPresenting;
class CaptureOverlayPresence;
class QFileDialog;
class URLCommandImageLoader;

// Where a link command without a file path gets its image: the desktop's open dialog, or the clipboard.
class URLCommandImageSource : public QObject
{
    Q_OBJECT
public:
    // `loader`, `alerts` and `overlays` must outlive the source.
    URLCommandImageSource(const URLCommandImageLoader& loader, AlertPresenting& alerts, CaptureOverlayPresence& overlays,
                          QObject* parent = nullptr);
    ~URLCommandImageSource() override;

    // Shows an open dialog for PNG and JPEG files and returns at once. The chosen file is loaded like a file a
    // link names; `completion` receives its image, or a warning "Image Open Failed" says why it could not be
    // opened. Cancelling does nothing.
    void choose(std::function<void(const QImage&)> completion);
    // The image on the clipboard, if it holds one.
    static std::optional<QImage> fromClipboard();

    // The dialog open now, if any (tests).
    QFileDialog* dialog() const { return m_dialog; }

private:
    void loadChosen(const QString& path, const std::function<void(const QImage&)>& completion);

    const URLCommandImageLoader& m_loader;
    AlertPresenting& m_alerts;
    CaptureOverlayPresence& m_overlays;
    QPointer<QFileDialog> m_dialog;
};
