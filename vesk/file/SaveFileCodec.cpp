/*
 * Encrypts JSON text and wraps it in the string container, undoes both in reverse order, and
 * computes the matching file size limit.
 */
#include "vesk/file/SaveFileCodec.h"

#include "vesk/file/Cryptography.h"
#include "vesk/file/RecordJson.h"
#include "vesk/file/StringContainer.h"

namespace Vesk {

std::size_t SaveFileCodec::MaxFileBytes() {
    const std::size_t cipher = (RecordJson::maxTextBytes + 15) / 16 * 16;
    // Prefix, longest length field, Base64 text and end byte: for 4194304 bytes of text, 22 + 5 +
    // 5592408 + 1 = 5592436.
    return 22 + 5 + (cipher + 2) / 3 * 4 + 1;
}

std::string SaveFileCodec::Encode(std::string_view json) {
    return StringContainer::Write(Cryptography::Encrypt(json));
}

std::string SaveFileCodec::Decode(std::string_view fileBytes) {
    return Cryptography::Decrypt(StringContainer::Read(fileBytes));
}

} // namespace Vesk
