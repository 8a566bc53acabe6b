/*
 * Builds the editor's background controls (gradient, solid, picture and blur swatches, and the
 * layout sliders) and ties them to the editor model. The model holds the style: a click or a drag
 * changes a copy of it or asks the model for a new fill, and refresh() then sets the widgets from
 * the model when it signals a change. A flag set during refresh() keeps those updates from coming
 * back as edits. Continuous edits share the model's adjusting flag, which decides whether a change
 * joins the undo step before it. The blur swatch's preview is made on a worker thread while the
 * panel is shown.
 */
#include "UI/Editor/AnnotationBackgroundPanel.h"

#include "Annotation/Background/AnnotationBackgroundPresets.h"
#include "Annotation/Background/AnnotationBackgroundRenderer.h"
#include "App/Editor/AnnotationEditorModel.h"
#include "UI/Editor/AnnotationBackgroundAddCard.h"
#include "UI/Editor/AnnotationBackgroundSwatch.h"
#include "UI/Editor/AnnotationColorPanelController.h"
#include "UI/Editor/AnnotationColorWell.h"
#include "UI/Editor/AnnotationPanelHeader.h"
#include "UI/Editor/AnnotationPanelLayout.h"
#include "UI/Editor/AnnotationPanelSection.h"
#include "Utilities/L10n.h"
#include "Utilities/PoolThreadName.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int swatchColumns = 5;
constexpr int blurPreviewSide = 96;
// What Reset writes, and what refresh() compares against to decide whether Reset has anything to
// do. Both must use these same constants.
constexpr double defaultPadding = 48;
constexpr double defaultCornerRadius = 12;
constexpr double defaultShadow = 0.5;

QColor toQColor(const AnnotationBackgroundColor& color)
{
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.alpha));
}

// Cells ten points apart: the swatches keep room for their rings around the square.
QGridLayout* swatchGrid()
{
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10 - 2 * AnnotationBackgroundSwatch::ringRoom);
    grid->setVerticalSpacing(10 - 2 * AnnotationBackgroundSwatch::ringRoom);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return grid;
}

// Cells fill row by row in the order they are added. The count is read before the widget goes in:
// the seventh cell has index 6 and lands in row 1, column 1.
void addCell(QGridLayout* grid, QWidget* cell)
{
    const int index = grid->count();
    grid->addWidget(cell, index / swatchColumns, index % swatchColumns);
}

// The image at its own proportions, covering the square and centred.
void paintCovering(QPainter& painter, const QRectF& square, const QImage& image)
{
    // An empty image has no width or height to divide by below.
    if (image.isNull())
        return;
    // The larger of the two ratios covers the square, where the smaller would leave bands. A 200
    // by 100 image over a square of 50 has ratios 0.25 and 0.5: at 0.5 it is drawn 100 by 50 and
    // hangs over by 25 at the left and right. Nothing is clipped here.
    const double scale = std::max(square.width() / image.width(), square.height() / image.height());
    const QSizeF size(image.width() * scale, image.height() * scale);
    painter.drawImage(QRectF(square.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
}

// A hue wheel, and over it the custom colour as a disc 7 points in with a white rim.
void paintCustomColorCard(QPainter& painter, const QRectF& square, const std::optional<AnnotationBackgroundColor>& color)
{
    QConicalGradient wheel(square.center(), 0);
    const QColor hues[] = {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, QColor(175, 82, 222), QColor(255, 45, 85)};
    const int count = int(std::size(hues));
    // Seven hues sit at sevenths of the turn, the last at 6/7. The stop at 1 repeats the first
    // hue, so the wheel closes without a hard edge where the end meets the start.
    for (int index = 0; index < count; ++index)
        wheel.setColorAt(double(index) / count, hues[index]);
    wheel.setColorAt(1, Qt::red);
    painter.fillRect(square, wheel);
    if (!color)
        return;
    const QRectF disc = square.adjusted(7, 7, -7, -7);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(*color));
    painter.drawEllipse(disc);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.9f), 1.5));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the 1.5-point pen, so the rim's outer edge falls on the disc's own edge.
    painter.drawEllipse(disc.adjusted(0.75, 0.75, -0.75, -0.75));
}

AnnotationBackgroundColor toBackgroundColor(const AnnotationColor& color)
{
    return {color.red, color.green, color.blue, color.alpha};
}

// A colour picker row: the title (12-point) and, at the right, its well.
QWidget* colorPickerRow(const QString& title, AnnotationColorWell* well)
{
    // The row has no parent yet: the layout the caller adds it to gives it one. The well is made
    // without a parent as well and belongs to the row from here on.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, row);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    label->setBuddy(well);
    layout->addWidget(label);
    layout->addStretch();
    well->setParent(row);
    layout->addWidget(well);
    return row;
}

}  // namespace

// Rounded for display only, the stored value keeps its fraction: 47.6 reads as 48.
QString AnnotationBackgroundPanel::pointText(double value)
{
    return L10n::tr("%1 pt", {qint64(std::round(value))});
}

QString AnnotationBackgroundPanel::percentText(double value)
{
    return QString::number(qint64(std::round(value * 100))) + QLatin1Char('%');
}

// The model and the colour panel are held by reference and must stay alive while the panel is in
// use. The widgets come first, then the connections to the model, and the first refresh() last of
// all.
AnnotationBackgroundPanel::AnnotationBackgroundPanel(AnnotationEditorModel& model, const QImage& sourceImage,
                                                     AnnotationColorPanelController& colorPanel, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_colorPanel(colorPanel)
    , m_sourceImage(sourceImage)
    , m_switch(new QCheckBox(this))
{
    setObjectName(QStringLiteral("backgroundPanel"));
    // One thread is enough: makeBlurPreview() does not start a preview while another is running.
    m_blurPreviewThread.setMaxThreadCount(1);
    m_blurPreviewThread.setObjectName(QStringLiteral("vx-blur-preview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new AnnotationPanelHeader(L10n::tr("Background"), this);
    m_switch->setObjectName(QStringLiteral("backgroundSwitch"));
    m_switch->setAccessibleName(L10n::tr("Background"));
    header->addTrailingWidget(m_switch);
    layout->addWidget(header);
    layout->addWidget(AnnotationPanelLayout::horizontalDivider(this));

    const auto [scroll, sections] = AnnotationPanelLayout::scrollingSections(this, 10);
    layout->addWidget(scroll, 1);

    // Gradient.
    auto* gradientContent = new QWidget;
    auto* gradientColumn = new QVBoxLayout(gradientContent);
    gradientColumn->setContentsMargins(0, 0, 0, 0);
    gradientColumn->setSpacing(8);
    auto* gradients = swatchGrid();
    gradientColumn->addLayout(gradients);
    int index = 0;
    // The swatches are appended in the order of the presets, and refresh() pairs them by index.
    // Leaving one out or sorting them here would tick the wrong swatch.
    for (const auto& [start, end] : AnnotationBackgroundPresets::gradients()) {
        const QColor from = toQColor(start);
        const QColor to = toQColor(end);
        auto* swatch = new AnnotationBackgroundSwatch(
            L10n::tr("Preset %1", {qint64(index + 1)}), [from, to](QPainter& painter, const QRectF& square) {
                QLinearGradient brush(square.topLeft(), square.bottomRight());
                brush.setColorAt(0, from);
                brush.setColorAt(1, to);
                painter.fillRect(square, brush);
            });
        // The click handler keeps its own copy of the two colours, so it does not depend on the
        // loop's variables.
        const AnnotationBackgroundFills::Gradient fill{start, end};
        connect(swatch, &QAbstractButton::clicked, this, [this, fill] { m_model.updateBackgroundFill(fill); });
        addCell(gradients, swatch);
        m_gradients.append(swatch);
        ++index;
    }
    // The current gradient's two colours, each through the colour panel.
    m_gradientColors = new QWidget(gradientContent);
    auto* pickers = new QVBoxLayout(m_gradientColors);
    pickers->setContentsMargins(0, 0, 0, 0);
    pickers->setSpacing(4);
    m_startColor = new AnnotationColorWell(L10n::tr("Start Color"));
    m_startColor->setObjectName(QStringLiteral("startColor"));
    m_endColor = new AnnotationColorWell(L10n::tr("End Color"));
    m_endColor->setObjectName(QStringLiteral("endColor"));
    pickers->addWidget(colorPickerRow(L10n::tr("Start Color"), m_startColor));
    pickers->addWidget(colorPickerRow(L10n::tr("End Color"), m_endColor));
    gradientColumn->addWidget(m_gradientColors);
    // Both wells share one handler; the flag says which end of the gradient the chosen colour
    // replaces.
    connect(m_startColor, &QAbstractButton::clicked, this, [this] { showGradientColorPanel(true); });
    connect(m_endColor, &QAbstractButton::clicked, this, [this] { showGradientColorPanel(false); });
    sections->addWidget(addSection(L10n::tr("Gradient"), QStringLiteral("background.gradient"), gradientContent));

    // Solid colours and the custom one.
    auto* solidContent = new QWidget;
    auto* solids = swatchGrid();
    solidContent->setLayout(solids);
    index = 0;
    for (const AnnotationBackgroundColor& color : AnnotationBackgroundPresets::solidColors()) {
        const QColor fill = toQColor(color);
        auto* swatch = new AnnotationBackgroundSwatch(L10n::tr("Preset %1", {qint64(index + 1)}),
                                                      [fill](QPainter& painter, const QRectF& square) {
                                                          painter.fillRect(square, fill);
                                                      });
        connect(swatch, &QAbstractButton::clicked, this,
                [this, color] { m_model.updateBackgroundFill(AnnotationBackgroundFills::Solid{color}); });
        addCell(solids, swatch);
        m_solids.append(swatch);
        ++index;
    }
    // Made without content: refresh() supplies the painting, since it depends on the model's
    // custom colour. It sits in the solids' grid but stays out of m_solids, whose indexes must
    // match the presets.
    m_custom = new AnnotationBackgroundSwatch(L10n::tr("Custom Color"), {});
    m_custom->setObjectName(QStringLiteral("customColor"));
    connect(m_custom, &QAbstractButton::clicked, this, &AnnotationBackgroundPanel::showCustomColorPanel);
    addCell(solids, m_custom);
    sections->addWidget(addSection(L10n::tr("Solid Color"), QStringLiteral("background.solid"), solidContent));

    // A chosen picture, and the card that chooses one.
    auto* imageContent = new QWidget;
    auto* images = swatchGrid();
    imageContent->setLayout(images);
    // Name and content come from refresh() once the model has a picture; until then the swatch is
    // hidden.
    m_image = new AnnotationBackgroundSwatch(QString(), {});
    connect(m_image, &QAbstractButton::clicked, this, [this] {
        if (const auto& picture = m_model.backgroundImage())
            m_model.updateBackgroundFill(AnnotationBackgroundFills::Image{*picture});
    });
    m_chooseImage = new AnnotationBackgroundAddCard(L10n::tr("Choose Image…"));
    m_chooseImage->setObjectName(QStringLiteral("chooseImage"));
    connect(m_chooseImage, &QAbstractButton::clicked, this, [this] {
        if (m_model.isExporting())
            return;
        // No picture comes back when none was chosen, and the present fill then stays as it is.
        if (const auto picture = m_model.chooseBackgroundImage())
            m_model.updateBackgroundFill(AnnotationBackgroundFills::Image{*picture});
    });
    addCell(images, m_image);
    addCell(images, m_chooseImage);
    sections->addWidget(addSection(L10n::tr("Image"), QStringLiteral("background.image"), imageContent));

    // The screenshot itself, blurred.
    auto* blurContent = new QWidget;
    auto* blurColumn = new QVBoxLayout(blurContent);
    blurColumn->setContentsMargins(0, 0, 0, 0);
    blurColumn->setSpacing(8);
    auto* blurs = swatchGrid();
    blurColumn->addLayout(blurs);
    // The preview is looked up at each paint, not captured, so a plain update() is enough once it
    // arrives. Until then a translucent grey stands in.
    m_blur = new AnnotationBackgroundSwatch(L10n::tr("Blur"), [this](QPainter& painter, const QRectF& square) {
        if (m_blurPreview.isNull())
            painter.fillRect(square, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.35f));
        else
            paintCovering(painter, square, m_blurPreview);
    });
    m_blur->setObjectName(QStringLiteral("blurSwatch"));
    // Returning to blur takes up the last amount instead of starting from a fixed one.
    connect(m_blur, &QAbstractButton::clicked, this,
            [this] { m_model.updateBackgroundFill(AnnotationBackgroundFills::Blur{m_model.lastBlurAmount()}); });
    addCell(blurs, m_blur);
    m_blurControls = new QWidget(blurContent);
    auto* blurSlider = new QGridLayout(m_blurControls);
    blurSlider->setContentsMargins(0, 0, 0, 0);
    blurSlider->setVerticalSpacing(2);
    m_blurAmount = addSlider(m_blurControls, blurSlider, L10n::tr("Blur Amount"), 100, &m_blurAmountText);
    m_blurAmount->setObjectName(QStringLiteral("blurAmount"));
    connect(m_blurAmount, &QSlider::valueChanged, this, &AnnotationBackgroundPanel::blurAmountChanged);
    blurColumn->addWidget(m_blurControls);
    sections->addWidget(addSection(L10n::tr("Blur"), QStringLiteral("background.blur"), blurContent));

    // Padding, corner radius and shadow.
    m_layoutSection = new QWidget;
    auto* sliders = new QGridLayout(m_layoutSection);
    sliders->setContentsMargins(0, 0, 0, 0);
    sliders->setVerticalSpacing(2);
    // Filled in by each addSlider() call below. The labels must be appended as padding, corner
    // radius, shadow, because refresh() finds them by position.
    QLabel* valueText = nullptr;
    m_padding = addSlider(m_layoutSection, sliders, L10n::tr("Padding"), int(AnnotationBackgroundStyle::maximumPadding),
                          &valueText);
    m_valueLabels.append(valueText);
    m_cornerRadius = addSlider(m_layoutSection, sliders, L10n::tr("Corner Radius"),
                               int(AnnotationBackgroundStyle::maximumCornerRadius), &valueText);
    m_valueLabels.append(valueText);
    // The slider counts whole hundredths while the style holds a fraction: 50 here is a shadow of
    // 0.5.
    m_shadow = addSlider(m_layoutSection, sliders, L10n::tr("Shadow"), 100, &valueText);
    m_valueLabels.append(valueText);
    for (QSlider* slider : {m_padding, m_cornerRadius, m_shadow})
        connect(slider, &QSlider::valueChanged, this, &AnnotationBackgroundPanel::layoutChanged);
    m_reset = new QPushButton(L10n::tr("Reset"), m_layoutSection);
    sliders->addWidget(m_reset, sliders->rowCount(), 1, Qt::AlignRight);
    connect(m_reset, &QPushButton::clicked, this, [this] {
        // Works on a copy of the style, so the fill survives and only the three layout values
        // change. Ending any adjustment and committing without coalescing makes the reset an undo
        // step of its own.
        if (auto style = m_model.background()) {
            style->padding = defaultPadding;
            style->cornerRadius = defaultCornerRadius;
            style->shadow = defaultShadow;
            m_model.setAdjustingBackground(false);
            m_model.commitBackground(style, false);
        }
    });
    sections->addWidget(addSection(L10n::tr("Layout"), QStringLiteral("background.layout"), m_layoutSection));
    sections->addStretch();

    // toggled is also emitted when refresh() sets the box from the model; without the check that
    // would be sent back to the model as a request.
    connect(m_switch, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_isRefreshing)
            m_model.setBackgroundEnabled(on);
    });
    connect(&m_blurPreviewWatcher, &QFutureWatcher<QImage>::finished, this, [this] {
        // A preview that finishes after the panel was hidden is dropped, as hideEvent() has
        // already let go of the old one. A cancelled run may hold no result, so result() must not
        // be asked for.
        if (!isVisible() || m_blurPreviewWatcher.isCanceled())
            return;
        m_blurPreview = m_blurPreviewWatcher.result();
        m_blur->update();
    });
    connect(&m_model, &AnnotationEditorModel::backgroundChanged, this, &AnnotationBackgroundPanel::refresh);
    connect(&m_model, &AnnotationEditorModel::exportingChanged, this, &AnnotationBackgroundPanel::refresh);
    // Comes last because it touches nearly every widget made above and reads the value labels by
    // index.
    refresh();
}

AnnotationBackgroundPanel::~AnnotationBackgroundPanel()
{
    // Blocks until a running preview is done, so no worker is still busy when the pool and the
    // watcher are destroyed.
    m_blurPreviewWatcher.waitForFinished();
}

AnnotationPanelSection* AnnotationBackgroundPanel::addSection(const QString& title, const QString& key,
                                                              QWidget* content)
{
    auto* section = new AnnotationPanelSection(title, key, m_model.sidebarSectionFlags());
    section->setContent(content);
    m_sections.append(section);
    return section;
}

QSlider* AnnotationBackgroundPanel::addSlider(QWidget* owner, QGridLayout* grid, const QString& title, int maximum,
                                              QLabel** valueText)
{
    // Taken once, before anything is added, because adding widgets makes rowCount() grow. Each
    // slider uses two rows: title and value side by side, and the slider across both columns below
    // them.
    const int row = grid->rowCount();
    auto* label = new QLabel(title, owner);
    auto* value = new QLabel(owner);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Digits of one width, so the text does not jitter while dragging.
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPixelSize(12);
    value->setFont(digits);
    QFont titleFont = label->font();
    titleFont.setPixelSize(12);
    label->setFont(titleFont);
    auto* slider = new QSlider(Qt::Horizontal, owner);
    slider->setRange(0, maximum);
    slider->setAccessibleName(title);
    grid->addWidget(label, row, 0);
    grid->addWidget(value, row, 1);
    grid->addWidget(slider, row + 1, 0, 1, 2);
    *valueText = value;
    // Clearing the flag at the press makes the first change of this drag open a new undo step,
    // even if a colour change had left the flag set. Clearing it at the release keeps the next
    // edit out of this drag's step.
    connect(slider, &QSlider::sliderPressed, this, [this] { m_model.setAdjustingBackground(false); });
    connect(slider, &QSlider::sliderReleased, this, [this] { m_model.setAdjustingBackground(false); });
    return slider;
}

void AnnotationBackgroundPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    makeBlurPreview();
}

void AnnotationBackgroundPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Each showing of the panel makes its preview afresh.
    m_blurPreview = QImage();
}

// Does nothing when a preview exists, when one is being made or when there is no screenshot. If
// the panel is hidden and shown again during a run, no second run starts: the first one's result
// is used, since the panel is visible when it ends.
void AnnotationBackgroundPanel::makeBlurPreview()
{
    if (!m_blurPreview.isNull() || m_blurPreviewWatcher.isRunning() || m_sourceImage.isNull())
        return;
    // Shrinking a large screenshot takes longer than a frame: the worker gets its own reference to the pixels.
    const QImage source = m_sourceImage;
    // The lambda holds the image by value. QImage shares its pixels, so this costs no copy, and
    // the worker never reads the panel's members.
    m_blurPreviewWatcher.setFuture(QtConcurrent::run(&m_blurPreviewThread, namedAfter(m_blurPreviewThread,
        [source] { return AnnotationBackgroundRenderer::blurPreview(source, blurPreviewSide); })));
}

// For colours that arrive as a stream of changes from the colour panel. The flag as it stood
// before the change decides whether the change joins the last undo step, and only then is it set
// for the changes to follow. Setting it first would merge the first change into the step before
// it. With the background off, nothing is committed.
void AnnotationBackgroundPanel::commitContinuousFill(const AnnotationBackgroundFill& fill)
{
    auto style = m_model.background();
    if (!style)
        return;
    style->fill = fill;
    m_model.commitBackground(style, m_model.isAdjustingBackground());
    m_model.setAdjustingBackground(true);
}

void AnnotationBackgroundPanel::showGradientColorPanel(bool start)
{
    // The well only makes sense for a gradient fill, so any other fill, or no background at all,
    // ends here.
    const auto& style = m_model.background();
    const auto* gradient = style ? std::get_if<AnnotationBackgroundFills::Gradient>(&style->fill) : nullptr;
    if (!gradient || m_model.isExporting())
        return;
    const AnnotationBackgroundColor shown = start ? gradient->start : gradient->end;
    // The colour panel keeps the callback and may call it after this panel or the model is gone,
    // hence the guarded pointers instead of a plain capture.
    const QPointer<AnnotationEditorModel> model(&m_model);
    const QPointer<AnnotationBackgroundPanel> self(this);
    // The colour is shown as opaque, whatever alpha the gradient's end has.
    m_colorPanel.show(AnnotationColor(shown.red, shown.green, shown.blue, 1),
                      [model, self, start](const AnnotationColor& chosen) {
                          if (!model || !self)
                              return;
                          // The other end is read at each change: the gradient may have changed meanwhile.
                          const auto& current = model->background();
                          const auto* now =
                              current ? std::get_if<AnnotationBackgroundFills::Gradient>(&current->fill) : nullptr;
                          // If the fill is no longer a gradient, the chosen colour is dropped: it
                          // must not bring back a gradient the user has left.
                          if (!now)
                              return;
                          AnnotationBackgroundFills::Gradient changed = *now;
                          (start ? changed.start : changed.end) = toBackgroundColor(chosen);
                          self->commitContinuousFill(changed);
                      });
}

void AnnotationBackgroundPanel::showCustomColorPanel()
{
    if (m_model.isExporting())
        return;
    // The model gives the colour to start from, so the colour panel opens on the custom colour,
    // here with its alpha.
    const AnnotationBackgroundColor chosen = m_model.selectCustomBackgroundColor();
    const QPointer<AnnotationEditorModel> model(&m_model);
    const QPointer<AnnotationBackgroundPanel> self(this);
    m_colorPanel.show(AnnotationColor(chosen.red, chosen.green, chosen.blue, chosen.alpha),
                      [model, self](const AnnotationColor& color) {
                          // The background may have been switched off while the colour panel
                          // stayed open; a late colour must not act on it.
                          if (!model || !self || !model->background())
                              return;
                          self->commitContinuousFill(AnnotationBackgroundFills::Solid{toBackgroundColor(color)});
                      });
}

void AnnotationBackgroundPanel::blurAmountChanged()
{
    // setValue() in refresh() emits valueChanged too, and committing that would turn a display
    // update into an edit.
    if (m_isRefreshing)
        return;
    auto style = m_model.background();
    // The amount belongs to the blur fill alone; under another fill there is nothing to write it
    // to.
    if (!style || !std::holds_alternative<AnnotationBackgroundFills::Blur>(style->fill))
        return;
    style->fill = AnnotationBackgroundFills::Blur{m_blurAmount->value() / 100.0};
    const bool dragging = m_blurAmount->isSliderDown();
    // Only a drag already under way joins the last undo step. A change by key or wheel does not
    // hold the slider down, so it commits as a step of its own and leaves the flag cleared.
    m_model.commitBackground(style, dragging && m_model.isAdjustingBackground());
    m_model.setAdjustingBackground(dragging);
}

// Serves all three layout sliders. Dragging the padding from 48 to 50 by way of 49 commits 49 with
// the flag clear, which opens a step, then 50 with it set, which joins that step; one undo goes
// back to 48.
void AnnotationBackgroundPanel::layoutChanged()
{
    if (m_isRefreshing)
        return;
    auto style = m_model.background();
    if (!style)
        return;
    // All three values are read back whichever slider moved, so refresh() must have set the other
    // two from the model beforehand.
    style->padding = m_padding->value();
    style->cornerRadius = m_cornerRadius->value();
    style->shadow = m_shadow->value() / 100.0;
    // The first change of a drag opens an undo step; the rest of the drag joins it.
    const bool dragging = m_padding->isSliderDown() || m_cornerRadius->isSliderDown() || m_shadow->isSliderDown();
    const bool coalescing = dragging && m_model.isAdjustingBackground();
    m_model.commitBackground(style, coalescing);
    m_model.setAdjustingBackground(dragging);
}

void AnnotationBackgroundPanel::refresh()
{
    // Setting values below emits the widgets' signals at once, inside this call. The flag makes
    // their handlers return early, so it must be set before the first setter and cleared after the
    // last.
    m_isRefreshing = true;
    const auto& style = m_model.background();
    m_switch->setChecked(style.has_value());
    // With the background off, the sliders show the last style used, or the default one if there
    // is none. The swatches below look at the current style only, so none is ticked then.
    const AnnotationBackgroundStyle shown = style ? *style
        : m_model.lastBackgroundStyle()           ? *m_model.lastBackgroundStyle()
                                                  : AnnotationBackgroundStyle::defaultStyle();
    const auto* gradient = style ? std::get_if<AnnotationBackgroundFills::Gradient>(&style->fill) : nullptr;
    const auto* solid = style ? std::get_if<AnnotationBackgroundFills::Solid>(&style->fill) : nullptr;
    const auto* picture = style ? std::get_if<AnnotationBackgroundFills::Image>(&style->fill) : nullptr;
    for (int index = 0; index < m_gradients.size(); ++index) {
        const auto& [start, end] = AnnotationBackgroundPresets::gradients().at(index);
        // Both ends must match exactly: once one end has been changed through its well, no preset
        // is ticked unless the result equals another preset.
        m_gradients.at(index)->setChecked(gradient && gradient->start == start && gradient->end == end);
    }
    bool presetSolid = false;
    for (int index = 0; index < m_solids.size(); ++index) {
        const bool selected = solid && solid->color == AnnotationBackgroundPresets::solidColors().at(index);
        presetSolid = presetSolid || selected;
        m_solids.at(index)->setChecked(selected);
    }
    // The custom swatch stands for a solid colour that equals no preset. A custom colour that
    // happens to equal a preset ticks that preset instead.
    m_custom->setChecked(solid && !presetSolid);
    const std::optional<AnnotationBackgroundColor> custom = m_model.customBackgroundColor();
    // The lambda carries the colour as it is now, so the content is replaced at each refresh to
    // follow the model.
    m_custom->setContent(
        [custom](QPainter& painter, const QRectF& square) { paintCustomColorCard(painter, square, custom); });

    const auto& chosen = m_model.backgroundImage();
    m_image->setVisible(chosen.has_value());
    if (chosen) {
        // The swatch's painter shares ownership of the picture, so the pixels stay alive for
        // painting even if the model moves on to another one.
        const std::shared_ptr<const QImage> image = chosen->image;
        m_image->setToolTip(chosen->name);
        m_image->setAccessibleName(chosen->name);
        m_image->setContent([image](QPainter& painter, const QRectF& square) {
            if (image)
                paintCovering(painter, square, *image);
        });
    }
    // Having a picture is not enough: it is ticked only while the fill is an image and is this
    // very picture.
    m_image->setChecked(picture && chosen && picture->image == *chosen);
    const auto* blur = style ? std::get_if<AnnotationBackgroundFills::Blur>(&style->fill) : nullptr;
    m_blur->setChecked(blur != nullptr);
    m_gradientColors->setVisible(gradient != nullptr);
    if (gradient) {
        m_startColor->setColor(toQColor(gradient->start));
        m_endColor->setColor(toQColor(gradient->end));
    }
    m_blurControls->setVisible(blur != nullptr);
    if (blur) {
        // Clamped before use so the slider and its text agree: an amount of 1.2 shows as 100 on
        // both.
        const double amount = std::clamp(blur->amount, 0.0, 1.0);
        m_blurAmount->setValue(int(std::round(amount * 100)));
        m_blurAmountText->setText(percentText(amount));
    }

    m_padding->setValue(int(std::round(shown.padding)));
    m_cornerRadius->setValue(int(std::round(shown.cornerRadius)));
    m_shadow->setValue(int(std::round(shown.shadow * 100)));
    m_valueLabels.at(0)->setText(pointText(shown.padding));
    m_valueLabels.at(1)->setText(pointText(shown.cornerRadius));
    m_valueLabels.at(2)->setText(percentText(shown.shadow));
    m_layoutSection->setEnabled(style.has_value());
    // Comparing doubles exactly works here: Reset assigns these same constants, and the sliders at
    // 48, 12 and 50 give them too, as 50 / 100.0 is exactly 0.5.
    m_reset->setEnabled(!(shown.padding == defaultPadding && shown.cornerRadius == defaultCornerRadius
                          && shown.shadow == defaultShadow));
    // An export locks the whole panel, and exportingChanged leads back here to unlock it.
    setEnabled(!m_model.isExporting());
    m_isRefreshing = false;
}
