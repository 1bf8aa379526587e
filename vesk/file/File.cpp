#include "vesk/file/File.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "vesk/file/CipherSettings.h"
#include "vesk/file/RecordFile.h"
#include "vesk/file/SaveFileCodec.h"
#include "vesk/file/SaveFileError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace Vesk {

namespace {

/// Lines gathered on a worker thread and written to the log by the thread that waited for it.
struct LogLines {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    void Add(engine::LogLevel level, std::string text) { lines.emplace_back(level, std::move(text)); }
    void Flush() {
        for (auto& [level, text] : lines)
            engine::Log::Write(level, text);
        lines.clear();
    }
};

std::string loadedCipherFrom; // the settings file Cryptography holds the values of

// The data directories whose lock this process holds, with the lock file's descriptor. A second
// lock of the same file from this process would be refused by flock, hence the table.
std::mutex heldLocksMutex;
std::map<std::string, int>& HeldLocks() {
    static std::map<std::string, int> held;
    return held;
}

/// The record of `path`, read through `codec`; throws SaveFileError when the file is unreadable.
void ReadRecord(const std::string& path, const std::function<void(std::string_view)>& read) {
    const std::string json = SaveFileCodec::Decode(RecordFile::Read(path, SaveFileCodec::MaxFileBytes()));
    read(json);
}

void WriteRecord(const std::string& path, const std::string& json) {
    RecordFile::Write(path, SaveFileCodec::Encode(json));
}

} // namespace

void File::RunOnWorker(const std::function<void()>& work) {
#ifdef __EMSCRIPTEN__
    // The browser build has no threads: the work runs here.
    work();
#else
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
    });
    worker.join();
    if (error) std::rethrow_exception(error);
#endif
}

void File::UnlockDataDirectory(const std::string& directory) {
    const std::string dir = directory.empty() ? "." : directory;
    std::lock_guard<std::mutex> guard(heldLocksMutex);
    auto& held = HeldLocks();
    if (auto it = held.find(dir); it != held.end()) {
        ::close(it->second); // closing the only descriptor releases the lock
        held.erase(it);
    }
}

bool File::LockDataDirectory(const std::string& directory, std::string* error) {
    // One lock file per directory, locked once and held until the process ends.
    const std::string dir = directory.empty() ? "." : directory;
    std::lock_guard<std::mutex> guard(heldLocksMutex);
    auto& held = HeldLocks();
    if (held.count(dir)) return true;
    const std::string lockPath = dir + (dir.back() == '/' ? "" : "/") + lockFileName;
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = "cannot open " + lockPath + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        if (error)
            *error = e == EWOULDBLOCK ? "another copy of the game is running with the data directory " + dir
                                      : "cannot lock " + lockPath + ": " + std::strerror(e);
        return false;
    }
    held[dir] = fd;
    return true;
}

bool File::EnsureCipher() {
    const std::string dir = engine::Application::PersistentDataPath();
    const std::string settingsPath = CipherSettings::PathFor(dir);
    if (std::string why; !LockDataDirectory(dir, &why)) {
        // The other copy owns the files: this one must neither repair nor overwrite them.
        engine::Log::Error(why +
                           "; this one neither reads nor writes save files (give it its own --data-dir).");
        return false;
    }
    if (!loadedCipherFrom.empty() && loadedCipherFrom == settingsPath) return true;
    try {
        CipherSettings s =
            CipherSettings::LoadOrProvision(dir.empty() ? "." : dir, Device::Settings().fileType,
                                            [](const std::string& m) { engine::Log::Warning(m); });
        s.Apply();
        loadedCipherFrom = settingsPath;
        return true;
    } catch (const SaveFileError& e) {
        engine::Log::Error(std::string(e.what()) +
                           "; save files are neither read nor written until it is fixed.");
        return false;
    }
}

void File::OpenPath(const std::string& path, const Codec& codec) {
    const Device& device = Device::Settings();
    const bool logErrors = HasFlag(device.logType, LogType::Error);
    FileDelegate::Init();
    if (!EnsureCipher()) return; // the defaults, and the files stay untouched

    LogLines log;
    auto writeDefaults = [&] {
        try {
            WriteRecord(path, codec.write());
        } catch (const std::exception& e) {
            log.Add(engine::LogLevel::Error, "Can't write the save file " + path + ": " + e.what());
        }
    };
    // Reads a companion file (the ".bak") in place of the record; one that does not read is moved
    // aside, so that no later save replaces it before anyone looked at it.
    auto readBackup = [&](const std::string& bak) {
        try {
            ReadRecord(bak, codec.read);
            if (logErrors) log.Add(engine::LogLevel::Warning, path + ": restored from " + bak);
            return true;
        } catch (const SaveFileError& e) {
            if (logErrors)
                log.Add(engine::LogLevel::Error, bak + " is unreadable too (" + e.what() +
                                                     "); it is kept as " + RecordFile::CorruptPath(bak) +
                                                     " and the defaults are used");
        }
        try {
            RecordFile::MoveAside(bak);
        } catch (const SaveFileError& e) {
            log.Add(engine::LogLevel::Error, e.what());
        }
        return false;
    };
    try {
        RunOnWorker([&] {
            RecordFile::RemoveLeftovers(path);
            const std::string bak = RecordFile::BackupPath(path);
            if (!RecordFile::Exists(path)) {
                // A repair interrupted after the bad file was moved aside, or a file removed by
                // hand: the ".bak" holds the last record, not the defaults.
                if (RecordFile::Exists(bak)) readBackup(bak);
                return writeDefaults();
            }
            try {
                return ReadRecord(path, codec.read);
            } catch (const SaveFileError& e) {
                if (logErrors) {
                    log.Add(engine::LogLevel::Error, unreadableMessage);
                    log.Add(engine::LogLevel::Error, path + ": " + e.what() + "; the file is kept as " +
                                                         RecordFile::CorruptPath(path));
                }
            }
            // Each step leaves something to recover from if the process dies after it: the bad file
            // moves aside (the ".bak" stays), then the record read from the ".bak" is written under
            // the file's name (a new file: the ".bak" is not replaced).
            try {
                RecordFile::MoveAside(path);
            } catch (const SaveFileError& e) {
                // A file that could not be moved aside is not written over: a save would make the
                // unreadable file the ".bak".
                log.Add(engine::LogLevel::Error, e.what());
                return;
            }
            if (RecordFile::Exists(bak)) readBackup(bak);
            writeDefaults(); // the restored record, or the defaults
        });
    } catch (const std::exception& e) {
        log.Add(engine::LogLevel::Error, "Can't open the save file " + path + ": " + e.what());
    }
    log.Flush();
}

void File::Register(const std::string& path, std::function<bool()> save) {
    const Device& device = Device::Settings();
    FileDelegate& delegate = FileDelegate::instance();
    if (std::find(delegate.openedFiles.begin(), delegate.openedFiles.end(), path) ==
        delegate.openedFiles.end()) {
        delegate.openedFiles.push_back(path);
        auto logSave = [path](const char* event) {
            if (HasFlag(Device::Settings().logType, LogType::Info))
                engine::Log::Info(String::format("File saved, event {0}\n{1}", event, path));
        };
        // Logged once the file is on disk: a failed save logs its own error instead.
        delegate.onQuit.Add([save, logSave] {
            if (save()) logSave("OnQuit");
        });
        if (HasFlag(device.saveEvent, SaveEvent::OnPause))
            delegate.onPause.Add([save, logSave](bool paused) {
                if (!paused) return;
                if (save()) logSave("OnPause");
            });
    }
    if (HasFlag(device.logType, LogType::Info)) engine::Log::Info("File Openned.\n" + path);
}

bool File::SavePath(const std::string& path, const std::function<std::string()>& json) {
    if (path.empty()) {
        engine::Log::Error("Can't save a record that was never opened: it has no path.");
        return false;
    }
    if (!EnsureCipher()) return false;
    try {
        const std::string text = json();
        RunOnWorker([&] { WriteRecord(path, text); });
        return true;
    } catch (const std::exception& e) {
        // Always reported: the player's progress is not on disk.
        engine::Log::Error("Can't save " + path + ": " + e.what() + "; the previous file is kept.");
        return false;
    }
}

void File::Delete(const std::string& path) {
    try {
        RecordFile::Remove(path);
    } catch (const SaveFileError& e) {
        engine::Log::Error(e.what());
    }
}

} // namespace Vesk
