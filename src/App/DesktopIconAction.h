#pragma once

// What a link asks of the desktop icons.
enum class DesktopIconAction { hide, show, toggle };
