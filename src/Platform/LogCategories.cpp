/*
 * Gives each logging category its one definition; a category declared in the header but not
 * defined here would fail to link where it is used.
 */
#include "Platform/LogCategories.h"

Q_LOGGING_CATEGORY(lcCapture, "vellumix.capture", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStorage, "vellumix.storage", QtWarningMsg)
Q_LOGGING_CATEGORY(lcOcr, "vellumix.ocr", QtWarningMsg)
Q_LOGGING_CATEGORY(lcCli, "vellumix.cli", QtWarningMsg)
Q_LOGGING_CATEGORY(lcAnnotation, "vellumix.annotation", QtWarningMsg)
Q_LOGGING_CATEGORY(lcApp, "vellumix.app", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPreferences, "vellumix.preferences", QtWarningMsg)
Q_LOGGING_CATEGORY(lcLoginItem, "vellumix.loginitem", QtWarningMsg)
