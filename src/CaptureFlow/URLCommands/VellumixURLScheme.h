#pragma once

#include <QSet>
#include <QString>

// The URL schemes the application answers to, lower case: its own "vellumix", the one scheme its desktop entry
// registers (x-scheme-handler/vellumix). Computed on first use, then only read; safe from any thread.
namespace VellumixURLScheme {

const QSet<QString>& registered();

}  // namespace VellumixURLScheme
