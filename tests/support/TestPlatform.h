#pragma once

class PlatformBackend;

// The platform backend of a test process, made on first use and kept for the process's life (the services that
// tests build hold references to it).
PlatformBackend& testPlatform();
