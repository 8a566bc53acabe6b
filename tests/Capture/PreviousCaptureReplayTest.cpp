/*
 * Checks how the last capture selection is remembered and how it is turned back into something to
 * capture. The memory writes through the preferences into an in-memory defaults store, which the
 * tests also read and write directly to see what was really saved. Replay then matches a stored
 * selection against the screens of a fake source, which can change during a test.
 */
#include "App/AppPreferences.h"
#include "App/LastCaptureSelectionMemory.h"
#include "Capture/PreviousCaptureReplay.h"
#include "Capture/Screens.h"
#include "Platform/UserDefaults.h"

#include "support/FakeScreenSource.h"
#include "support/InertLoginItem.h"

#include <gtest/gtest.h>

using Memory = LastCaptureSelectionMemory;
using Area = StoredCaptureSelection::Area;
using StoredFullscreen = StoredCaptureSelection::Fullscreen;

namespace {

std::shared_ptr<LoginItemAccess> noLoginItem()
{
    return std::make_shared<InertLoginItem>();
}

}  // namespace

TEST(LastCaptureSelectionMemory, StoreKeepClearWhileRemembering)
{
    auto defaults = UserDefaults::inMemory();
    AppPreferences preferences(*defaults, noLoginItem());
    Memory memory(preferences);
    const StoredCaptureSelection full(StoredFullscreen{3});

    memory.apply(Memory::Store{full});
    // Read past the preferences, so this pins the stored key and its encoded form, not just a
    // round trip.
    EXPECT_EQ(defaults->object("lastCaptureSelection").toByteArray(), full.encode());
    memory.apply(Memory::Keep{});
    EXPECT_EQ(preferences.lastCaptureSelection(), full);
    memory.apply(Memory::Clear{});
    EXPECT_FALSE(defaults->object("lastCaptureSelection").isValid());
    EXPECT_FALSE(preferences.lastCaptureSelection());
}

TEST(LastCaptureSelectionMemory, NothingChangesWhileNotRemembering)
{
    auto defaults = UserDefaults::inMemory();
    AppPreferences preferences(*defaults, noLoginItem());
    preferences.setLastCaptureSelection(StoredCaptureSelection(StoredFullscreen{1}));
    preferences.setRememberLastCaptureSelection(false);
    Memory memory(preferences);
    memory.apply(Memory::Store{StoredCaptureSelection(StoredFullscreen{2})});
    // Neither the selection saved before remembering was switched off nor the one just offered is
    // left.
    EXPECT_FALSE(defaults->object("lastCaptureSelection").isValid());
    // Written directly to the defaults, so there is an entry that a Clear acting while not
    // remembering would remove.
    defaults->set("lastCaptureSelection", StoredCaptureSelection(StoredFullscreen{4}).encode());
    memory.apply(Memory::Clear{});
    EXPECT_TRUE(defaults->object("lastCaptureSelection").isValid());
}

TEST(PreviousCaptureReplay, Outcomes)
{
    auto fake = std::make_shared<FakeScreenSource>();
    const Screens screens(fake);
    fake->addScreen(1, {0, 0, 1920, 1080}, QRectF(0, 25, 1920, 1055));
    fake->addScreen(2, {1920, -360, 2560, 1440});
    using namespace PreviousCaptureReplay;

    EXPECT_EQ(outcomeAgainstConnectedScreens(std::nullopt, screens), Outcome(NothingStored{}));
    // A fullscreen selection comes back with its display number even though no screen 99 is
    // connected.
    EXPECT_EQ(outcomeAgainstConnectedScreens(StoredCaptureSelection(StoredFullscreen{99}), screens), Outcome(Fullscreen{99}));

    const StoredCaptureSelection onTwo(Area{100, 910, 640, 480, 2});
    auto result = outcomeAgainstConnectedScreens(onTwo, screens);
    ASSERT_TRUE(std::holds_alternative<CaptureSelection>(result));
    EXPECT_EQ(std::get<CaptureSelection>(result).screen.displayID, 2u);
    // Stored areas are relative to their display's origin: 1920 + 100 = 2020 and -360 + 910 = 550.
    EXPECT_EQ(std::get<CaptureSelection>(result).frame, QRectF(2020, 550, 640, 480));

    // Display 5 is not connected, so the area moves to screen 1, where its top of -100 is brought
    // down to 25, the top of the second rectangle given for that screen.
    const StoredCaptureSelection onGone(Area{100, -100, 640, 480, 5});
    result = outcomeAgainstConnectedScreens(onGone, screens);
    ASSERT_TRUE(std::holds_alternative<CaptureSelection>(result));
    EXPECT_EQ(std::get<CaptureSelection>(result).screen.displayID, 1u);
    EXPECT_EQ(std::get<CaptureSelection>(result).frame, QRectF(100, 25, 640, 480));

    // The screens object shares this source, so it sees the removal without being rebuilt. An area
    // now has nowhere to go, while fullscreen still passes through.
    fake->clear();
    EXPECT_EQ(outcomeAgainstConnectedScreens(onGone, screens), Outcome(DisplayGone{}));
    EXPECT_EQ(outcomeAgainstConnectedScreens(StoredCaptureSelection(StoredFullscreen{1}), screens), Outcome(Fullscreen{1}));
}
