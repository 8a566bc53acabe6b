#pragma once

#include "Capture/CaptureSelectionAction.h"

#include "UI/HoverTrackingButton.h"
#include <QColor>

#include <optional>

// An icon button of an overlay toolbar: 52 high with a caption under the icon, 64 wide or as wide as its whole
// caption needs (action style), or a bare 9 x 52 cross (close style). It highlights on hover and press and clicks only when released inside, like any button.
class OverlayToolbarButton : public HoverTrackingButton
{
    Q_OBJECT

public:
    enum class Style { action, close };

    // How the button is coloured.
    struct Emphasis
    {
        enum class Kind { plain, accent, active, filled };
        Kind kind = Kind::plain;
        QColor colour;      // accent and active: the icon's tint; filled: the background
        QColor foreground;  // filled only

        static Emphasis plain() { return {}; }
        static Emphasis accent(QColor tint) { return {Kind::accent, tint, {}}; }
        static Emphasis active(QColor tint) { return {Kind::active, tint, {}}; }
        static Emphasis filled(QColor background, QColor foreground) { return {Kind::filled, background, foreground}; }
        static Emphasis primary();  // near-white with dark content
        static Emphasis danger();   // red with white content

        bool operator==(const Emphasis&) const = default;
    };

    OverlayToolbarButton(std::optional<CaptureSelectionAction> actionType, Style style, const QString& symbolName,
                         const QString& title, Emphasis emphasis, QWidget* parent = nullptr);

    std::optional<CaptureSelectionAction> actionType() const { return m_actionType; }
    Style style() const { return m_style; }
    QString symbolName() const { return m_symbolName; }
    Emphasis emphasis() const { return m_emphasis; }

    void setEmphasis(const Emphasis& emphasis);
    void setSymbolName(const QString& symbolName);
    void setTitle(const QString& title);

    QSize sizeHint() const override;
    // The width that shows the whole caption, never under widthFor(style).
    int fittingWidth() const;
    // The narrowest a button of the style is.
    static int widthFor(Style style) { return style == Style::action ? 64 : 9; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor iconTint() const;

    std::optional<CaptureSelectionAction> m_actionType;
    Style m_style;
    QString m_symbolName;
    Emphasis m_emphasis;
};
