#pragma once
#include <string>
#include <string_view>

namespace Vesk {

/// Whole-file reads and crash-safe writes of a save file and its companions:
///   path + ".tmp"     the new content while it is written (removed by RemoveLeftovers)
///   path + ".bak"     the file as it was before the last save
///   path + ".corrupt" the last file found unreadable, kept for recovery
class RecordFile {
public:
    static std::string TempPath(const std::string& path) { return path + ".tmp"; }
    static std::string BackupPath(const std::string& path) { return path + ".bak"; }
    static std::string CorruptPath(const std::string& path) { return path + ".corrupt"; }

    static bool Exists(const std::string& path);
    /// The whole file; throws SaveFileError when it cannot be read or is larger than maxBytes.
    static std::string Read(const std::string& path, std::size_t maxBytes);
    /// Replaces the file so that a crash at any moment leaves either the old or the new content whole:
    /// the bytes go to a temporary file that is flushed to disk, the old file becomes the ".bak", the
    /// temporary file is renamed over the path and the directory is flushed. Throws SaveFileError (with
    /// the system's reason) when any step fails; the old file is then untouched.
    static void Write(const std::string& path, std::string_view bytes);
    /// Moves an unreadable file to its ".corrupt" name (an older one is replaced).
    static void MoveAside(const std::string& path);
    /// Removes temporary files that an interrupted save left behind.
    static void RemoveLeftovers(const std::string& path);
    /// Removes the file (not its companions); a missing file is not an error.
    static void Remove(const std::string& path);
};

} // namespace Vesk
