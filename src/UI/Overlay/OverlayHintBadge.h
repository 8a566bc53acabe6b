#pragma once

#include <QSizeF>
#include <QWidget>

#include <optional>

// A light pill with one or two lines telling the user what to do next. Prominent: 14-point text on up to two
// lines, at least 240 x 46; compact: 12-point text on one line, 32 high. Never takes a click.
class OverlayHintBadge : public QWidget
{
    Q_OBJECT

public:
    enum class Size { prominent, compact };

    explicit OverlayHintBadge(Size size, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    // An unchanged text changes nothing (no new measurement, no layout).
    void setText(const QString& text);

    // The size the badge wants for its text within `maxWidth`, never wider than it.
    QSizeF fittingSize(double maxWidth) const;
    int measurementCount() const { return m_measurements; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;
    QSizeF measureText(double maxWidth) const;
    double horizontalPadding() const { return m_size == Size::prominent ? 18 : 14; }
    double verticalPadding() const { return m_size == Size::prominent ? 14 : 7; }

    Size m_size;
    QString m_text;
    struct Measurement
    {
        double maxWidth;
        QString text;
        QSizeF size;
    };
    mutable std::optional<Measurement> m_cached;
    mutable int m_measurements = 0;
};
