#pragma once

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// What to reopen at launch, in the order to show it, and what to drop without loading it.
template <class Item>
struct PersistentOverlaySelection
{
    QList<Item> itemsToRestore;
    QList<Item> surplusItems;
};

// A presenter of windows for records that outlive the process (Quick Access thumbnails, pins), as
// PersistentOverlayLifecycle drives it. `Item` has a string `id`. Main thread only; the operations must cope with
// a removal or screen change arriving while a launch restore waits for an image.
template <class Item>
class PersistentOverlayHost
{
public:
    virtual ~PersistentOverlayHost() = default;

    // Places every open overlay again for the current screens.
    virtual void restackOverlays() = 0;
    // Closes the overlays bound to these history items.
    virtual void closeOverlays(const QSet<QString>& removedHistoryItemIDs) = 0;
    virtual PersistentOverlaySelection<Item> persistedOverlaySelection() = 0;
    // The record's stored image, or nothing when it cannot be read.
    virtual QCoro::Task<std::optional<QImage>> loadOverlayImage(Item item) = 0;
    // Forgets a record that will not be reopened.
    virtual void discardPersistedOverlay(const Item& item) = 0;
    // Called once at the end of every restore with the ids of the records reopened.
    virtual void finishRestoringOverlays(const QSet<QString>& restoredIDs) = 0;
};
