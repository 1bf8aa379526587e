// savefile: reads and writes the game's save files with the game's own cipher settings.
//   savefile dump FILE [--data-dir DIR]    prints the deciphered JSON text
//   savefile write FILE [--data-dir DIR]   reads JSON on standard input and writes FILE
// The settings come from $BRAWL_CIPHER_FILE, else DIR/cipher.json, where DIR defaults to the
// folder that holds FILE. The tool never makes new settings.
#include "engine/core/World.h"
#include "game/shop/ShopManager.h"
#include "vesk/audio/AudioData.h"
#include "vesk/file/CipherSettings.h"
#include "vesk/file/File.h"
#include "vesk/file/RecordFile.h"
#include "vesk/file/RecordJson.h"
#include "vesk/file/SaveFileCodec.h"
#include "vesk/file/SaveFileError.h"
#include "vesk/prefs/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: savefile dump FILE [--data-dir DIR]\n"
                         "       savefile write FILE [--data-dir DIR] < record.json\n");
    return 2;
}

std::string DirectoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// The canonical text of a known record (every field, in declaration order), checked field by field.
template <class T>
std::string Canonical(const std::string& json) {
    return Vesk::RecordJson::Write(Vesk::RecordJson::Read<T>(json));
}

/// A known record's check by file name; none for other files.
std::function<std::string(const std::string&)> CheckerFor(const std::string& fileName) {
    auto named = [&](const char* type) { return fileName.rfind(std::string("(") + type + ")", 0) == 0; };
    if (named(ShopManager::Data::FullTypeName())) return Canonical<ShopManager::Data>;
    if (named(Vesk::AudioData::FullTypeName())) return Canonical<Vesk::AudioData>;
    if (named(Vesk::SettingsStore::FullTypeName())) return Canonical<Vesk::SettingsStore>;
    return nullptr;
}

/// Compact JSON of any text, keys in the order given, with the save files' size and depth limits.
std::string Compact(const std::string& json) {
    Vesk::RecordJson::Parse(json); // limits and syntax
    return Vesk::RecordJson::Dump(nlohmann::ordered_json::parse(json));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string command = argv[1], file = argv[2];
    std::string dataDir = DirectoryOf(file);
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data-dir" && i + 1 < argc)
            dataDir = argv[++i];
        else if (arg.rfind("--data-dir=", 0) == 0)
            dataDir = arg.substr(11);
        else
            return Usage();
    }
    if (command != "dump" && command != "write") return Usage();

    const std::string settings = Vesk::CipherSettings::PathFor(dataDir);
    try {
        if (!Vesk::RecordFile::Exists(settings))
            throw Vesk::SaveFileError(
                "cipher settings file " + settings +
                " does not exist (run the game once, or point BRAWL_CIPHER_FILE at it)");
        Vesk::CipherSettings::Load(settings).Apply();
    } catch (const Vesk::SaveFileError& e) {
        std::fprintf(stderr, "savefile: %s\n", e.what());
        return 2;
    }

    try {
        engine::World world; // sprite names of the preference store resolve to assets of a World
        const auto check = CheckerFor(BaseName(file));
        if (command == "dump") {
            const std::string bytes = Vesk::RecordFile::Read(file, Vesk::SaveFileCodec::MaxFileBytes());
            const std::string text = Vesk::SaveFileCodec::Decode(bytes);
            // Deciphered is not enough: the text must be a record the game would read.
            try {
                check ? check(text) : Compact(text);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "savefile: %s: the deciphered text is not a valid record: %s\n",
                             file.c_str(), e.what());
                return 1;
            }
            std::cout << text << "\n";
            return 0;
        }
        // The game holds the directory's lock while it runs; writing under it would be lost or lose.
        if (std::string why; !Vesk::File::LockDataDirectory(DirectoryOf(file), &why)) {
            std::fprintf(stderr, "savefile: %s; quit the game first\n", why.c_str());
            return 2;
        }
        const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
        const std::string json = check ? check(input) : Compact(input);
        Vesk::RecordFile::Write(file, Vesk::SaveFileCodec::Encode(json));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "savefile: %s: %s\n", file.c_str(), e.what());
        return 1;
    }
}
