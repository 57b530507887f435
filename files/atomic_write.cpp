// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/atomic_write.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <utility>

#include "files/system_errors.h"

namespace {

constexpr int max_link_hops = 40;

// The German reason for a failed system call.
std::string Reason_of(int error)
{
    return System_error_text(error);
}

WriteResult Failure(const std::string& path, const std::string& why)
{
    if (path == "-") return {false, "Die Standardausgabe kann nicht geschrieben werden: " + why + "."};
    return {false, "Die Datei \"" + path + "\" kann nicht geschrieben werden: " + why + "."};
}

std::string Folder_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string Name_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The reason a new file could not be made in folder: ENOENT in a folder that exists means the
// file system makes no files there (/proc, /sys), not that the folder is missing.
std::string Reason_of_creation(int error, const std::string& folder)
{
    struct stat st {};
    if (error == ENOENT && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return "in diesem Verzeichnis k\u00f6nnen keine Dateien angelegt werden";
    }
    return Reason_of(error);
}

// --- Files removed on a signal -----------------------------------------------------------------
// A fixed list the signal handler can walk without allocating; changed only while the signals
// are held, so the handler never sees half an entry.

constexpr int slot_count = 16;
constexpr std::size_t slot_size = PATH_MAX;
char staged_names[slot_count][slot_size];
volatile std::sig_atomic_t slot_used[slot_count];

constexpr int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

extern "C" void Remove_staged_and_resignal(int signal)
{
    for (int i = 0; i < slot_count; ++i) {
        if (slot_used[i]) ::unlink(staged_names[i]);
    }
    ::raise(signal);  // the handler was reset to the default: the process ends by this signal
}

// Holds the cleanup signals for its lifetime: a file is made or removed together with its entry.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int s : cleanup_signals) sigaddset(&set, s);
        ::pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

// The entry of name, or -1 when the list is full or the name too long (then it is not removed).
int Register(const std::string& name)
{
    if (name.size() >= slot_size) return -1;
    for (int i = 0; i < slot_count; ++i) {
        if (!slot_used[i]) {
            std::memcpy(staged_names[i], name.c_str(), name.size() + 1);
            slot_used[i] = 1;
            return i;
        }
    }
    return -1;
}

void Unregister(int& slot)
{
    if (slot >= 0) slot_used[slot] = 0;
    slot = -1;
}

void Remove_file(std::string& name, int& slot)
{
    if (name.empty()) return;
    const SignalsHeld held;
    ::unlink(name.c_str());
    Unregister(slot);
    name.clear();
}

// A short hidden name in folder, so that every name the folder takes can be a target.
std::string Hidden_name_in(const std::string& folder, std::mt19937_64& pick)
{
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = folder == "/" ? "/.~" : folder + "/.~";
    for (int i = 0; i < 6; ++i) name += letters[pick() % (sizeof letters - 1)];
    return name;
}

// Makes a new file beside the others in folder with mode (less the umask) and registers it;
// returns its descriptor, or -1 with errno set.
int Create_hidden(const std::string& folder, mode_t mode, std::string& name, int& slot)
{
    std::random_device entropy;
    std::mt19937_64 pick(entropy());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = Hidden_name_in(folder, pick);
        const SignalsHeld held;
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            name = candidate;
            slot = Register(candidate);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// --- What a path names ------------------------------------------------------------------------

// A path inside a process's descriptor folder (/proc/PID/fd, /proc/PID/task/TID/fd).
struct DescriptorName {
    bool is = false;
    bool own = false;  // of this process
    int number = -1;
};

bool Read_number(const std::string& text, std::size_t& i, long& value)
{
    const std::size_t start = i;
    value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 9) {
        value = value * 10 + (text[i++] - '0');
    }
    return i > start && (i == text.size() || text[i] < '0' || text[i] > '9');
}

DescriptorName Descriptor_named(const std::string& path)
{
    DescriptorName d;
    const std::string base = Name_of(path);
    std::size_t at = 0;
    long number = 0;
    if (!Read_number(base, at, number) || at != base.size()) return d;
    char folder_buffer[PATH_MAX];
    if (::realpath(Folder_of(path).c_str(), folder_buffer) == nullptr) return d;
    const std::string folder = folder_buffer;
    std::size_t i = std::strlen("/proc/");
    long pid = 0;
    long thread = 0;
    if (folder.compare(0, i, "/proc/") != 0 || !Read_number(folder, i, pid)) return d;
    if (folder.compare(i, 6, "/task/") == 0) {
        i += 6;
        if (!Read_number(folder, i, thread)) return d;
    }
    if (folder.compare(i, std::string::npos, "/fd") != 0) return d;
    d.is = true;
    d.own = pid == ::getpid();
    d.number = static_cast<int>(number);
    return d;
}

// What a path names once links are followed; why it cannot be written, or "".
struct Resolved {
    std::string path;
    bool exists = false;
    struct stat status {};
    std::string why;
    int descriptor = -1;              // our own open descriptor the path names
    bool foreign_descriptor = false;  // another process's descriptor: path opens it anew
};

// The whole target of a link (the size lstat gives is not always its length: /proc links).
bool Read_link(const std::string& path, std::string& target)
{
    for (std::size_t size = 256; size <= (std::size_t{1} << 20); size *= 2) {
        target.assign(size, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), size);
        if (n < 0) return false;
        if (static_cast<std::size_t>(n) < size) {
            target.resize(static_cast<std::size_t>(n));
            return true;
        }
    }
    errno = ENAMETOOLONG;
    return false;
}

void Resolve_descriptor(Resolved& r, const DescriptorName& d)
{
    const std::string number = std::to_string(d.number);
    if (d.own) {
        const int flags = ::fcntl(d.number, F_GETFL);
        if (flags < 0) {
            r.why = "der Dateideskriptor " + number + " ist nicht ge\u00f6ffnet";
        } else if ((flags & O_ACCMODE) == O_RDONLY || ::fstat(d.number, &r.status) != 0) {
            r.why = "der Dateideskriptor " + number + " ist nicht zum Schreiben ge\u00f6ffnet";
        } else {
            r.exists = true;
            r.descriptor = d.number;
        }
        return;
    }
    if (::stat(r.path.c_str(), &r.status) != 0) {
        r.why = errno == ENOENT ? "der Dateideskriptor " + number + " ist nicht ge\u00f6ffnet"
                                : Reason_of(errno);
        return;
    }
    r.exists = true;
    r.foreign_descriptor = true;
}

Resolved Resolve(const std::string& path)
{
    Resolved r;
    r.path = path;
    for (int hop = 0; hop <= max_link_hops; ++hop) {
        if (const DescriptorName d = Descriptor_named(r.path); d.is) {
            Resolve_descriptor(r, d);
            return r;
        }
        if (::lstat(r.path.c_str(), &r.status) != 0) {
            if (errno != ENOENT) r.why = Reason_of(errno);
            return r;  // missing: a new file there (a dangling link's target is created)
        }
        if (!S_ISLNK(r.status.st_mode)) {
            r.exists = true;
            return r;
        }
        std::string link;
        if (!Read_link(r.path, link)) {
            r.why = Reason_of(errno);
            return r;
        }
        r.path = (!link.empty() && link[0] == '/') ? link : Folder_of(r.path) + "/" + link;
    }
    r.why = Reason_of(ELOOP);
    return r;
}

WriteResult Check_resolved(const std::string& path, const Resolved& r)
{
    if (!r.why.empty()) return Failure(path, r.why);
    if (!r.exists || r.descriptor >= 0) return {};
    if (r.foreign_descriptor ? S_ISDIR(r.status.st_mode) : !S_ISREG(r.status.st_mode)) {
        return Failure(path, "sie ist " + File_kind_text(r.status.st_mode) +
                                 " und wird nicht \u00fcberschrieben");
    }
    if (::access(r.path.c_str(), W_OK) != 0) return Failure(path, Reason_of(errno));
    return {};
}

// The path with its folder's links resolved, for comparing names of files still to be made.
std::string Canonical(const std::string& path)
{
    char folder[PATH_MAX];
    if (::realpath(Folder_of(path).c_str(), folder) == nullptr) return path;
    return std::string(folder) + "/" + Name_of(path);
}

// --- Writing -----------------------------------------------------------------------------------

// Overwrites the file at path with bytes, keeping its inode, and flushes it; errno, or 0.
int Write_in_place(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno;
    int error = Write_all(fd, bytes);
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) error = errno;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

int Read_whole(const std::string& path, std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    bytes.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : 0;
            ::close(fd);
            return error;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// Flushes a folder's entries, so that a rename in it survives a power loss.
void Sync_folder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: the file is already in place
    ::close(fd);
}

// A file kept beside a target until the files committed with it are in place.
struct Kept {
    std::string name;
    int slot = -1;
};

// Keeps target as a hard link beside it, or (where links are not possible) as a synced copy.
int Keep_beside(const std::string& target, bool as_copy, Kept& kept)
{
    const std::string folder = Folder_of(target);
    if (!as_copy) {
        std::random_device entropy;
        std::mt19937_64 pick(entropy());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string candidate = Hidden_name_in(folder, pick);
            const SignalsHeld held;
            if (::link(target.c_str(), candidate.c_str()) == 0) {
                kept.name = candidate;
                kept.slot = Register(candidate);
                return 0;
            }
            if (errno != EEXIST) break;
        }
    }
    std::string bytes;
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return errno;
    if (const int error = Read_whole(target, bytes); error != 0) return error;
    const int fd = Create_hidden(folder, st.st_mode & 0777, kept.name, kept.slot);
    if (fd < 0) return errno;
    int error = Write_all(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) Remove_file(kept.name, kept.slot);
    return error;
}

// Whether path is mounted on its own (a bind-mounted file), which rename cannot replace: another
// mount than its folder's, or another device where the mount is not told.
bool Is_mount_point(const std::string& path, const std::string& folder)
{
    struct statx file {};
    struct statx dir {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_MNT_ID, &file) != 0 ||
        ::statx(AT_FDCWD, folder.c_str(), 0, STATX_MNT_ID, &dir) != 0) {
        return false;
    }
    if ((file.stx_mask & dir.stx_mask & STATX_MNT_ID) != 0) return file.stx_mnt_id != dir.stx_mnt_id;
    return file.stx_dev_major != dir.stx_dev_major || file.stx_dev_minor != dir.stx_dev_minor;
}

// Why rename cannot replace target now (it became a directory, a mount point, or another's
// file in a sticky folder), or "".
std::string Why_not_renamable(const std::string& target)
{
    struct stat st {};
    struct stat folder {};
    if (::lstat(target.c_str(), &st) != 0) return "";
    if (S_ISDIR(st.st_mode)) return Reason_of(EISDIR);
    if (::stat(Folder_of(target).c_str(), &folder) != 0) return Reason_of(errno);
    if (Is_mount_point(target, Folder_of(target))) return Reason_of(EBUSY);
    const uid_t me = ::geteuid();
    if ((folder.st_mode & S_ISVTX) != 0 && me != 0 && st.st_uid != me && folder.st_uid != me) {
        return Reason_of(EPERM);
    }
    return "";
}

int Rank_of(StagedFile::Way way)
{
    switch (way) {
    case StagedFile::Way::rename: return 0;
    case StagedFile::Way::in_place: return 1;
    case StagedFile::Way::descriptor: return 2;
    }
    return 2;
}

}  // namespace

int Write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;  // a file that takes nothing: do not spin
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

WriteResult Check_write_target(const std::string& path)
{
    return Check_resolved(path, Resolve(path));
}

bool Same_file(const std::string& a, const std::string& b)
{
    const Resolved ra = Resolve(a);
    const Resolved rb = Resolve(b);
    if (ra.exists && rb.exists) {
        return ra.status.st_dev == rb.status.st_dev && ra.status.st_ino == rb.status.st_ino;
    }
    return !ra.exists && !rb.exists && Canonical(ra.path) == Canonical(rb.path);
}

StagedFile::StagedFile(std::string path) : path_(std::move(path)) {}

StagedFile::StagedFile(std::string name, int descriptor)
    : path_(std::move(name)), descriptor_(descriptor), way_(Way::descriptor)
{
}

StagedFile::~StagedFile() { Discard(); }

void StagedFile::Discard() { Remove_file(temporary_, slot_); }

WriteResult StagedFile::Write(std::string_view bytes)
{
    if (way_ == Way::descriptor) {
        bytes_ = bytes;
        written_ = true;
        return {};
    }
    const Resolved r = Resolve(path_);
    if (WriteResult check = Check_resolved(path_, r); !check.ok) return check;
    target_ = r.path;
    if (r.descriptor >= 0 || r.foreign_descriptor) {
        way_ = Way::descriptor;
        descriptor_ = r.descriptor;
        bytes_ = bytes;
        written_ = true;
        return {};
    }
    existed_ = r.exists;

    // Beside the target, so the rename stays within one file system; created with the
    // target's bits (or those of any new file), never wider, set-user and set-group bits off.
    const std::string folder = Folder_of(target_);
    const mode_t mode = r.exists ? (r.status.st_mode & 0777) : 0666;
    const int fd = Create_hidden(folder, mode, temporary_, slot_);
    if (fd < 0) return Failure(path_, Reason_of_creation(errno, folder));

    int error = Write_all(fd, bytes);
    // The umask may have narrowed an existing target's bits: the new file gets them exactly.
    if (error == 0 && r.exists && ::fchmod(fd, mode) != 0) error = errno;
    struct stat fresh {};
    if (error == 0 && ::fstat(fd, &fresh) != 0) error = errno;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        Discard();
        return Failure(path_, Reason_of(error));
    }
    if (r.exists) {
        // A rename would split a hard link, hand another's file to the writer, or fail on a
        // mount point: such a target keeps its inode and gets the bytes in place.
        if (r.status.st_nlink > 1 || r.status.st_uid != fresh.st_uid ||
            r.status.st_gid != fresh.st_gid || Is_mount_point(target_, folder)) {
            way_ = Way::in_place;
            bytes_ = bytes;
        }
    }
    written_ = true;
    return {};
}

WriteResult StagedFile::Commit_with(RenameStep rename)
{
    if (!written_) return Failure(path_, "es wurde nichts geschrieben");
    written_ = false;
    int error = 0;
    switch (way_) {
    case Way::descriptor:
        if (descriptor_ >= 0) {
            error = Write_all(descriptor_, bytes_);
        } else {
            // Another process's descriptor, opened anew through its /proc name.
            const int fd = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
            error = fd < 0 ? errno : Write_all(fd, bytes_);
            if (fd >= 0 && ::close(fd) != 0 && error == 0) error = errno;
        }
        break;
    case Way::rename: {
        const SignalsHeld held;
        if (rename(temporary_.c_str(), target_.c_str()) == 0) {
            Unregister(slot_);
            temporary_.clear();
        } else {
            error = errno;
        }
        break;
    }
    case Way::in_place:
        // On failure the complete copy stays (the caller restores the target or names it).
        error = Write_in_place(target_, bytes_);
        if (error == 0) Discard();
        return error == 0 ? WriteResult{} : Failure(path_, Reason_of(error));
    }
    if (error != 0) {
        Discard();
        return Failure(path_, Reason_of(error));
    }
    if (way_ == Way::rename) Sync_folder(Folder_of(target_));
    return {};
}

WriteResult StagedFile::Commit()
{
    WriteResult r = Commit_with(::rename);
    if (!r.ok && !temporary_.empty()) {
        // A write in place failed part-way: the target may be cut short, the new content stays.
        r.reason.pop_back();
        r.reason += "; der neue Inhalt steht vollst\u00e4ndig in \"" + temporary_ + "\".";
        Unregister(slot_);
        temporary_.clear();
    }
    return r;
}

WriteResult Commit_together(const std::vector<StagedFile*>& files,
                            int (*rename)(const char*, const char*))
{
    std::vector<StagedFile*> order(files);
    std::stable_sort(order.begin(), order.end(), [](const StagedFile* a, const StagedFile* b) {
        return Rank_of(a->way_) < Rank_of(b->way_);
    });
    for (StagedFile* f : order) {
        if (!f->written_) return Failure(f->path_, "es wurde nichts geschrieben");
        if (f->way_ != StagedFile::Way::rename) continue;
        if (const std::string why = Why_not_renamable(f->target_); !why.empty()) {
            return Failure(f->path_, why);
        }
    }
    if (order.size() == 1) return order.front()->Commit();

    // The old targets stay beside them until every file is in place.
    std::vector<Kept> kept(order.size());
    auto drop_kept = [&kept] {
        for (Kept& k : kept) Remove_file(k.name, k.slot);
    };
    for (std::size_t i = 0; i < order.size(); ++i) {
        const StagedFile& f = *order[i];
        if (f.way_ == StagedFile::Way::descriptor || !f.existed_) continue;
        if (const int error = Keep_beside(f.target_, f.way_ == StagedFile::Way::in_place, kept[i]);
            error != 0) {
            drop_kept();
            return Failure(f.path_, Reason_of(error));
        }
    }

    for (std::size_t i = 0; i < order.size(); ++i) {
        WriteResult r = order[i]->Commit_with(rename);
        if (r.ok) continue;
        // Put back what was replaced, the failed file included (a write in place may be cut).
        std::string unrestored;
        for (std::size_t j = i + 1; j-- > 0;) {
            StagedFile& f = *order[j];
            Kept& k = kept[j];
            bool restored = true;
            if (f.way_ == StagedFile::Way::rename && j < i) {
                const SignalsHeld held;
                if (k.name.empty()) {
                    restored = ::unlink(f.target_.c_str()) == 0;
                } else if (::rename(k.name.c_str(), f.target_.c_str()) == 0) {
                    Unregister(k.slot);
                    k.name.clear();
                } else {
                    restored = false;
                }
            } else if (f.way_ == StagedFile::Way::in_place) {
                std::string old_bytes;
                restored = Read_whole(k.name, old_bytes) == 0 &&
                           Write_in_place(f.target_, old_bytes) == 0;
                f.Discard();
            }
            if (!restored && !k.name.empty()) {
                unrestored += " Der alte Inhalt von \"" + f.path_ + "\" steht in \"" + k.name + "\".";
                Unregister(k.slot);
                k.name.clear();
            }
        }
        drop_kept();
        r.reason += unrestored;
        return r;
    }
    drop_kept();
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
    write(out);
    return Write_file_atomically(path, out.str());
}

void Remove_staged_files_on_signals()
{
    for (const int s : cleanup_signals) {
        struct sigaction current {};
        if (::sigaction(s, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = Remove_staged_and_resignal;
        sigemptyset(&action.sa_mask);
        for (const int other : cleanup_signals) sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(s, &action, nullptr);
    }
}
