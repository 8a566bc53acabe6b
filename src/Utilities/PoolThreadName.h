#pragma once

#include "Platform/ThreadName.h"

#include <QThreadPool>

#include <utility>

// Work for one of our pools that first names its thread after the pool (the pool's objectName, at most 15
// bytes): Qt 6.4 names every pool thread after its class, and a thread list (top -H, the check at quit) should
// say whose thread it is.
template <typename Work>
auto namedAfter(const QThreadPool& pool, Work work)
{
    return [name = pool.objectName().toLatin1(), work = std::move(work)]() mutable {
        ThreadName::setCurrent(name);
        return work();
    };
}
