#pragma once
// Opening, saving and deleting saved records. Every read and write runs on a fresh worker thread
// that the caller joins, so file operations never overlap and are complete when a call returns.
#include "vesk/core/String.h"
#include "vesk/file/Device.h"
#include "vesk/file/FileDelegate.h"
#include "vesk/file/ISerializable.h"
#include "vesk/file/RecordJson.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vesk {

class File {
public:
    /// The record read from its file, or a new record with its defaults when no readable file exists.
    /// A missing file is restored from its ".bak" when that reads. An unreadable file is logged,
    /// moved aside to its ".corrupt" name and replaced by the ".bak" record when that one reads, else
    /// by the defaults (an unreadable ".bak" is moved aside too). The first open of a path subscribes the
    /// record for saving on quit (and, when saveEvent has OnPause, on going to the background).
    template <class T>
    static std::shared_ptr<T> Open(const std::string& fileName = "") {
        const std::string path = PathOf<T>(fileName);
        auto result = std::make_shared<T>();
        Codec codec{[result](std::string_view json) { *result = RecordJson::Read<T>(json); },
                    [result] { return RecordJson::Write(*result); }};
        OpenPath(path, codec);
        result->path(path);
        Register(path, [result] { return Save(*result); });
        return result;
    }

    /// Writes the record to its own path, keeping the previous file as ".bak". A failure is logged
    /// and returns false; the file on disk is then as it was.
    template <class T>
    static bool Save(const T& file) {
        return SavePath(file.path(), [&file] { return RecordJson::Write(file); });
    }

    /// Removes the file at `path`.
    static void Delete(const std::string& path);

    /// "(" + full type name + ")" + suffix + fileType.
    template <class T>
    static std::string FileName(const std::string& fileName = "") {
        return String::insert(T::FullTypeName(), "(", ")") + fileName + Device::Settings().fileType;
    }
    template <class T>
    static std::string PathOf(const std::string& fileName = "") {
        return Device::filePath(FileName<T>(fileName));
    }

    /// Runs `work` on a new thread and waits for it; an exception of `work` is rethrown here.
    static void RunOnWorker(const std::function<void()>& work);

    /// Loads the cipher settings of the data directory (provisioning them on the first run) unless
    /// they are loaded already. False, with an error line, when they cannot be had.
    static bool EnsureCipher();

    /// Takes the data directory's lock ("brawl.lock" in it) for the rest of the process, so that a
    /// second copy of the game cannot write the same files. False, with the reason, when another
    /// process holds it.
    static bool LockDataDirectory(const std::string& directory, std::string* error);
    static constexpr const char* lockFileName = "brawl.lock";
    /// Gives the lock up again (a game that quit, in tests; tools that are done with a directory).
    static void UnlockDataDirectory(const std::string& directory);

    static constexpr const char* unreadableMessage =
        "Can't deserialize, file format not found.\nAttemping create another file... ";

private:
    struct Codec {
        std::function<void(std::string_view json)> read;
        std::function<std::string()> write;
    };
    static void OpenPath(const std::string& path, const Codec& codec);
    static void Register(const std::string& path, std::function<bool()> save);
    static bool SavePath(const std::string& path, const std::function<std::string()>& json);
};

} // namespace Vesk
