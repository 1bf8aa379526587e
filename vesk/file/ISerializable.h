#pragma once
#include <string>

namespace Vesk {

/// A saved record: knows the full path of its file. The path is set when the record is opened and is
/// never part of the file's content.
class ISerializable {
public:
    virtual ~ISerializable() = default;
    virtual const std::string& path() const = 0;
    virtual void path(std::string value) = 0;
};

/// The non-generic base of saved records: holds the path.
class SerializableBase : public ISerializable {
public:
    const std::string& path() const override { return path_; }
    void path(std::string value) override { path_ = std::move(value); }

private:
    std::string path_;
};

} // namespace Vesk
