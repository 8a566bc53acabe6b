/*
 * Checks the table of selection actions and the three ready-made requests that configure a
 * selection. The actions are compared row by row in list order and looked up again from their raw
 * text. The requests are built by their factory functions, and the checks show which settings come
 * from the arguments and which are fixed by the kind of request.
 */
#include "Capture/CaptureSelectionAction.h"
#include "Capture/CaptureSelectionRequest.h"

#include <gtest/gtest.h>

TEST(CaptureSelectionAction, RawValuesTitlesAndSymbols)
{
    struct Row
    {
        const char* raw;
        const char* title;
        const char* symbol;
        bool producesImage;
    };
    // Rows follow the order of the full list. The last column separates the first four actions,
    // which yield an image, from those that do not.
    const std::vector<Row> rows = {
        {"capture", "Capture Area", "viewfinder.rectangular", true},
        {"copy", "Copy", "doc.on.doc", true},
        {"annotate", "Annotate", "pencil.tip", true},
        {"ocr", "OCR", "text.viewfinder", true},
        {"scrolling", "Capture Scrolling Content", "digitalcrown.arrow.counterclockwise", false},
        {"timer", "Timer", "timer", false},
        {"fullScreen", "Capture Full Screen", "desktopcomputer", false},
        {"window", "Capture Window", "macwindow", false},
        {"record", "Recording", "video", false},
        {"cancel", "Cancel", "xmark", false},
    };
    const QList<CaptureSelectionAction> all = CaptureSelectionAction::allCases();
    ASSERT_EQ(all.size(), qsizetype(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(all[i].rawValue(), rows[i].raw);
        EXPECT_EQ(all[i].title(), rows[i].title);
        EXPECT_EQ(all[i].symbolName(), rows[i].symbol);
        EXPECT_EQ(all[i].producesImage(), rows[i].producesImage) << rows[i].raw;
        // The lookup must lead back to the same action, so two actions can't share a raw text.
        const auto decoded = CaptureSelectionAction::fromRawValue(rows[i].raw);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(CaptureSelectionAction::Value(*decoded), CaptureSelectionAction::Value(all[i]));
    }
    // Case counts: only "fullScreen" and "capture" are known, and anything else gives an empty
    // optional.
    EXPECT_FALSE(CaptureSelectionAction::fromRawValue("fullscreen"));
    EXPECT_FALSE(CaptureSelectionAction::fromRawValue("Capture"));
}

TEST(CaptureSelectionRequest, TheThreeRequests)
{
    const CapturePreset ratio = CapturePreset::aspectRatio(4, 3);
    // The flag switches the presets on and also chooses the helper text: with false, the sentence
    // about pressing R is dropped. The given preset becomes the initial one.
    const auto allInOne = CaptureSelectionRequest::allInOne(true, ratio);
    EXPECT_EQ(allInOne.minimumSelectionDimension, 24);
    EXPECT_EQ(allInOne.helperText, "Drag to capture an area. Press R to change preset.");
    EXPECT_TRUE(std::holds_alternative<CaptureSelectionActionStyle::AllInOne>(allInOne.actionStyle));
    EXPECT_TRUE(allInOne.presetsEnabled);
    EXPECT_EQ(allInOne.availablePresets, CapturePreset::allBuiltIns());
    EXPECT_EQ(allInOne.initialPreset, ratio);
    EXPECT_FALSE(allInOne.backdrop);
    EXPECT_EQ(CaptureSelectionRequest::allInOne(false, ratio).helperText, "Drag to capture an area");

    const auto scrolling = CaptureSelectionRequest::scrolling(40);
    // The minimum is the caller's 40 here, whereas the all-in-one request above takes no such
    // argument and uses 24.
    EXPECT_EQ(scrolling.minimumSelectionDimension, 40);
    EXPECT_EQ(scrolling.helperText, "Drag to capture scrolling part of the screen");
    // The button is wrapped in the variant type so that the comparison covers both the alternative
    // held and its fields: title, symbol and the action it triggers.
    EXPECT_EQ(scrolling.actionStyle, CaptureSelectionActionStyle::Style(CaptureSelectionActionStyle::Button{
                                         "Start", "digitalcrown.arrow.counterclockwise", CaptureSelectionAction::capture}));
    EXPECT_FALSE(scrolling.presetsEnabled);
    // With presets off, the initial preset is still set, to freeform, so no ratio is imposed on
    // the drag.
    EXPECT_EQ(scrolling.initialPreset, CapturePreset::freeform());

    const auto recording = CaptureSelectionRequest::recording(16, true);
    EXPECT_EQ(recording.helperText, "Drag to select a recording area");
    // The flag passed to the factory travels inside the style, not as a field of the request.
    EXPECT_EQ(recording.actionStyle, CaptureSelectionActionStyle::Style(CaptureSelectionActionStyle::Recording{true}));
    EXPECT_FALSE(recording.presetsEnabled);
    EXPECT_EQ(recording.initialPreset, CapturePreset::freeform());
}
