#pragma once

#include "Annotation/Background/AnnotationBackgroundStyle.h"

#include <QFutureWatcher>
#include <QImage>
#include <QThreadPool>
#include <QWidget>

class AnnotationBackgroundAddCard;
class AnnotationBackgroundSwatch;
class AnnotationColorPanelController;
class AnnotationColorWell;
class AnnotationEditorModel;
class AnnotationPanelSection;
class QAbstractButton;
class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;

// The Background panel: the frame's switch, its fill (ten gradients, nine solid colours and a custom one, a
// picture, or the screenshot blurred) and its layout (padding, corner radius, shadow, Reset), in five collapsible
// sections whose flags the settings keep. A gradient shows a Start Color and an End Color picker, a blurred
// screenshot a Blur Amount slider; both pickers and the custom colour open the editor's shared colour panel, whose
// changes merge into one undo step until another control is used. Each slider drag undoes as one step. The Blur
// swatch shows the screenshot shrunk to 96 pixels and blurred, made off the GUI thread each time the panel is
// shown (grey until then).
class AnnotationBackgroundPanel final : public QWidget
{
    Q_OBJECT

public:
    AnnotationBackgroundPanel(AnnotationEditorModel& model, const QImage& sourceImage,
                              AnnotationColorPanelController& colorPanel, QWidget* parent = nullptr);
    ~AnnotationBackgroundPanel() override;

    QCheckBox* enabledSwitch() const { return m_switch; }
    QList<AnnotationBackgroundSwatch*> gradientSwatches() const { return m_gradients; }
    QList<AnnotationBackgroundSwatch*> solidSwatches() const { return m_solids; }
    AnnotationBackgroundSwatch* customColorSwatch() const { return m_custom; }
    AnnotationBackgroundAddCard* chooseImageCard() const { return m_chooseImage; }
    AnnotationBackgroundSwatch* blurButton() const { return m_blur; }
    // Shown only for a gradient fill.
    AnnotationColorWell* startColorWell() const { return m_startColor; }
    AnnotationColorWell* endColorWell() const { return m_endColor; }
    // Shown only for a blur fill.
    QSlider* blurAmountSlider() const { return m_blurAmount; }
    QLabel* blurAmountText() const { return m_blurAmountText; }
    QSlider* paddingSlider() const { return m_padding; }
    QList<AnnotationPanelSection*> sections() const { return m_sections; }
    // The blur swatch's picture; null until made for this showing of the panel.
    const QImage& blurPreview() const { return m_blurPreview; }

    // "48 pt" and "33%": halves round away from zero.
    static QString pointText(double value);
    static QString percentText(double value);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    AnnotationPanelSection* addSection(const QString& title, const QString& key, QWidget* content);
    QSlider* addSlider(QWidget* owner, QGridLayout* grid, const QString& title, int maximum, QLabel** valueText);
    void showGradientColorPanel(bool start);
    void showCustomColorPanel();
    // A change from a picker or the colour panel: merged into the undo step the previous one opened.
    void commitContinuousFill(const AnnotationBackgroundFill& fill);
    void blurAmountChanged();
    void makeBlurPreview();
    void refresh();
    void layoutChanged();

    AnnotationEditorModel& m_model;
    AnnotationColorPanelController& m_colorPanel;
    QImage m_sourceImage;
    QImage m_blurPreview;
    // The preview is shrunk on a thread of the panel's own, waited for when the panel goes.
    QThreadPool m_blurPreviewThread;
    QFutureWatcher<QImage> m_blurPreviewWatcher;
    QCheckBox* m_switch;
    QList<AnnotationPanelSection*> m_sections;
    QList<AnnotationBackgroundSwatch*> m_gradients;
    QList<AnnotationBackgroundSwatch*> m_solids;
    AnnotationBackgroundSwatch* m_custom = nullptr;
    AnnotationBackgroundSwatch* m_image = nullptr;
    AnnotationBackgroundAddCard* m_chooseImage = nullptr;
    AnnotationBackgroundSwatch* m_blur = nullptr;
    QWidget* m_gradientColors = nullptr;
    AnnotationColorWell* m_startColor = nullptr;
    AnnotationColorWell* m_endColor = nullptr;
    QWidget* m_blurControls = nullptr;
    QSlider* m_blurAmount = nullptr;
    QLabel* m_blurAmountText = nullptr;
    QWidget* m_layoutSection = nullptr;
    QSlider* m_padding = nullptr;
    QSlider* m_cornerRadius = nullptr;
    QSlider* m_shadow = nullptr;
    QList<QLabel*> m_valueLabels;
    QPushButton* m_reset = nullptr;
    bool m_isRefreshing = false;
};
