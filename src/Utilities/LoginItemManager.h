#pragma once

class AutostartEntry;

// Launch at login through the XDG autostart entry.
namespace LoginItemManager {

// Returns true when the entry matches `enabled` at the end; false (and a log line) when the change failed.
bool setEnabled(bool enabled);
bool setEnabled(bool enabled, const AutostartEntry& entry);
bool isEnabled();

}  // namespace LoginItemManager
