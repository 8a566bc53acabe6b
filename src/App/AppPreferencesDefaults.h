/*
 * Expands the rows of the settings table into one constant per setting, which AppPreferences uses
 * to initialise its members and as its fallbacks, and AppPreferencesSnapshot for its fields.
 */
#pragma once

#include "Annotation/Tools/AnnotationToolType.h"
#include "App/AppPreferencesTable.h"
#include "App/QuickAccessPosition.h"
#include "Capture/CapturePreset.h"
#include "Storage/ImageFormatPreference.h"

// The value each setting of AppPreferencesTable.h has while nothing usable is stored.
struct AppPreferencesDefaults
{
#define VX_SWITCH_DEFAULT(name, Name, defaultValue) static inline const bool name = defaultValue;
// The maximum is dropped here and nothing compares the default with it, so a row must keep its
// default within 1 to maximum.
#define VX_COUNT_DEFAULT(name, Name, defaultValue, maximum) static inline const int name = defaultValue;
#define VX_TYPED_DEFAULT(Type, name, Name, defaultValue) static inline const Type name = defaultValue;
    VX_APP_PREFERENCES_SWITCHES(VX_SWITCH_DEFAULT)
    VX_APP_PREFERENCES_COUNTS(VX_COUNT_DEFAULT)
    VX_APP_PREFERENCES_CHOICES(VX_TYPED_DEFAULT)
    VX_APP_PREFERENCES_ENCODED(VX_TYPED_DEFAULT)
#undef VX_SWITCH_DEFAULT
#undef VX_COUNT_DEFAULT
#undef VX_TYPED_DEFAULT
};
