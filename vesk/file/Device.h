#pragma once
// The save files' settings asset, loaded by class name from assets/resources/Device.json.
#include "engine/core/Resources.h"
#include "vesk/core/ScriptableSingleton.h"
#include "vesk/file/LogType.h"
#include "vesk/file/SaveEvent.h"

#include <string>

namespace Vesk {

class Device : public ScriptableSingleton<Device> {
    ENGINE_ASSET(Device)
public:
    LogType logType = LogType::Error;
    SaveEvent saveEvent = SaveEvent::OnQuit;
    std::string fileDirectory =
        "/Vesk/File/Files";       ///< kept in the settings; files go directly in the data directory
    std::string fileType = ".ea"; ///< file name extension, with its dot

    /// Every file is written and read through the cipher.
    bool encrypt() const { return true; }

    /// The persistent data directory joined with `fileName`.
    static std::string filePath(const std::string& fileName);

    /// The loaded asset; when it is missing, an error line names the file once and built-in
    /// defaults stand in, so that saving still works.
    static const Device& Settings();

    template <class V>
    void Fields(V& v) {
        v("logType", logType);
        v("saveEvent", saveEvent);
        v("fileDirectory", fileDirectory);
        v("fileType", fileType);
    }
};

} // namespace Vesk
