#pragma once

#include <QLoggingCategory>

// One logging category per subsystem. Warnings and errors are on by default; debug and info output is turned on
// with QT_LOGGING_RULES, for example QT_LOGGING_RULES="vellumix.capture.debug=true" or "vellumix.*.debug=true".
// Errors are logged with qCCritical, which the system journal records at error priority (SystemLog).
Q_DECLARE_LOGGING_CATEGORY(lcCapture)
Q_DECLARE_LOGGING_CATEGORY(lcStorage)
Q_DECLARE_LOGGING_CATEGORY(lcOcr)
Q_DECLARE_LOGGING_CATEGORY(lcCli)
Q_DECLARE_LOGGING_CATEGORY(lcAnnotation)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcPreferences)
Q_DECLARE_LOGGING_CATEGORY(lcLoginItem)
