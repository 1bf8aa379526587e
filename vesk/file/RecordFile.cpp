/*
 * Reads save files whole and replaces them by way of temporary files. A write fills and flushes a
 * temporary file, gives the previous file the backup name, renames the temporary file over the
 * path and then flushes the directory. Unreadable files are shifted along a row of numbered names
 * instead of being deleted at once. Failures of these steps reach the caller as SaveFileError.
 */
#include "vesk/file/RecordFile.h"

#include "vesk/file/SaveFileError.h"

#include "engine/platform/DataDirectory.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Vesk {

namespace {

std::string Reason(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// A bare file name gives "." and a file directly under the root gives "/"; "/data/a.sav" gives
// "/data".
std::string DirectoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Closes the descriptor when the scope ends, also when an exception is thrown. Release hands the
// descriptor over and leaves -1 behind, so a caller that checks the result of close itself does
// not have it closed a second time.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int Release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

// A rename changes the directory, not the file, so it needs a flush of its own to outlast a power
// loss.
void FlushDirectory(const std::string& path) {
    Fd dir{::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0) throw SaveFileError(Reason("cannot open the directory of", path));
    // EINVAL is let through because some file systems do not support fsync on a directory.
    if (::fsync(dir.fd) != 0 && errno != EINVAL)
        throw SaveFileError(Reason("cannot flush the directory of", path));
    engine::DataDirectoryChanged();
}

std::string BaseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// A temporary name next to `path` that no other write, in this process or another, uses.
std::string UniqueTemp(const std::string& prefix) {
    // The process id separates processes and the atomic counter separates writes within one, also
    // on different threads: "a.sav.tmp.812-0", then "a.sav.tmp.812-1".
    static std::atomic<unsigned> counter{0};
    return prefix + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}
std::string TempPrefix(const std::string& path) {
    return path + ".tmp";
}
std::string BackupTempPrefix(const std::string& path) {
    return RecordFile::BackupPath(path) + ".tmp";
}

/// For file systems without hard links: a flushed copy of `from` at `to`.
bool CopyFile(const std::string& from, const std::string& to) {
    Fd in{::open(from.c_str(), O_RDONLY | O_CLOEXEC)};
    Fd out{::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
    if (in.fd < 0 || out.fd < 0) return false;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(in.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            // write may take fewer bytes than it was offered, so the loop goes on from the first
            // byte not yet written.
            ssize_t w = ::write(out.fd, buf + done, std::size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return false;
            done += w;
        }
    }
    // fsync needs the descriptor still open, and either call can report a write error that was
    // delayed until now.
    return ::fsync(out.fd) == 0 && ::close(out.Release()) == 0;
}

} // namespace

bool RecordFile::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string RecordFile::Read(const std::string& path, std::size_t maxBytes) {
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0) throw SaveFileError(Reason("cannot open", path));
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) throw SaveFileError(Reason("cannot read", path));
    if (!S_ISREG(st.st_mode)) throw SaveFileError(path + " is not a regular file");
    // Refuses an oversized file before reading it. The check in the loop below covers a file that
    // grows after fstat, so at most one buffer beyond the limit is held.
    if (std::uint64_t(st.st_size) > maxBytes) throw SaveFileError(path + " is larger than any save file");
    std::string bytes;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw SaveFileError(Reason("cannot read", path));
        }
        if (n == 0) break;
        bytes.append(buf, std::size_t(n));
        if (bytes.size() > maxBytes) throw SaveFileError(path + " is larger than any save file");
    }
    return bytes;
}

void RecordFile::Write(const std::string& path, std::string_view bytes) {
    const std::string tmp = UniqueTemp(TempPrefix(path));
    // O_EXCL refuses a name that exists already, so a leftover is not written over. Mode 0600 lets
    // only the owner read and write the save.
    Fd f{::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
    if (f.fd < 0) throw SaveFileError(Reason("cannot create", tmp));
    try {
        for (std::size_t done = 0; done < bytes.size();) {
            ssize_t n = ::write(f.fd, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                throw SaveFileError(Reason("cannot write", tmp));
            }
            done += std::size_t(n);
        }
        // The content must be on disk before the rename, or a crash could leave the path naming an
        // empty or partial file.
        if (::fsync(f.fd) != 0) throw SaveFileError(Reason("cannot flush", tmp));
        if (::close(f.Release()) != 0) throw SaveFileError(Reason("cannot close", tmp));
        if (Exists(path)) {
            // The old file stays in place until the rename below; its ".bak" is a second name for it.
            const std::string bakTmp = UniqueTemp(BackupTempPrefix(path));
            // A hard link gives the old content a second name without taking it away from the
            // path, as a rename to the backup name would. It is made under a temporary name
            // because link cannot replace an existing backup, while the rename below can.
            if (::link(path.c_str(), bakTmp.c_str()) != 0 && !CopyFile(path, bakTmp)) {
                ::unlink(bakTmp.c_str());
                throw SaveFileError(Reason("cannot keep the previous file as", BackupPath(path)));
            }
            if (::rename(bakTmp.c_str(), BackupPath(path).c_str()) != 0) {
                // unlink may change errno, so the reason of the failed rename is put back before
                // Reason reads it.
                int e = errno;
                ::unlink(bakTmp.c_str());
                errno = e;
                throw SaveFileError(Reason("cannot keep the previous file as", BackupPath(path)));
            }
        }
        // Until this rename succeeds, the path still names the old file.
        if (::rename(tmp.c_str(), path.c_str()) != 0) throw SaveFileError(Reason("cannot replace", path));
    } catch (...) {
        ::unlink(tmp.c_str());
        throw;
    }
    FlushDirectory(path);
}

void RecordFile::MoveAside(const std::string& path) {
    // Make room at ".corrupt": every kept copy moves one name on; the oldest beyond the bound goes.
    if (Exists(CorruptPath(path))) {
        ::unlink(CorruptPath(path, kQuarantined - 1).c_str());
        // Starts at the old end so that no copy lands on one that has not moved yet. With
        // kQuarantined at 5 the last number is 4: that copy is removed, then 3 becomes 4, 2
        // becomes 3, 1 becomes 2 and the unnumbered one becomes 1.
        for (int n = kQuarantined - 2; n >= 0; --n)
            if (Exists(CorruptPath(path, n)) &&
                ::rename(CorruptPath(path, n).c_str(), CorruptPath(path, n + 1).c_str()) != 0)
                throw SaveFileError(Reason("cannot keep the earlier unreadable copy", CorruptPath(path, n)));
    }
    if (::rename(path.c_str(), CorruptPath(path).c_str()) != 0)
        throw SaveFileError(Reason("cannot move aside", path));
    FlushDirectory(path);
}

void RecordFile::RemoveLeftovers(const std::string& path) {
    const std::string dir = DirectoryOf(path);
    const std::string tmp = BaseName(TempPrefix(path)), bakTmp = BaseName(BackupTempPrefix(path));
    std::vector<std::string> leftovers;
    // Names are collected first and deleted afterwards, so this function does not change the
    // directory while readdir walks it. A directory that cannot be opened yields no names.
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            // rfind at position 0 is a prefix test, so the process id and counter at the end of a
            // temporary name do not matter.
            if (name.rfind(tmp, 0) == 0 || name.rfind(bakTmp, 0) == 0) leftovers.push_back(name);
        }
        ::closedir(d);
    }
    for (const std::string& name : leftovers)
        ::unlink((dir + "/" + name).c_str());
}

void RecordFile::Remove(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw SaveFileError(Reason("cannot remove", path));
    engine::DataDirectoryChanged();
}

} // namespace Vesk
