// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <sstream>
#include <utility>

namespace {

// Resolve follows at most this many links in a chain; a longer chain or a cycle ends with ELOOP.
constexpr int max_link_hops = 40;

// The German reason for a failed system call.
std::string Reason_of(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return "keine Berechtigung";
    case ENOENT: return "das Verzeichnis gibt es nicht";
    case ENOTDIR: return "ein Teil des Pfades ist kein Verzeichnis";
    case EISDIR: return "es ist ein Verzeichnis";
    case ENOSPC:
    case EDQUOT: return "kein Platz mehr auf dem Datentr\u00e4ger";
    case EFBIG: return "die Datei w\u00fcrde zu gro\u00df";
    case EROFS: return "das Dateisystem ist schreibgesch\u00fctzt";
    case ENAMETOOLONG: return "der Name ist zu lang";
    case ELOOP: return "zu viele symbolische Verkn\u00fcpfungen";
    case EIO: return "Ein-/Ausgabefehler des Datentr\u00e4gers";
    case EMFILE:
    case ENFILE: return "zu viele offene Dateien";
    case EBUSY:
    case ETXTBSY: return "die Datei ist belegt";
    // Any other errno still yields a sentence, with its number.
    default: return "Systemfehler Nummer " + std::to_string(error);
    }
}

WriteResult Failure(const std::string& path, const std::string& why)
{
    return {false, "Die Datei \"" + path + "\" kann nicht geschrieben werden: " + why + "."};
}

std::string Folder_of(const std::string& path)
{
    // Examples: "out.csv" gives ".", "/out.csv" gives "/", "a/b/out.csv" gives "a/b".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// What a path names once links are followed; errno of the failure, or 0.
struct Resolved {
    std::string path;
    bool exists = false;
    struct stat status {};
    int error = 0;
};

Resolved Resolve(const std::string& path)
{
    Resolved r;
    r.path = path;
    for (int hop = 0; hop <= max_link_hops; ++hop) {
        if (::lstat(r.path.c_str(), &r.status) != 0) {
            // ENOENT leaves error at 0 and exists false, so a missing name passes as a place for a
            // new file; any other failure is kept as the reason.
            if (errno != ENOENT) r.error = errno;
            return r;  // missing: a new file there (a dangling link's target is created)
        }
        if (!S_ISLNK(r.status.st_mode)) {
            r.exists = true;
            return r;
        }
        // The buffer is sized from the link length lstat gives, or 256 bytes when it gives none.
        std::string link(static_cast<std::size_t>(r.status.st_size > 0 ? r.status.st_size : 255) + 1,
                         '\0');
        const ssize_t n = ::readlink(r.path.c_str(), link.data(), link.size());
        if (n < 0) {
            r.error = errno;
            return r;
        }
        link.resize(static_cast<std::size_t>(n));
        // A relative target counts from the link's own folder: link "a/l" pointing to "x" becomes
        // "a/x"; an absolute target replaces the path.
        r.path = (!link.empty() && link[0] == '/') ? link : Folder_of(r.path) + "/" + link;
    }
    r.error = ELOOP;
    return r;
}

std::string Kind_of(mode_t mode)
{
    if (S_ISDIR(mode)) return "ein Verzeichnis";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "eine Ger\u00e4tedatei";
    if (S_ISFIFO(mode)) return "eine benannte Pipe";
    if (S_ISSOCK(mode)) return "ein Socket";
    return "keine gew\u00f6hnliche Datei";
}

WriteResult Check_resolved(const std::string& path, const Resolved& r)
{
    // A resolve error comes first, then a missing target passes, then anything but a regular file
    // is refused; only an existing regular file is tested for write access, on the resolved path.
    if (r.error != 0) return Failure(path, Reason_of(r.error));
    if (!r.exists) return {};
    if (!S_ISREG(r.status.st_mode)) {
        return Failure(path, "sie ist " + Kind_of(r.status.st_mode) +
                                 " und wird nicht \u00fcberschrieben");
    }
    if (::access(r.path.c_str(), W_OK) != 0) return Failure(path, Reason_of(errno));
    return {};
}

// Writes all bytes, resuming after interruptions and short writes; errno of a failure, or 0.
int Write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            // An interrupted write is retried; a short write drops only the bytes already written
            // and loops for the rest.
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

}  // namespace

WriteResult Check_write_target(const std::string& path)
{
    return Check_resolved(path, Resolve(path));
}

StagedFile::StagedFile(std::string path) : path_(std::move(path)) {}

StagedFile::~StagedFile() { Discard(); }

void StagedFile::Discard()
{
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

WriteResult StagedFile::Write(std::string_view bytes)
{
    const Resolved r = Resolve(path_);
    if (WriteResult check = Check_resolved(path_, r); !check.ok) return check;
    target_ = r.path;
    // The kept bits include the set-user, set-group and sticky bits; 0 for a new file means the
    // umask-derived bits stay.
    mode_ = r.exists ? (r.status.st_mode & 07777) : 0;

    // A hidden name beside the target, so the rename stays within one file system.
    const std::string folder = Folder_of(target_);
    const std::string base = target_.substr(target_.rfind('/') == std::string::npos
                                                ? 0
                                                : target_.rfind('/') + 1);
    std::random_device entropy;
    std::mt19937_64 pick(entropy());
    int fd = -1;
    // Up to 100 names are tried; only EEXIST (a name taken) leads to another, and any other open
    // failure stops at once. A name looks like "a/.out.csv.0123456789ab", 48 random bits in 12 hex
    // digits.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%012llx",
                      static_cast<unsigned long long>(pick() & 0xffffffffffffULL));
        temporary_ = folder;
        temporary_.append("/.").append(base).append(suffix);
        // 0666 less the umask, as any new file; an existing target's bits are set below.
        fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        // errno is saved before the string is cleared, so the reason names the open failure.
        const int error = errno;
        temporary_.clear();
        return Failure(path_, Reason_of(error));
    }

    // Each step runs only while no error has come, and close always runs; the first failure is the
    // one reported.
    int error = Write_all(fd, bytes);
    if (error == 0 && mode_ != 0 && ::fchmod(fd, mode_) != 0) error = errno;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        // The incomplete temporary file is removed at once; the target was never touched.
        Discard();
        return Failure(path_, Reason_of(error));
    }
    return {};
}

WriteResult StagedFile::Commit()
{
    if (temporary_.empty()) return Failure(path_, "es wurde nichts geschrieben");
    // rename replaces target_, the resolved path, so a symbolic link given by the caller stays and
    // points at the new file.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        Discard();
        return Failure(path_, Reason_of(error));
    }
    // Cleared so the destructor does not unlink the file that now sits at the target.
    temporary_.clear();
    return {};
}

WriteResult Write_file_atomically(const std::string& path, std::string_view bytes)
{
    StagedFile file(path);
    if (WriteResult written = file.Write(bytes); !written.ok) return written;
    return file.Commit();
}

WriteResult Write_file_atomically(const std::string& path,
                                  const std::function<void(std::ostream&)>& write)
{
    std::ostringstream out;
    // The whole content is built in memory first, so nothing reaches the disk until write has
    // returned.
    write(out);
    return Write_file_atomically(path, out.str());
}
