#pragma once

#include <QString>

// Identity of the application, shared by both modes.
namespace BundleInfo {

inline const QString identifier = QStringLiteral("app.vellumix.Vellumix");
inline const QString displayName = QStringLiteral("Vellumix");
inline const QString urlScheme = QStringLiteral("vellumix");
inline const QString shortVersion = QStringLiteral(VELLUMIX_VERSION);
inline const QString buildVersion = QStringLiteral(VELLUMIX_BUILD);

}  // namespace BundleInfo
