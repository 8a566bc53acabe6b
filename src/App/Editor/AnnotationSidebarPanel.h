#pragma once

// The panels of the editor's sidebar, in rail order.
enum class AnnotationSidebarPanel { layers, background, crop };
