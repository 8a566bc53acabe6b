#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

// The content of the text recognition window: a header with Copy All over the recognised text, or an empty state
// when nothing was recognised. It holds no state beyond its text.
class OCRResultView : public QWidget
{
    Q_OBJECT
public:
    explicit OCRResultView(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    QPushButton* copyAllButton() const { return m_copyAllButton; }
    // Replaces the whole clipboard with exactly the text, an empty text included.
    void copyAll() const;

private:
    QWidget* makeHeader();
    QWidget* makeTextArea();
    QWidget* makeEmptyState();

    QString m_text;
    QPushButton* m_copyAllButton = nullptr;
};
