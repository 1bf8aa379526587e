#pragma once
#include <string>
#include <string_view>

namespace Vesk {

/// Whole-file reads and crash-safe writes of a save file and its companions:
///   path + ".tmp.*"     the new content while it is written, under a name of its own per write
///                       (removed by RemoveLeftovers)
///   path + ".bak"       the file as it was before the last save
///   path + ".corrupt"   the last file found unreadable, kept for recovery; older ones are kept as
///                       ".corrupt.1" (the one before) to ".corrupt.<kQuarantined - 1>"
class RecordFile {
public:
    /// How many unreadable copies of one file are kept; the oldest goes when one more arrives.
    static constexpr int kQuarantined = 5;

    static std::string BackupPath(const std::string& path) { return path + ".bak"; }
    static std::string CorruptPath(const std::string& path) { return path + ".corrupt"; }
    /// The n-th quarantined copy: 0 the newest (CorruptPath), up to kQuarantined - 1.
    static std::string CorruptPath(const std::string& path, int n) {
        return n == 0 ? CorruptPath(path) : CorruptPath(path) + "." + std::to_string(n);
    }

    static bool Exists(const std::string& path);
    /// The whole file; throws SaveFileError when it cannot be read or is larger than maxBytes.
    static std::string Read(const std::string& path, std::size_t maxBytes);
    /// Replaces the file so that a crash at any moment leaves either the old or the new content whole:
    /// the bytes go to a temporary file that is flushed to disk, the old file becomes the ".bak", the
    /// temporary file is renamed over the path and the directory is flushed. Throws SaveFileError (with
    /// the system's reason) when any step fails; the old file is then untouched.
    static void Write(const std::string& path, std::string_view bytes);
    /// Moves an unreadable file to its ".corrupt" name; earlier quarantined copies move one name on
    /// (".corrupt" to ".corrupt.1" ...), and only the oldest beyond kQuarantined is removed.
    static void MoveAside(const std::string& path);
    /// Removes temporary files that an interrupted save left behind (only safe while no other
    /// process saves into the same directory: the game holds the data directory's lock).
    static void RemoveLeftovers(const std::string& path);
    /// Removes the file (not its companions); a missing file is not an error.
    static void Remove(const std::string& path);
};

} // namespace Vesk
