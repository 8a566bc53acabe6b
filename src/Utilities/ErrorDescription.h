#pragma once

#include <QString>

#include <exception>

namespace ErrorDescription {

// The message of any error: a LocalizedError's description, else what().
QString of(const std::exception& error);

}  // namespace ErrorDescription
