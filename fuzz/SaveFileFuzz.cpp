// libFuzzer target for the save-file reader. The first byte picks the stage the rest goes to:
//   0: a whole file (container, Base64, cipher, JSON) into every record
//   1: a container only          2: a Base64 text only
//   3: a JSON text into every record (random bytes rarely decipher to JSON, so it gets its own way in)
#include "vesk/audio/AudioData.h"
#include "vesk/file/Base64.h"
#include "vesk/file/CipherSettings.h"
#include "vesk/file/RecordJson.h"
#include "vesk/file/SaveFileCodec.h"
#include "vesk/file/SaveFileError.h"
#include "vesk/file/StringContainer.h"
#include "vesk/prefs/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

struct Shop { // the shop record's fields, without the game layer
    std::int32_t selectedCharacter = 0;
    std::vector<std::int32_t> unlockedCharacters{0};
    std::int32_t _currency = 0;
    template <class V>
    void Fields(V& v) {
        v("selectedCharacter", selectedCharacter);
        v("unlockedCharacters", unlockedCharacters);
        v("_currency", _currency);
    }
};

template <class T>
void ReadAndWriteBack(std::string_view json) {
    T record = Vesk::RecordJson::Read<T>(json);
    // What was read must write and read back to the same text.
    const std::string text = Vesk::RecordJson::Write(record);
    if (Vesk::RecordJson::Write(Vesk::RecordJson::Read<T>(text)) != text) __builtin_trap();
}

void AllRecords(std::string_view json) {
    for (auto read : {&ReadAndWriteBack<Shop>, &ReadAndWriteBack<Vesk::AudioData>,
                      &ReadAndWriteBack<Vesk::SettingsStore>}) {
        try {
            read(json);
        } catch (const Vesk::SaveFileError&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Fixed settings of the fuzzer's own; sprite names need a World, which the fuzzer does not have,
    // so a stored sprite name is refused (and the rest of the reader still runs).
    Vesk::CipherSettings{
        "\xe4\xb8\x80\xe4\xb8\xa5\xe4\xb9\x8a\xe4\xb9\xaf\xe4\xba\x94\xe4\xba\xb9\xe4\xbb\x9e"
        "\xe4\xbc\x83\xe4\xbc\xa8\xe4\xbd\x8d\xe4\xbd\xb2\xe4\xbe\x97\xe4\xbe\xbc\xe4\xbf\xa1"
        "\xe5\x80\x86\xe5\x80\xab\xe5\x81\x90\xe5\x81\xb5\xe5\x82\x9a\xe5\x82\xbf",
        "Salt!Key#Example.", "iv-key:lower&sym"}
        .Apply();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        switch (data[0] % 4) {
        case 0:
            AllRecords(Vesk::SaveFileCodec::Decode(rest));
            break;
        case 1:
            Vesk::StringContainer::Read(rest);
            break;
        case 2:
            Vesk::Base64::Decode(rest);
            break;
        default:
            AllRecords(rest);
        }
    } catch (const Vesk::SaveFileError&) {
    }
    return 0;
}
