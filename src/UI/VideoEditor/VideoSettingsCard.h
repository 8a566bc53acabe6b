#pragma once

#include <QFrame>

class QVBoxLayout;

// A titled card of the editor's settings on a rounded panel; the content goes into contentLayout().
class VideoSettingsCard : public QFrame
{
    Q_OBJECT
public:
    // `title` is already localised.
    VideoSettingsCard(const QString& title, int contentSpacing, QWidget* parent = nullptr);
    QVBoxLayout* contentLayout() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_content;
};
