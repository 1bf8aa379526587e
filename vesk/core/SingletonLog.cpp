/*
 * Wraps the text in a blue colour tag and logs it at info level.
 */
#include "vesk/core/SingletonLog.h"

#include "engine/core/Log.h"

namespace Vesk::detail {

void LogInitialized(const std::string& text) {
    engine::Log::Info("<color=#0000ffff>" + text + "</color>");
}

} // namespace Vesk::detail
