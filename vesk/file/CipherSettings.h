#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Vesk {

/// Where the cipher's three settings come from: a small JSON file, "cipher.json" in the data directory
/// (or the file that BRAWL_CIPHER_FILE names), with the keys "passwordHash", "saltKey" and "viKey".
/// The first run draws fresh random values and writes the file with mode 0600.
class CipherSettings {
public:
    static constexpr const char* fileName = "cipher.json";
    static constexpr const char* environmentVariable = "BRAWL_CIPHER_FILE";

    std::string passwordHash; ///< 20 characters outside ASCII, three UTF-8 bytes each
    std::string saltKey;      ///< 17 printable ASCII letters and punctuation
    std::string viKey;        ///< 16 printable ASCII characters

    /// BRAWL_CIPHER_FILE when set, else dataDirectory/cipher.json.
    static std::string PathFor(const std::string& dataDirectory);
    /// Reads and checks a settings file; throws SaveFileError naming the file and the problem.
    static CipherSettings Load(const std::string& path);
    /// Fresh random values of the form above.
    static CipherSettings Generate();
    /// Writes a new settings file with mode 0600; never replaces an existing one (throws instead).
    void Store(const std::string& path) const;
    /// Makes these the values that Cryptography uses.
    void Apply() const;

    /// The settings of dataDirectory: loaded when the file exists, provisioned when it does not. When
    /// save files (names ending in saveExtension, or in saveExtension + ".bak") already exist but the
    /// settings do not, they cannot be read with new values: each is moved aside to its name with
    /// ".corrupt" appended, and `warn` says so before the new settings are written. A settings file
    /// that exists but is malformed throws and is left as it is.
    static CipherSettings LoadOrProvision(const std::string& dataDirectory, std::string_view saveExtension,
                                          const std::function<void(const std::string&)>& warn);
};

} // namespace Vesk
