// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/atomic_write.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <limits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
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
// The hidden files on disk are listed here; a thread of their own waits for the ending signals
// (held in every other thread), takes the lock every change of the list and of the targets holds,
// removes what is listed and ends the process by the signal. So a file is never made without
// its entry, and a pair being put in place is finished or rolled back before the process ends.

constexpr int slot_count = 16;
constexpr std::size_t slot_size = PATH_MAX;
char staged_names[slot_count][slot_size];
bool slot_used[slot_count];

std::recursive_mutex& Staging_lock()
{
    static std::recursive_mutex lock;
    return lock;
}

// The signal the waiting thread took, or 0: the thread that releases the lock last ends the
// process by it at once, instead of going on (and perhaps ending normally) meanwhile.
std::atomic<int> taken_signal{0};
// The ending signals the waiting thread takes; empty until it is started.
sigset_t waited_signals;
thread_local int holds = 0;

[[noreturn]] void End_by(int signal);

// A signal taken by the waiting thread while the lock was held, or sent and not yet taken by it,
// ends the program now that nothing is half done.
void End_by_signal_come_meanwhile()
{
    if (taken_signal != 0) End_by(taken_signal);
    const int error = errno;  // the caller's reason for a failure, read after the release
    const timespec now{};
    const int pending = ::sigtimedwait(&waited_signals, nullptr, &now);
    if (pending > 0) End_by(pending);
    errno = error;
}

// Holds the lock for its lifetime (nested holds in one thread are fine).
class StagingHeld {
public:
    StagingHeld()
    {
        Staging_lock().lock();
        ++holds;
    }
    ~StagingHeld()
    {
        --holds;
        Staging_lock().unlock();
        if (holds == 0) End_by_signal_come_meanwhile();
    }
    StagingHeld(const StagingHeld&) = delete;
    StagingHeld& operator=(const StagingHeld&) = delete;
};

// Removes every listed file; the caller holds the lock and ends the process next.
void Remove_all_listed()
{
    for (int i = 0; i < slot_count; ++i) {
        if (slot_used[i]) ::unlink(staged_names[i]);
    }
}

[[noreturn]] void End_by(int signal)
{
    Staging_lock().lock();  // never unlocked: the process ends holding it
    Remove_all_listed();
    ::signal(signal, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);  // only when the signal did not end the process
}

// A write to a pipe without reader while SIGPIPE is held leaves the signal pending in this
// thread: what is staged is removed and the process ends by it, as it would have at the write.
void End_by_pending_broken_pipe()
{
    sigset_t pending;
    struct sigaction current {};
    if (::sigpending(&pending) != 0 || sigismember(&pending, SIGPIPE) != 1 ||
        ::sigaction(SIGPIPE, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
        return;
    }
    End_by(SIGPIPE);
}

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

// Removes a hidden file and its entry; the name when it could not be removed (and stays), or "".
std::string Remove_file(std::string& name, int& slot)
{
    if (name.empty()) return {};
    const StagingHeld held;
    std::string left;
    if (::unlink(name.c_str()) != 0 && errno != ENOENT) left = name;
    Unregister(slot);
    name.clear();
    return left;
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
        const StagingHeld held;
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
    std::string info;  // its entry in the fdinfo folder beside, which tells its flags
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
    d.info = folder + "info/" + base;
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
    bool appending = false;           // and that descriptor appends (O_APPEND)
};

// The open flags of a descriptor as its fdinfo entry tells them, or -1.
long Descriptor_flags(const std::string& info)
{
    std::ifstream in(info);
    std::string key;
    while (in >> key) {
        if (key == "flags:") {
            long flags = -1;
            in >> std::oct >> flags;
            return in ? flags : -1;
        }
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return -1;
}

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

// Why this process's descriptor cannot be written ("" when it can); its status when it can.
std::string Descriptor_fault(int descriptor, struct stat& status)
{
    const std::string number = std::to_string(descriptor);
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0) return "der Dateideskriptor " + number + " ist nicht ge\u00f6ffnet";
    if ((flags & O_ACCMODE) == O_RDONLY || ::fstat(descriptor, &status) != 0) {
        return "der Dateideskriptor " + number + " ist nicht zum Schreiben ge\u00f6ffnet";
    }
    return {};
}

void Resolve_descriptor(Resolved& r, const DescriptorName& d)
{
    const std::string number = std::to_string(d.number);
    if (d.own) {
        r.why = Descriptor_fault(d.number, r.status);
        if (r.why.empty()) {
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
    // Opened anew, the file would be written from its start over what it holds: only a
    // descriptor that appends (a shell's >>) can take the bytes without losing any.
    if (S_ISREG(r.status.st_mode)) {
        const long flags = Descriptor_flags(d.info);
        r.appending = flags >= 0 && (flags & O_APPEND) != 0;
        if (!r.appending) {
            r.why = "der Dateideskriptor " + number +
                    " eines anderen Prozesses ist nicht zum Anh\u00e4ngen (>>) ge\u00f6ffnet, "
                    "seine Datei wird nicht \u00fcberschrieben";
        }
    }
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
    // Another's descriptor may be a pipe or a terminal; a socket cannot be opened by its name.
    if (r.foreign_descriptor ? S_ISDIR(r.status.st_mode) || S_ISSOCK(r.status.st_mode)
                             : !S_ISREG(r.status.st_mode)) {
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

// Whether the file at path is gone while its folder is there (removed or renamed meanwhile).
bool Vanished(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT &&
           ::stat(Folder_of(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The reason for a failed write to a target that existed when it was checked.
std::string Reason_for_target(int error, const std::string& target)
{
    if (error == ENOENT && Vanished(target)) return "sie wurde inzwischen gel\u00f6scht oder umbenannt";
    return Reason_of(error);
}

// Keeps target as a hard link beside it, or (where links are not possible) as a synced copy.
// A target removed meanwhile keeps nothing: it is then made anew like one that never existed.
int Keep_beside(const std::string& target, bool as_copy, Kept& kept)
{
    const std::string folder = Folder_of(target);
    if (Vanished(target)) return 0;
    if (!as_copy) {
        std::random_device entropy;
        std::mt19937_64 pick(entropy());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string candidate = Hidden_name_in(folder, pick);
            const StagingHeld held;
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
    if (::stat(target.c_str(), &st) != 0) return Vanished(target) ? 0 : errno;
    if (const int error = Read_whole(target, bytes); error != 0) return Vanished(target) ? 0 : error;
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
    case StagedFile::Way::descriptor: return 0;
    case StagedFile::Way::rename: return 1;
    case StagedFile::Way::in_place: return 2;
    }
    return 2;
}

// Copies the extended attributes of the file at from to the open file fd, as its permission
// bits are: the user's own (user.*) must arrive; the others (access lists, security labels)
// where the writer may set them. errno, or 0.
int Copy_attributes(const std::string& from, int fd)
{
    std::string names;
    for (;;) {
        const ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
        if (size < 0) return errno == ENOTSUP ? 0 : errno;
        names.assign(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::listxattr(from.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) return errno;  // ERANGE: the list grew meanwhile
    }
    names.push_back('\0');  // every name ends with one; the list then surely does too
    for (std::size_t at = 0; at + 1 < names.size(); at = names.find('\0', at) + 1) {
        const std::string name = names.c_str() + at;
        if (name.empty()) continue;
        const bool own = name.compare(0, 5, "user.") == 0;
        std::string value;
        ssize_t size = ::getxattr(from.c_str(), name.c_str(), nullptr, 0);
        if (size >= 0) {
            value.assign(static_cast<std::size_t>(size), '\0');
            size = ::getxattr(from.c_str(), name.c_str(), value.data(), value.size());
        }
        if (size < 0 || ::fsetxattr(fd, name.c_str(), value.data(), static_cast<std::size_t>(size), 0) != 0) {
            if (own) return errno;
        }
    }
    return 0;
}

// " Die versteckte Datei ... konnte nicht entfernt werden." for files a failure leaves behind.
std::string Left_behind(const std::vector<std::string>& names)
{
    std::string listed;
    int count = 0;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        listed += (count++ == 0 ? "\"" : ", \"") + name + "\"";
    }
    if (count == 0) return {};
    return count == 1 ? " Die versteckte Datei " + listed + " konnte nicht entfernt werden."
                      : " Die versteckten Dateien " + listed + " konnten nicht entfernt werden.";
}

WriteResult With_left_behind(WriteResult r, const std::vector<std::string>& names)
{
    r.reason += Left_behind(names);
    return r;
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

WriteResult Check_write_descriptor(const std::string& name, int descriptor)
{
    struct stat status {};
    const std::string why = Descriptor_fault(descriptor, status);
    return why.empty() ? WriteResult{} : Failure(name, why);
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

std::string StagedFile::Discard() { return Remove_file(temporary_, slot_); }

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
        appending_ = r.appending;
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
    // The umask may have narrowed an existing target's bits: the new file gets them exactly,
    // and the target's extended attributes with them.
    if (error == 0 && r.exists && ::fchmod(fd, mode) != 0) error = errno;
    if (error == 0 && r.exists) error = Copy_attributes(target_, fd);
    struct stat fresh {};
    if (error == 0 && ::fstat(fd, &fresh) != 0) error = errno;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        const std::string left = Discard();
        return With_left_behind(Failure(path_, Reason_of(error)), {left});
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
    // A file is put in place whole before a signal ends the process (a descriptor is not held:
    // a reader that never reads must not keep the signals away).
    std::optional<StagingHeld> held;
    if (way_ != Way::descriptor) held.emplace();
    int error = 0;
    switch (way_) {
    case Way::descriptor:
        if (descriptor_ >= 0) {
            error = Write_all(descriptor_, bytes_);
        } else {
            // Another process's descriptor, opened anew through its /proc name: never cut short,
            // and a file only at its end (Check refuses one that does not append).
            const int fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (appending_ ? O_APPEND : 0));
            error = fd < 0 ? errno : Write_all(fd, bytes_);
            if (fd >= 0 && ::close(fd) != 0 && error == 0) error = errno;
        }
        if (error == EPIPE) End_by_pending_broken_pipe();
        break;
    case Way::rename: {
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
        return error == 0 ? WriteResult{} : Failure(path_, Reason_for_target(error, target_));
    }
    if (error != 0) {
        const std::string left = Discard();
        return With_left_behind(Failure(path_, Reason_of(error)), {left});
    }
    if (way_ == Way::rename) Sync_folder(Folder_of(target_));
    return {};
}

WriteResult StagedFile::Commit()
{
    // Held on until the copy of a failed write in place is off the list, so that a signal meanwhile
    // does not remove it.
    std::optional<StagingHeld> held;
    if (way_ != Way::descriptor) held.emplace();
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
        std::vector<std::string> left;
        left.reserve(kept.size());
        for (Kept& k : kept) left.push_back(Remove_file(k.name, k.slot));
        return left;
    };
    for (std::size_t i = 0; i < order.size(); ++i) {
        const StagedFile& f = *order[i];
        if (f.way_ == StagedFile::Way::descriptor || !f.existed_) continue;
        if (const int error = Keep_beside(f.target_, f.way_ == StagedFile::Way::in_place, kept[i]);
            error != 0) {
            return With_left_behind(Failure(f.path_, Reason_of(error)), drop_kept());
        }
    }

    // Descriptors go first: what fails there (a reader gone) leaves every file as it was. From
    // the first file on, the files are finished or rolled back before a signal ends the process.
    std::optional<StagingHeld> files_phase;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i]->way_ != StagedFile::Way::descriptor && !files_phase) files_phase.emplace();
        WriteResult r = order[i]->Commit_with(rename);
        if (r.ok) continue;
        // Put back what was replaced, the failed file included (a write in place may be cut).
        std::string unrestored;
        std::vector<std::string> left;
        for (std::size_t j = i + 1; j-- > 0;) {
            StagedFile& f = *order[j];
            Kept& k = kept[j];
            bool restored = true;
            if (f.way_ == StagedFile::Way::rename && j < i) {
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
                left.push_back(f.Discard());
            } else if (f.way_ == StagedFile::Way::descriptor && j < i) {
                unrestored += f.path_ == "-" ? " Die Standardausgabe hat den neuen Inhalt schon erhalten."
                                             : " \"" + f.path_ + "\" hat den neuen Inhalt schon erhalten.";
            }
            if (!restored && !k.name.empty()) {
                unrestored += " Der alte Inhalt von \"" + f.path_ + "\" steht in \"" + k.name + "\".";
                Unregister(k.slot);
                k.name.clear();
            }
        }
        for (StagedFile* f : order) left.push_back(f->Discard());
        for (std::string& name : drop_kept()) left.push_back(std::move(name));
        r.reason += unrestored;
        return With_left_behind(r, left);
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

void Remove_staged_files_on_signals(BrokenPipe broken_pipe)
{
    sigset_t waited;
    sigemptyset(&waited);
    std::vector<int> signals = {SIGINT, SIGTERM, SIGHUP};
    if (broken_pipe == BrokenPipe::ends_cleanly) signals.push_back(SIGPIPE);
    for (const int s : signals) {
        struct sigaction current {};
        if (::sigaction(s, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        sigaddset(&waited, s);
    }
    // Held here before any other thread starts, so every thread started later holds them too;
    // only the waiting thread takes them.
    ::pthread_sigmask(SIG_BLOCK, &waited, nullptr);
    waited_signals = waited;
    // A signal sent while the program finishes may still wait for the waiting thread to run when
    // the program would end normally: it ends the program by that signal, as a moment earlier.
    std::atexit(End_by_signal_come_meanwhile);
    std::thread([waited] {
        int signal = 0;
        while (::sigwait(&waited, &signal) != 0) {
        }
        taken_signal = signal;
        End_by(signal);
    }).detach();
}
