#pragma once

#include <QWidget>

// What the video editor shows without a recording: where to get one.
class VideoEditorPlaceholder : public QWidget
{
    Q_OBJECT
public:
    explicit VideoEditorPlaceholder(QWidget* parent = nullptr);
};
