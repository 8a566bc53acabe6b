#pragma once

#include <QImage>
#include <QWidget>

class AnnotationEditorModel;
class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;

// The Background panel: the frame's switch, its fill (ten gradients, nine solid colours and a custom one, a
// picture, or the screenshot blurred) and its layout (padding, corner radius, shadow, Reset). Each slider drag
// undoes as one step.
class AnnotationBackgroundPanel final : public QWidget
{
    Q_OBJECT

public:
    AnnotationBackgroundPanel(AnnotationEditorModel& model, const QImage& sourceImage, QWidget* parent = nullptr);

    QCheckBox* enabledSwitch() const { return m_switch; }
    QList<QPushButton*> gradientSwatches() const { return m_gradients; }
    QList<QPushButton*> solidSwatches() const { return m_solids; }
    QPushButton* blurButton() const { return m_blur; }
    QSlider* paddingSlider() const { return m_padding; }
    QSlider* cornerRadiusSlider() const { return m_cornerRadius; }
    QSlider* shadowSlider() const { return m_shadow; }

    // "48 pt" and "33%": halves round away from zero.
    static QString pointText(double value);
    static QString percentText(double value);

private:
    QSlider* addSlider(QGridLayout* grid, const QString& title, int maximum);
    void refresh();
    void layoutChanged();

    AnnotationEditorModel& m_model;
    QCheckBox* m_switch;
    QList<QPushButton*> m_gradients;
    QList<QPushButton*> m_solids;
    QPushButton* m_custom;
    QPushButton* m_chooseImage;
    QPushButton* m_blur;
    QWidget* m_layoutSection;
    QSlider* m_padding = nullptr;
    QSlider* m_cornerRadius = nullptr;
    QSlider* m_shadow = nullptr;
    QList<QLabel*> m_valueLabels;
    QPushButton* m_reset;
    bool m_isRefreshing = false;
};
