#pragma once
// The persistent data directory where save files go.
#include <string>

namespace engine {

/// `overrideDir` if given (created if missing), else SDL's per-user preference path for the
/// game. Returns the directory with a trailing '/', or an empty string with a message in
/// `error` if it cannot be created or is not a writable directory.
std::string ResolveDataDirectory(const std::string& overrideDir, std::string* error);

/// Tells the platform that files in the data directory changed and should reach lasting storage: a
/// no-op on the desktop (the writes are already flushed); in the browser it starts writing the
/// directory back to IndexedDB.
void DataDirectoryChanged();

} // namespace engine
