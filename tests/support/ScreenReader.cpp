#include "support/ScreenReader.h"

#include "Platform/X11/XcbConnection.h"

#include <xcb/shm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <memory>
#include <mutex>

namespace {

// One process's way to the screen: the connection to $DISPLAY and the segment the server writes into.
class SharedScreen
{
public:
    ~SharedScreen() { forget(); }

    QImage read(const QRect& area)
    {
        if (!connect())
            return {};
        QImage image = readOnce(area);
        // A server that went away (the test's session ended, a new one started) is reached again once.
        if (image.isNull() && xcb_connection_has_error(m_connection->get()) && connect())
            image = readOnce(area);
        return image;
    }

private:
    bool connect()
    {
        const QString display = qEnvironmentVariable("DISPLAY");
        if (m_connection && display == m_display && !xcb_connection_has_error(m_connection->get()))
            return true;
        forget();
        m_connection = XcbConnection::open(nullptr, display);
        m_display = display;
        m_sharingRefused = false;
        return m_connection != nullptr;
    }

    void forget()
    {
        detach();
        m_connection.reset();
    }

    QImage readOnce(const QRect& area)
    {
        xcb_connection_t* c = m_connection->get();
        // The root's size now: RandR may have changed it since the connection was made.
        xcb_get_geometry_reply_t* root = xcb_get_geometry_reply(c, xcb_get_geometry(c, m_connection->root()), nullptr);
        if (!root)
            return {};
        const QSize screen(root->width, root->height);
        std::free(root);
        const QRect read = area.intersected(QRect(QPoint(0, 0), screen));
        if (read.isEmpty())
            return {};
        // Room for the whole screen, so that areas of every size share one segment.
        if (m_connection->screen()->root_depth >= 24 && attach(size_t(screen.width()) * size_t(screen.height()) * 4)) {
            xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(
                c,
                xcb_shm_get_image(c, m_connection->root(), int16_t(read.x()), int16_t(read.y()), uint16_t(read.width()),
                                  uint16_t(read.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, m_segment, 0),
                nullptr);
            if (reply) {
                std::free(reply);
                return QImage(static_cast<const uchar*>(m_memory), read.width(), read.height(), read.width() * 4,
                              QImage::Format_RGB32)
                    .copy();
            }
        }
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_connection->root(), int16_t(read.x()), int16_t(read.y()),
                          uint16_t(read.width()), uint16_t(read.height()), ~0u),
            nullptr);
        if (!reply)
            return {};
        QImage image(xcb_get_image_data(reply), read.width(), read.height(), QImage::Format_RGB32);
        QImage copy = image.copy();
        std::free(reply);
        return copy;
    }

    // A segment of at least `bytes` attached to the server; false where shared memory is out of reach.
    bool attach(size_t bytes)
    {
        if (m_memory && m_bytes >= bytes)
            return true;
        detach();
        // A server that refused once (no MIT-SHM, or not this process's memory) is read over the socket from then on.
        if (m_sharingRefused)
            return false;
        m_sharingRefused = true;
        if (!m_connection->hasExtension("MIT-SHM"))
            return false;
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0)
            return false;
        void* memory = shmat(id, nullptr, 0);
        xcb_connection_t* c = m_connection->get();
        const xcb_shm_seg_t segment = xcb_generate_id(c);
        xcb_generic_error_t* error = memory == reinterpret_cast<void*>(-1)
            ? nullptr
            : xcb_request_check(c, xcb_shm_attach_checked(c, segment, uint32_t(id), 0));
        // Marked for removal at once: it goes when the server and this process have let go of it, however the
        // test ends.
        shmctl(id, IPC_RMID, nullptr);
        if (memory == reinterpret_cast<void*>(-1))
            return false;
        if (error) {
            std::free(error);
            shmdt(memory);
            return false;
        }
        m_memory = memory;
        m_bytes = bytes;
        m_segment = segment;
        m_sharingRefused = false;
        return true;
    }

    void detach()
    {
        if (!m_memory)
            return;
        if (m_connection && !xcb_connection_has_error(m_connection->get())) {
            xcb_shm_detach(m_connection->get(), m_segment);
            xcb_flush(m_connection->get());
        }
        shmdt(m_memory);
        m_memory = nullptr;
        m_bytes = 0;
    }

    QString m_display;
    std::unique_ptr<XcbConnection> m_connection;
    void* m_memory = nullptr;
    size_t m_bytes = 0;
    xcb_shm_seg_t m_segment = 0;
    bool m_sharingRefused = false;
};

}  // namespace

QImage ScreenReader::read(const QRect& area)
{
    static std::mutex mutex;
    static SharedScreen screen;
    const std::lock_guard lock(mutex);
    return screen.read(area);
}
