/*
 * Keeps the three values that key the save cipher in a JSON file, and makes that file when there
 * is none. LoadOrProvision is the entry point: it loads an existing file, or else moves old save
 * files aside, draws random values and stores them. Store publishes a fully written temporary file
 * under the final name without replacing one already there, so when several processes start
 * together the first to publish wins and the others load its file. Nothing reaches Cryptography
 * until Apply is called on the result.
 */
#include "vesk/file/CipherSettings.h"

#include "vesk/file/CipherBackend.h"
#include "vesk/file/Cryptography.h"
#include "vesk/file/RecordFile.h"
#include "vesk/file/SaveFileError.h"
#include "vesk/file/Utf8.h"

#include "engine/platform/DataDirectory.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Vesk {

namespace {

// Joined with the process id in Store's temporary names, so that two calls within one process
// differ as well; atomic because they may come from different threads.
std::atomic<unsigned> storeCounter{0};

/// Store() found settings that another process wrote after this one looked.
struct AlreadyStored : SaveFileError {
    using SaveFileError::SaveFileError;
};

constexpr std::size_t passwordChars = 20;
constexpr std::size_t saltChars = 17;
constexpr std::size_t viChars = 16;
constexpr std::size_t minSaltBytes = 8; // the least salt that PBKDF2 implementations accept

constexpr std::string_view punctuation = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";

// The bound must not be zero, since it is used as a divisor.
std::uint32_t RandomBelow(std::uint32_t bound) {
    // Rejection sampling keeps every value equally likely.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    for (;;) {
        std::uint32_t r;
        if (!CipherBackend::Current().randomBytes(reinterpret_cast<std::uint8_t*>(&r), sizeof r))
            throw SaveFileError("no random numbers for the cipher settings");
        // For a bound of 58 the limit is 4294967280, a multiple of 58; the few draws from there up
        // are thrown away, as they would favour the low remainders.
        if (r < limit) return r % bound;
    }
}

std::string RandomFrom(std::string_view alphabet, std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i)
        s += alphabet[RandomBelow(std::uint32_t(alphabet.size()))];
    return s;
}

// Valid for code points 0x0800 to 0xFFFF outside the surrogates: 0x4E00 becomes E4 B8 80.
void AppendUtf8(std::string& s, std::uint32_t cp) { // three-byte forms only
    s += char(0xE0 | (cp >> 12));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
}

// Space and DEL are refused, and so are bytes from 0x80 up, whether char is signed or not. An
// empty text passes, so callers check the length themselves.
bool PrintableAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

std::string Problem(const std::string& path, const std::string& what) {
    return "cipher settings file " + path + ": " + what;
}

// "cipher.json" gives ".", "/cipher.json" gives "/" and "/data/cipher.json" gives "/data".
std::string DirectoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The name must be longer than the ending, so a file called just ".ea" does not count as a save
// file.
bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() > end.size() && s.substr(s.size() - end.size()) == end;
}

// Gives `from` the new name `to` unless `to` exists. Where the file system has no hard links (the
// browser's), a check and a rename do it: nothing else runs between the two there.
bool LinkNew(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    // Only errors that can mean hard links are unavailable here go on to the rename. Any other,
    // EEXIST above all, returns with errno untouched, because Store reads it to tell a lost race
    // from a failed write.
    if (errno != EMLINK && errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    struct stat st;
    if (::stat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

std::string CipherSettings::PathFor(const std::string& dataDirectory) {
    // A variable that is set but empty counts as unset. Otherwise its value is the whole path, and
    // dataDirectory plays no part in it.
    if (const char* env = std::getenv(environmentVariable); env && *env) return env;
    if (dataDirectory.empty()) return fileName;
    return dataDirectory + (dataDirectory.back() == '/' ? "" : "/") + fileName;
}

CipherSettings CipherSettings::Load(const std::string& path) {
    std::string text;
    try {
        text = RecordFile::Read(path, 64 * 1024);
    } catch (const SaveFileError& e) {
        throw SaveFileError(Problem(path, e.what()));
    }
    // With exceptions turned off the parser returns a discarded value for bad input, so the error
    // thrown below can name the file.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) throw SaveFileError(Problem(path, "not valid JSON"));
    if (!j.is_object()) throw SaveFileError(Problem(path, "not a JSON object"));
    CipherSettings s;
    for (auto [key, field] : {std::pair{"passwordHash", &s.passwordHash}, std::pair{"saltKey", &s.saltKey},
                              std::pair{"viKey", &s.viKey}}) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string())
            throw SaveFileError(Problem(path, std::string("\"") + key + "\" is missing or not a text"));
        *field = it->get<std::string>();
    }
    // The password is checked as UTF-8, not as ASCII, because Generate draws it from outside
    // ASCII.
    if (s.passwordHash.empty() || !Utf8::IsValid(s.passwordHash))
        throw SaveFileError(Problem(path, "\"passwordHash\" must be a non-empty text"));
    if (s.saltKey.size() < minSaltBytes || !PrintableAscii(s.saltKey))
        throw SaveFileError(Problem(path, "\"saltKey\" must be at least 8 printable ASCII characters"));
    // The length is exact because these bytes serve directly as the initialisation vector of one
    // 16-byte block.
    if (s.viKey.size() != viChars || !PrintableAscii(s.viKey))
        throw SaveFileError(Problem(path, "\"viKey\" must be exactly 16 printable ASCII characters"));
    return s;
}

CipherSettings CipherSettings::Generate() {
    CipherSettings s;
    // CJK ideographs: outside ASCII, three bytes each in UTF-8, all assigned characters.
    for (std::size_t i = 0; i < passwordChars; ++i)
        AppendUtf8(s.passwordHash, 0x4E00 + RandomBelow(0x9FFF - 0x4E00 + 1));
    std::string letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters += c;
    for (char c = 'a'; c <= 'z'; ++c)
        letters += c;
    // 52 letters and 32 punctuation marks make 84 symbols to draw from; digits are not among them.
    s.saltKey = RandomFrom(letters + std::string(punctuation), saltChars);
    std::string lower;
    for (char c = 'a'; c <= 'z'; ++c)
        lower += c;
    s.viKey = RandomFrom(lower + std::string(punctuation), viChars);
    return s;
}

void CipherSettings::Store(const std::string& path) const {
    const std::string text =
        nlohmann::ordered_json{{"passwordHash", passwordHash}, {"saltKey", saltKey}, {"viKey", viKey}}.dump(
            2) +
        "\n";
    const std::string dir = DirectoryOf(path);
    // An error here is dropped because a directory that is still missing makes the open below
    // fail, and that is reported.
    std::error_code ignored; // the data directory may not exist before the first run
    std::filesystem::create_directories(dir, ignored);
    // A name of its own: two processes provisioning at once must not write into each other's file.
    const std::string tmp =
        path + ".tmp." + std::to_string(::getpid()) + "-" + std::to_string(storeCounter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw SaveFileError(Problem(path, std::string("cannot be created: ") + std::strerror(errno)));
    // The data is synced before the file gets its final name, so a crash cannot leave that name on
    // half-written settings. A short write counts as a failure.
    bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
    // close() stands first so that the descriptor is released even when the write has already
    // failed.
    ok = ::close(fd) == 0 && ok;
    // link() fails when the file exists, so settings that appeared meanwhile are never replaced.
    if (!ok || !LinkNew(tmp, path)) {
        // errno is saved before unlink() can change it. After a failed write it may already be
        // overwritten by close(), so EIO stands in.
        int e = ok ? errno : EIO;
        ::unlink(tmp.c_str());
        if (e == EEXIST) throw AlreadyStored(Problem(path, "was written meanwhile by another process"));
        throw SaveFileError(Problem(path, std::string("cannot be written: ") + std::strerror(e)));
    }
    ::unlink(tmp.c_str());
    // Syncing the directory makes the new name itself durable. This is best effort: the settings
    // are already in place, so a failure is not reported.
    if (int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    engine::DataDirectoryChanged();
}

// Must run before the first Encrypt or Decrypt, which throw while the settings are empty.
void CipherSettings::Apply() const {
    Cryptography::passwordHash = passwordHash;
    Cryptography::saltKey = saltKey;
    Cryptography::viKey = viKey;
}

CipherSettings CipherSettings::LoadOrProvision(const std::string& dataDirectory,
                                               std::string_view saveExtension,
                                               const std::function<void(const std::string&)>& warn) {
    const std::string path = PathFor(dataDirectory);
    // An existing file is final: if Load throws, the error goes to the caller and no save file is
    // touched.
    if (RecordFile::Exists(path)) return Load(path);

    std::vector<std::string> saves;
    if (DIR* d = ::opendir(dataDirectory.empty() ? "." : dataDirectory.c_str())) {
        const std::string bak = std::string(saveExtension) + ".bak";
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (EndsWith(name, saveExtension) || EndsWith(name, bak)) saves.push_back(name);
        }
        ::closedir(d);
    }
    // readdir() gives names in no fixed order; sorting makes the order of moves and warnings
    // repeatable.
    std::sort(saves.begin(), saves.end());
    if (!saves.empty()) {
        warn("The cipher settings file " + path + " is missing, but " + std::to_string(saves.size()) +
             " save file(s) exist in " + dataDirectory +
             ". New settings are drawn; files written with the old settings cannot be read "
             "with them and are moved aside with \".corrupt\" appended. Restore the old " +
             fileName + " and rename them back to recover them.");
        for (const auto& name : saves) {
            const std::string file = dataDirectory + "/" + name;
            try {
                RecordFile::MoveAside(file);
            } catch (const SaveFileError& e) {
                // One file that cannot be moved is reported and the loop carries on with the rest.
                warn(e.what());
            }
        }
    }
    CipherSettings s = Generate();
    try {
        // Only the lost race is caught here; any other failure to store reaches the caller, so
        // values that were not saved are never returned.
        s.Store(path);
    } catch (const AlreadyStored&) {
        return Load(path); // another process provisioned them first: share its settings
    }
    return s;
}

} // namespace Vesk
