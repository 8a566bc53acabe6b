#pragma once

#include <QString>

// Identity of the application, shared by both modes.
namespace BundleInfo {

inline const QString identifier = QStringLiteral("app.vellumix.Vellumix");
inline const QString displayName = QStringLiteral("Vellumix");
inline const QString urlScheme = QStringLiteral("vellumix");
// From the build's configured version header (BundleInfo.cpp).
extern const QString shortVersion;
extern const QString buildVersion;

}  // namespace BundleInfo
