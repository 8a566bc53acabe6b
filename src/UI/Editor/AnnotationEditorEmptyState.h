#pragma once

#include <QWidget>

// What the editor window shows without a screenshot: "No Screenshot Selected" and how to get one.
class AnnotationEditorEmptyState final : public QWidget
{
    Q_OBJECT

public:
    explicit AnnotationEditorEmptyState(QWidget* parent = nullptr);
};
