#pragma once

#include <QWidget>

class QHBoxLayout;

// The title row at the top of every sidebar panel, with room for a control on the right.
class AnnotationPanelHeader final : public QWidget
{
    Q_OBJECT

public:
    AnnotationPanelHeader(const QString& title, QWidget* parent = nullptr);
    void addTrailingWidget(QWidget* widget);

private:
    QHBoxLayout* m_layout;
};
