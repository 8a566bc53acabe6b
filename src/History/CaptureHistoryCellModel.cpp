/*
 * Backs one history card: it formats the item's texts, keeps its thumbnail current and runs the
 * card's actions. Thumbnail loads are governed by a revision string, which decides whether a load
 * is needed, and a counter, which decides whether a finished load still counts. Actions that need
 * the full image go through withImage(), which lets one run at a time and hands the loaded image
 * to a callback. Both coroutines reach the model through a QPointer, since it may be destroyed
 * while they wait.
 */
#include "History/CaptureHistoryCellModel.h"

#include "App/AppPreferences.h"
#include "History/CaptureHistoryStore.h"
#include "Utilities/L10n.h"
#include "Utilities/ReferenceDate.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

CaptureHistoryCellModel::CaptureHistoryCellModel(CaptureHistoryItem item, CaptureHistoryStore& store,
                                                 AppPreferences& preferences, CaptureHistoryActions actions, QObject* parent)
    : QObject(parent)
    , m_item(std::move(item))
    , m_store(store)
    , m_preferences(preferences)
    , m_actions(std::move(actions))
{
}

CaptureHistoryCellModel::~CaptureHistoryCellModel() = default;

QString CaptureHistoryCellModel::sourceTitle(const std::optional<QString>& sourceMode)
{
    // The left strings are compared exactly with the stored mode and must stay untranslated. The
    // titles are only marked for translation here and are looked up on each call. A missing or
    // unknown mode falls through to the general title.
    static const QList<std::pair<QString, QString>> titles {
        {QStringLiteral("Area"), QStringLiteral(QT_TRANSLATE_NOOP("L10n", "Area Capture"))},
        {QStringLiteral("Full Screen"), QStringLiteral(QT_TRANSLATE_NOOP("L10n", "Full Screen Capture"))},
        {QStringLiteral("Window"), QStringLiteral(QT_TRANSLATE_NOOP("L10n", "Window Capture"))},
        {QStringLiteral("Scrolling"), QStringLiteral(QT_TRANSLATE_NOOP("L10n", "Scrolling Capture"))},
    };
    for (const auto& [mode, title] : titles) {
        if (sourceMode == mode)
            return L10n::translated(title);
    }
    return L10n::tr("Screenshot");
}

// Serves as the key for reloading: an item 7 of 800 by 600 pixels gives 7-800x600-false, and
// annotating it changes the ending to true, which makes setItem() load again.
QString CaptureHistoryCellModel::thumbnailRevision(const CaptureHistoryItem& item)
{
    return QStringLiteral("%1-%2x%3-%4")
        .arg(item.id)
        .arg(item.pixelWidth)
        .arg(item.pixelHeight)
        .arg(item.isAnnotated ? QStringLiteral("true") : QStringLiteral("false"));
}

QString CaptureHistoryCellModel::pixelSizeText(const CaptureHistoryItem& item)
{
    return QStringLiteral("%1 \u00D7 %2").arg(item.pixelWidth).arg(item.pixelHeight);
}

QDateTime CaptureHistoryCellModel::createdDate(const CaptureHistoryItem& item)
{
    return ReferenceDate::date(item.createdAt).toLocalTime();
}

QString CaptureHistoryCellModel::dateText(const CaptureHistoryItem& item, const QLocale& locale)
{
    const QDateTime created = createdDate(item);
    // The locale's own long date without the weekday and with a named month abbreviated, then its short time.
    QString dateFormat = locale.dateFormat(QLocale::LongFormat);
    // Takes the commas and spaces around the weekday along with it, wherever the locale puts it:
    // dddd, MMMM d, yyyy becomes MMMM d, yyyy, and the next step makes that MMM d, yyyy.
    dateFormat.remove(QRegularExpression(QStringLiteral("[,\\s]*dddd[,\\s]*")));
    dateFormat.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    // Drops seconds together with their separator if the locale's short time has them, so HH:mm:ss
    // becomes HH:mm.
    timeFormat.remove(QRegularExpression(QStringLiteral("[:.]?s+")));
    const QString format = dateFormat.trimmed() + QLatin1Char(' ') + timeFormat;
    return locale.toString(created, format);
}

void CaptureHistoryCellModel::setItem(const CaptureHistoryItem& item)
{
    if (item == m_item)
        return;
    m_item = item;
    emit itemChanged();
    // An empty loaded revision means that no thumbnail has been asked for yet, so a changed item
    // does not start a load by itself.
    if (!m_loadedRevision.isEmpty() && m_loadedRevision != thumbnailRevision(m_item))
        loadThumbnail();
}

// Shows a thumbnail the caller already has. Raising the counter makes a load still under way
// stale, so it cannot overwrite this image. The revision is taken from the current item, so a
// changed item has to be set first, or setItem() would load again.
void CaptureHistoryCellModel::adoptThumbnail(const QImage& thumbnail)
{
    m_loadedRevision = thumbnailRevision(m_item);
    ++m_thumbnailLoad;
    m_thumbnail = thumbnail;
    emit thumbnailChanged();
}

void CaptureHistoryCellModel::loadThumbnail()
{
    const QString revision = thumbnailRevision(m_item);
    if (revision == m_loadedRevision)
        return;
    // Noted before the load ends, so repeated calls in the meantime do not start a second one.
    m_loadedRevision = revision;
    startThumbnailLoad();
}

void CaptureHistoryCellModel::setPreviewPixelSize(QSize size)
{
    if (size == m_previewPixelSize)
        return;
    m_previewPixelSize = size;
    // Before the first thumbnail request the size is only remembered. Afterwards the same revision
    // is loaded again, because the image was reduced for the old size.
    if (!m_loadedRevision.isEmpty())
        startThumbnailLoad();
}

void CaptureHistoryCellModel::startThumbnailLoad()
{
    runThumbnailLoad(QPointer<CaptureHistoryCellModel>(this), &m_store, m_item, ++m_thumbnailLoad, m_previewPixelSize);
}

QCoro::Task<> CaptureHistoryCellModel::runThumbnailLoad(QPointer<CaptureHistoryCellModel> self, CaptureHistoryStore* store,
                                                      CaptureHistoryItem item, quint64 load, QSize fitWithin)
{
    const std::optional<QImage> loaded = co_await store->loadThumbnailAsync(item, fitWithin);
    // A newer revision or preview size started its own load; this one is stale.
    if (!self || self->m_thumbnailLoad != load)
        co_return;
    // A failed load clears the thumbnail instead of leaving the previous picture in place.
    self->m_thumbnail = loaded.value_or(QImage());
    emit self->thumbnailChanged();
}

void CaptureHistoryCellModel::setLoadingImage(bool loading)
{
    if (m_loadingImage == loading)
        return;
    m_loadingImage = loading;
    emit loadingImageChanged(loading);
}

void CaptureHistoryCellModel::withImage(std::function<void(const QImage&)> use)
{
    // A request made while another is loading is dropped, not queued: copying while an open is
    // still loading does nothing.
    if (m_loadingImage)
        return;
    setLoadingImage(true);
    runWithImage(QPointer<CaptureHistoryCellModel>(this), &m_store, m_item, std::move(use), m_actions.outputs);
}

QCoro::Task<> CaptureHistoryCellModel::runWithImage(QPointer<CaptureHistoryCellModel> self, CaptureHistoryStore* store,
                                                  CaptureHistoryItem item, std::function<void(const QImage&)> use,
                                                  std::shared_ptr<CaptureHistoryOutputs> outputs)
{
    const std::optional<QImage> image = co_await store->loadImageAsync(item);
    // The action finishes even when the card went away meanwhile.
    if (image) {
        use(*image);
    } else if (outputs) {
        outputs->showMissingImageAlert();
    }
    // Cleared only after the callback or the alert, so the card stays busy until the action itself
    // has returned.
    if (self)
        self->setLoadingImage(false);
}

void CaptureHistoryCellModel::open()
{
    // Captures the shared editor and not this, because the callback may run after the card is
    // gone. The other actions follow the same rule.
    withImage([editor = m_actions.editor](const QImage& image) {
        if (editor)
            editor->annotate(image);
    });
}

void CaptureHistoryCellModel::annotate()
{
    open();
}

void CaptureHistoryCellModel::copy()
{
    withImage([outputs = m_actions.outputs](const QImage& image) {
        if (outputs)
            outputs->copyImage(image);
    });
}

void CaptureHistoryCellModel::save()
{
    // Read at the moment of the action.
    const ImageFormat format = m_preferences.defaultImageFormat() == ImageFormatPreference::jpeg
        ? ImageFormat::jpeg(0.9)
        : ImageFormat::png();
    // Taken before the load starts, so the date belongs to the item that was clicked even if
    // setItem() replaces it meanwhile.
    const QDateTime captured = createdDate(m_item);
    withImage([outputs = m_actions.outputs, format, captured](const QImage& image) {
        if (outputs)
            outputs->saveImage(image, format, captured);
    });
}

void CaptureHistoryCellModel::togglePin()
{
    CaptureHistoryPinning* pins = m_actions.pins;
    // Unpinning needs only the id and skips the image load, so it works while another action is
    // loading. The pinned flag is not changed here; it follows when setItem() brings the updated
    // item.
    if (m_item.isPinned) {
        if (pins)
            pins->unpinHistoryItem(m_item.id);
        return;
    }
    withImage([pins, id = m_item.id](const QImage& image) {
        if (pins)
            pins->pinHistoryItem(image, id);
    });
}

void CaptureHistoryCellModel::revealInFileManager()
{
    if (!m_actions.outputs)
        return;
    // Needs the path and not the pixels, so it bypasses withImage() and its busy flag. An item
    // without a path gets the same alert as an image that fails to load.
    const std::optional<QString> path = m_store.filePath(m_item);
    if (!path) {
        m_actions.outputs->showMissingImageAlert();
        return;
    }
    m_actions.outputs->revealFile(*path);
}

void CaptureHistoryCellModel::deleteItem()
{
    // Does not wait for a running action: that one holds its own copy of the item and reports a
    // missing image itself if its load finds nothing.
    m_store.deleteItem(m_item.id);
}
