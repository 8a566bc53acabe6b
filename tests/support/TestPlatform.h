#pragma once

class PlatformBackend;
class WorkerPools;

// The platform backend of a test process, made on first use and kept for the process's life (the services that
// tests build hold references to it).
PlatformBackend& testPlatform();
// The worker pools of a test process, kept like the platform backend.
WorkerPools& testPools();
