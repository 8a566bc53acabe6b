/*
 * Lays out the editor's controls and ties them to one session in a loop. A control's signal calls
 * the controller; when the model then reports a change, refresh() copies the model's values back
 * into the widgets. Typed sizes take a detour: the two size fields hold the text until it is
 * committed by Return, by leaving the field or by Convert. Because refresh() writes to the same
 * sliders and lists that the person moves, it has to avoid setting off their signals again.
 */
#include "UI/VideoEditor/VideoEditorView.h"

#include "App/VideoEditor/VideoEditorModel.h"
#include "App/VideoEditor/VideoEditorSceneController.h"
#include "App/VideoEditor/VideoSizeField.h"
#include "UI/VideoEditor/VideoPreviewPane.h"
#include "UI/VideoEditor/VideoSettingsCard.h"
#include "UI/VideoEditor/VideoTrimPanel.h"
#include "Utilities/ByteCountText.h"
#include "Utilities/L10n.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <functional>

namespace {

// QSlider holds whole numbers, so fractions are stored in thousandths: a quality of 0.735 is
// position 735. The volume slider uses the same scale up to 2000, which stands for 2.0.
constexpr int sliderSteps = 1000;

// Works on a copy of the base font, so the family stays and only size and weight differ.
QFont captionFont(const QFont& base, int pixels)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(QFont::Medium);
    return font;
}

// QLineEdit::setText() moves the cursor to the end and drops the selection and the undo history
// even for equal text. Skipping equal text lets refresh() run while someone is working in the
// field.
void setTextKeepingEdits(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

// The field's typed text is committed when the person presses Return in it or leaves it.
void followTyping(QLineEdit* field, VideoSizeField& model, const std::function<void()>& committed)
{
    // textEdited comes from the person's typing and not from setText(), so a refresh is not
    // mistaken for an edit. The model is held by reference and has to live as long as the field
    // can send signals.
    QObject::connect(field, &QLineEdit::textEdited, field, [&model](const QString& text) { model.edit(text); });
    // commit() returning false means nothing was applied, so merely passing through a field causes
    // no refresh.
    QObject::connect(field, &QLineEdit::editingFinished, field, [&model, committed] {
        if (model.commit())
            committed();
    });
}

}  // namespace

VideoEditorView::VideoEditorView(VideoEditorSceneController& controller, VideoEditorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_model(model)
    , m_widthField(std::make_unique<VideoSizeField>(controller, VideoSizeField::Side::width))
    , m_heightField(std::make_unique<VideoSizeField>(controller, VideoSizeField::Side::height))
{
    setObjectName(QStringLiteral("videoEditorView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(18);

    m_preview = new VideoPreviewPane(controller, model, this);
    // The stretch of 1 gives the preview the spare height when the window grows; the rows below
    // have none.
    layout->addWidget(m_preview, 1);

    auto* trimRow = new QHBoxLayout;
    trimRow->setSpacing(14);
    m_trim = new QPushButton(L10n::tr("Trim…"), this);
    m_trim->setObjectName(QStringLiteral("videoTrimButton"));
    trimRow->addWidget(m_trim, 0, Qt::AlignTop);
    auto* trimTexts = new QVBoxLayout;
    trimTexts->setSpacing(6);
    // What to do with the handles while they are out; how to bring them back once they are gone.
    m_trimHint = new QLabel(this);
    m_trimHint->setObjectName(QStringLiteral("videoTrimHint"));
    m_trimHint->setFont(captionFont(font(), 12));
    trimTexts->addWidget(m_trimHint);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->setSpacing(12);
    m_range = new QLabel(this);
    m_range->setObjectName(QStringLiteral("videoRangeText"));
    m_duration = new QLabel(this);
    m_duration->setObjectName(QStringLiteral("videoDurationText"));
    m_range->setFont(captionFont(font(), 12));
    m_duration->setFont(captionFont(font(), 12));
    rangeRow->addWidget(m_range);
    rangeRow->addWidget(m_duration);
    rangeRow->addStretch();
    trimTexts->addLayout(rangeRow);
    trimRow->addLayout(trimTexts);
    trimRow->addStretch();
    layout->addLayout(trimRow);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(16);
    // The two card functions also set the member pointers that refresh() uses, so they have to run
    // before the first refresh() at the end of this constructor.
    cards->addWidget(makeVideoCard(), 1, Qt::AlignTop);
    cards->addWidget(makeAudioCard(), 1, Qt::AlignTop);
    layout->addLayout(cards);

    auto* bottom = new QHBoxLayout;
    m_cancel = new QPushButton(L10n::tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("videoCancelButton"));
    m_estimate = new QLabel(this);
    m_estimate->setObjectName(QStringLiteral("videoSizeEstimate"));
    m_estimate->setFont(captionFont(font(), 12));
    m_convert = new QPushButton(L10n::tr("Convert"), this);
    m_convert->setObjectName(QStringLiteral("videoConvertButton"));
    m_convert->setDefault(true);
    m_convert->setAutoDefault(true);
    bottom->addWidget(m_cancel);
    bottom->addStretch();
    bottom->addWidget(m_estimate);
    bottom->addWidget(m_convert);
    layout->addLayout(bottom);

    // Return converts, wherever the focus is in the editor (a window has no default button of its own). In a size
    // field with a typed size it applies that size, and only that, even while the trimming handles are out;
    // otherwise, while they are out, it is their OK. In the open Dimensions list it only chooses (eventFilter()).
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Return and the keypad's Enter are separate keys in Qt, so each gets a shortcut. The
        // context limits them to focus in this view or its children.
        auto* shortcut = new QShortcut(QKeySequence(key), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        // Exactly one step is taken per key press, in this order. With a width typed and the
        // handles out, the first Return applies the width and a second one confirms the trim.
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (commitTypedSizes())
                refresh();
            else if (m_preview->trimPanel().isTrimming())
                m_preview->trimPanel().confirmTrimming();
            else if (m_convert->isEnabled())
                m_convert->click();
        });
    }
    connect(m_trim, &QPushButton::clicked, &controller, &VideoEditorSceneController::beginTrimming);
    connect(m_cancel, &QPushButton::clicked, &controller, &VideoEditorSceneController::cancel);
    connect(m_convert, &QPushButton::clicked, this, [this] {
        // A size still being typed is part of what the person converts.
        commitTypedSizes();
        m_controller.convert();
    });
    // Starting or ending a trim swaps the hint text, which refresh() picks from the panel's state.
    connect(&m_preview->trimPanel(), &VideoTrimPanel::trimmingChanged, this, &VideoEditorView::refresh);
    // The three signals can share one loop because their member pointers have the same type; a
    // signal with other parameters would need its own connect().
    for (auto signal : {&VideoEditorModel::editStateChanged, &VideoEditorModel::isExportingChanged,
                        &VideoEditorModel::canTrimChanged})
        connect(&model, signal, this, &VideoEditorView::refresh);
    // The signals report later changes only, so the first values are filled in here.
    refresh();
}

// Builds the card for quality, preset and size and connects its controls. It relies on the two
// VideoSizeField objects, which the constructor makes in its initializer list before this runs.
QWidget* VideoEditorView::makeVideoCard()
{
    auto* card = new VideoSettingsCard(L10n::tr("Video"), 12, this);
    auto* qualityRow = new QHBoxLayout;
    qualityRow->addWidget(new QLabel(L10n::tr("Video quality:"), card));
    m_quality = new QSlider(Qt::Horizontal, card);
    m_quality->setObjectName(QStringLiteral("videoQualitySlider"));
    m_quality->setRange(0, sliderSteps);
    m_qualityLabel = new QLabel(card);
    // A fixed width keeps the slider from changing length as the label's text changes.
    m_qualityLabel->setFixedWidth(54);
    qualityRow->addWidget(m_quality, 1);
    qualityRow->addWidget(m_qualityLabel);
    card->contentLayout()->addLayout(qualityRow);

    auto* dimensionsRow = new QHBoxLayout;
    dimensionsRow->addWidget(new QLabel(L10n::tr("Dimensions:"), card));
    m_dimensions = new QComboBox(card);
    m_dimensions->setObjectName(QStringLiteral("videoDimensionsPicker"));
    m_dimensions->setFixedWidth(180);
    // Items are added in the order of allCases(), so an item's index equals the preset's index
    // there, which refresh() relies on. The raw value travels as item data for the way back.
    for (VideoDimensionPreset preset : VideoDimensionPresets::allCases())
        m_dimensions->addItem(VideoDimensionPresets::title(preset), VideoDimensionPresets::rawValue(preset));
    m_dimensionsSummary = new QLabel(card);
    m_dimensionsSummary->setObjectName(QStringLiteral("videoDimensionsSummary"));
    dimensionsRow->addWidget(m_dimensions);
    dimensionsRow->addWidget(m_dimensionsSummary, 1);
    card->contentLayout()->addLayout(dimensionsRow);

    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(12);
    // Adds one titled column to the size row and returns its line edit. It captures the local row
    // and card by reference, so it must not be kept beyond this function.
    const auto addField = [&](const QString& title, const char* name) {
        auto* column = new QVBoxLayout;
        column->setSpacing(4);
        column->addWidget(new QLabel(title, card));
        auto* field = new QLineEdit(card);
        field->setObjectName(QString::fromLatin1(name));
        column->addWidget(field);
        sizeRow->addLayout(column);
        return field;
    };
    m_width = addField(L10n::tr("Width:"), "videoWidthField");
    m_height = addField(L10n::tr("Height:"), "videoHeightField");
    card->contentLayout()->addLayout(sizeRow);

    // The open list closes on Return before shortcuts are looked up (it takes the key as the shortcut check goes by);
    // claimed here first, the key stays the list's.
    m_dimensions->view()->installEventFilter(this);
    // The conversion to double comes before the division; with whole numbers, 735 / 1000 would be
    // 0 instead of 0.735.
    connect(m_quality, &QSlider::valueChanged, this, [this](int value) { m_controller.setQuality(double(value) / sliderSteps); });
    // activated is sent for a choice by the person, even of the entry already shown, and not for
    // setCurrentIndex(). That is why refresh() can set the index without a signal blocker. Item
    // data that matches no preset is ignored.
    connect(m_dimensions, &QComboBox::activated, this, [this](int index) {
        if (const auto preset = VideoDimensionPresets::fromRawValue(m_dimensions->itemData(index).toString()))
            m_controller.applyDimensionPreset(*preset);
    });
    followTyping(m_width, *m_widthField, [this] { refresh(); });
    followTyping(m_height, *m_heightField, [this] { refresh(); });
    return card;
}

// Builds the audio modes and the volume slider, or a single line of text when the source has no
// audio. In that case m_audioModes and m_volume both stay null, and refresh() has to test for it.
QWidget* VideoEditorView::makeAudioCard()
{
    auto* card = new VideoSettingsCard(L10n::tr("Audio"), 10, this);
    if (!m_model.source().hasAudio) {
        auto* none = new QLabel(L10n::tr("No audio track"), card);
        none->setFont(captionFont(font(), 13));
        card->contentLayout()->addWidget(none);
        return card;
    }
    m_audioModes = new QButtonGroup(card);
    int id = 0;
    for (VideoAudioMode mode : VideoAudioModes::allCases()) {
        auto* button = new QRadioButton(VideoAudioModes::title(mode), card);
        button->setObjectName(QStringLiteral("videoAudioMode ") + VideoAudioModes::rawValue(mode));
        // Ids count up from 0 in the order of allCases(), so an id doubles as the index of its
        // mode. The click handler and refresh() both depend on this match.
        m_audioModes->addButton(button, id++);
        card->contentLayout()->addWidget(button);
    }
    auto* volumeRow = new QHBoxLayout;
    // Percentages read the same in every language.
    volumeRow->addWidget(new QLabel(QStringLiteral("0%"), card));
    m_volume = new QSlider(Qt::Horizontal, card);
    m_volume->setObjectName(QStringLiteral("videoVolumeSlider"));
    // Twice the steps make room for amplification: position 1000 is the unchanged volume 1.0, and
    // 1500 is 1.5, or 150%.
    m_volume->setRange(0, 2 * sliderSteps);
    volumeRow->addWidget(m_volume, 1);
    volumeRow->addWidget(new QLabel(QStringLiteral("200%"), card));
    card->contentLayout()->addLayout(volumeRow);
    // idClicked follows a click and not setChecked(), so refresh() can select a button without
    // writing the mode back.
    connect(m_audioModes, &QButtonGroup::idClicked, this,
            [this](int index) { m_controller.setAudioMode(VideoAudioModes::allCases().value(index)); });
    connect(m_volume, &QSlider::valueChanged, this, [this](int value) { m_controller.setVolume(double(value) / sliderSteps); });
    return card;
}

// Defined here because the header only declares VideoSizeField, and unique_ptr needs the complete
// type to delete it.
VideoEditorView::~VideoEditorView() = default;

// An accepted ShortcutOverride tells Qt to deliver the key as an ordinary key press instead of
// looking up shortcuts. The event is not swallowed: the base class's result is returned, so the
// list still receives it.
bool VideoEditorView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dimensions->view() && event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            event->accept();
    }
    return QWidget::eventFilter(watched, event);
}

bool VideoEditorView::commitTypedSizes()
{
    // Both commits run before the results are combined. Written as one || expression, a committed
    // width would skip the height and leave its typed text pending.
    const bool width = m_widthField->commit();
    const bool height = m_heightField->commit();
    return width || height;
}

// Copies the model's state into the widgets and can be called at any time after construction. It
// only reads the model; where setting a widget would send a signal that writes to the controller,
// that signal is blocked.
void VideoEditorView::refresh()
{
    const VideoEditState& state = m_model.editState();
    const bool exporting = m_model.isExporting();
    m_trim->setEnabled(m_model.canTrim() && !exporting);
    m_trimHint->setText(m_preview->trimPanel().isTrimming()
                            ? L10n::tr("Drag the handles below the picture to choose the part to keep, or move the "
                                       "chosen handle with Left and Right.")
                            : L10n::tr("Choose Trim… to change the part to keep."));
    m_range->setText(L10n::tr("Range: %1", {m_model.selectionRangeText()}));
    m_duration->setText(L10n::tr("Duration: %1", {m_model.selectionDurationText()}));
    {
        // Without the blocker, setValue() would send the rounded position back as a new quality:
        // 0.7356 would become 0.736 just by being shown.
        const QSignalBlocker blocker(m_quality);
        // Rounds to the nearest step, where a plain cast would cut off: 735.6 becomes 736, not
        // 735.
        m_quality->setValue(int(std::lround(state.quality * sliderSteps)));
    }
    m_qualityLabel->setText(state.qualityLabel());
    // Should the preset not be in the list, indexOf() gives -1, which leaves the box without a
    // selection.
    m_dimensions->setCurrentIndex(int(VideoDimensionPresets::allCases().indexOf(state.dimensionPreset)));
    m_dimensionsSummary->setText(m_model.dimensionsSummaryText());
    setTextKeepingEdits(m_width, m_widthField->text());
    setTextKeepingEdits(m_height, m_heightField->text());
    m_width->setEnabled(!exporting);
    m_height->setEnabled(!exporting);
    // The group and the volume slider are created together, so this one test covers both.
    if (m_audioModes) {
        // button() returns null for an id that is not in the group, in which case the current
        // choice stays.
        if (QAbstractButton* button = m_audioModes->button(int(VideoAudioModes::allCases().indexOf(state.audioMode))))
            button->setChecked(true);
        const QSignalBlocker blocker(m_volume);
        m_volume->setValue(int(std::lround(state.volumeMultiplier * sliderSteps)));
        // The slider takes input only in the custom volume mode, but it shows the stored
        // multiplier in the other modes too.
        m_volume->setEnabled(state.audioMode == VideoAudioMode::customVolume);
    }
    // The estimate is worked out anew from the edit state and the source on each refresh, so it
    // follows changes to the settings.
    m_estimate->setText(L10n::tr("Estimated file size: %1", {ByteCountText::fileSize(state.estimatedFileSizeBytes(m_model.source()))}));
    // Cancel stays live: during a convert it stops the convert.
    m_convert->setEnabled(!exporting);
}
