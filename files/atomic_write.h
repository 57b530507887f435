// SPDX-License-Identifier: GPL-3.0-or-later
// Writing files whole or not at all, with German reasons.
#pragma once

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Writing a file so that its target is either replaced whole or left exactly as it was.
// Symbolic links are followed: the file a link points to is replaced and the link stays.
// A path that names an open descriptor (/dev/stdout, /dev/fd/N, /proc/PID/fd/N) is that
// descriptor: the bytes are written to it in place, as to standard output. Another process's
// descriptor is opened anew and never cut short: a file only when that descriptor appends (>>),
// the bytes then go to its end.
// A target with more than one hard link, another owner or group than the writer, or that is a
// mount point is written in place (renaming would split the link, take it over or fail), from a
// complete and synced copy beside it that stays until the target is synced.
// Every reason is a German sentence that names the file as the caller gave it ("-" is
// standard output).

// The outcome of a check or a write: ok, or the reason it failed.
struct WriteResult {
    bool ok = true;
    std::string reason;
};

// Refuses a target that exists but is no regular file once links are followed (a directory, a
// device, a pipe) or that may not be written, and a descriptor that is not open for writing. A
// missing target passes; its folder is checked by the write itself. Changes nothing on disk.
WriteResult Check_write_target(const std::string& path);

// Refuses a descriptor of this process that is not open for writing (named as name, "-" for
// standard output); to be asked before anything opens a file, which could take a closed one.
WriteResult Check_write_descriptor(const std::string& name, int descriptor);

// Whether two paths name one file: the same device and inode, or (for files still to be made)
// the same folder and name once links are followed.
bool Same_file(const std::string& a, const std::string& b);

// A file written beside its target and put in place only when complete. Write creates a
// temporary file (".~" and six random characters) in the target's folder with the target's
// permission bits (no set-user or set-group bits), writes the bytes and flushes them to the
// disk; Commit then renames it over the target and flushes the folder, or writes in place (see
// above). The new file gets the target's extended attributes too (the user's own must arrive;
// access lists and security labels where the writer may set them). Until Commit the target is
// untouched. A temporary file that was not committed is
// removed, on failure at once and otherwise by the destructor, so several files can be written
// first and then committed together.
class StagedFile {
public:
    explicit StagedFile(std::string path);
    // Writes in place to the open descriptor fd at Commit; name ("-" for fd 1) for the reasons.
    StagedFile(std::string name, int descriptor);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    WriteResult Write(std::string_view bytes);  // once
    WriteResult Commit();                       // after a successful Write

    // How the bytes reach the target.
    enum class Way { rename,
                     in_place,
                     descriptor };

private:
    using RenameStep = int (*)(const char*, const char*);
    friend WriteResult Commit_together(const std::vector<StagedFile*>& files, RenameStep rename);
    WriteResult Commit_with(RenameStep rename);
    std::string Discard();  // the temporary file's name when it could not be removed, or ""

    std::string path_;       // as the caller named it, for the reasons
    std::string target_;     // with links followed (a /proc path for another's descriptor)
    std::string temporary_;  // empty while none exists
    int slot_ = -1;          // the temporary file's entry in the list removed on signals
    int descriptor_ = -1;    // our own descriptor written in place, or -1
    Way way_ = Way::rename;
    bool written_ = false;    // Write succeeded
    bool existed_ = false;    // the target existed when written
    bool appending_ = false;  // another process's descriptor that appends
    std::string bytes_;       // kept for a write in place
};

// Commits files so that either all are in place or all targets are as before: every target is
// checked to be renamable first, existing ones are kept beside themselves (a hard link, or a
// copy) until the last file is in place, and restored when a later one fails. Descriptors go
// first (they cannot be taken back, and a reader that is gone then changes no file), then renamed
// files, then those written in place; a failure's reason names hidden files it could not remove.
// rename is the step that puts a renamed file in place (replaceable to test a failing rename, or
// to act between two renames).
WriteResult Commit_together(const std::vector<StagedFile*>& files,
                            int (*rename)(const char*, const char*) = ::rename);

// Writes all bytes to the open descriptor fd, resuming after interruptions and short writes;
// the errno of a failure (EIO when fd takes nothing), or 0.
int Write_all(int fd, std::string_view bytes);

// Checks, writes and commits path in one go.
WriteResult Write_file_atomically(const std::string& path, std::string_view bytes);

// The same with the bytes that write puts into the stream.
WriteResult Write_file_atomically(const std::string& path,
                                  const std::function<void(std::ostream&)>& write);

// Whether SIGPIPE ends the process like the others (a tool writing to pipes) or is left as it is.
enum class BrokenPipe { ends_cleanly,
                        left_alone };

// Makes SIGINT, SIGTERM, SIGHUP (and SIGPIPE) end the process without leaving a temporary or
// kept file of the StagedFiles behind, and only once files being put in place together are all
// in place or all restored. Signals that are ignored stay ignored. To be called first in main,
// before any thread starts: the signals are held in every thread and taken by one of their own.
// A write to a pipe whose reader is gone then ends the process by SIGPIPE after clearing up.
void Remove_staged_files_on_signals(BrokenPipe broken_pipe = BrokenPipe::ends_cleanly);
