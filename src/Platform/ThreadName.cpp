/*
 * Names the calling thread, shortening names that pthread_setname_np would reject for their
 * length.
 */
#include "Platform/ThreadName.h"

#include <pthread.h>

namespace ThreadName {

void setCurrent(const QByteArray& name)
{
    if (name.isEmpty())
        return;
    pthread_setname_np(pthread_self(), name.left(15).constData());
}

}  // namespace ThreadName
