// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

// Writing a file so that its target is either replaced whole or left exactly as it was.
// Symbolic links are followed: the file a link points to is replaced and the link stays.
// Every reason is a German sentence that names the file as the caller gave it.

// The outcome of a check or a write: ok, or the reason it failed.
struct WriteResult {
    bool ok = true;
    std::string reason;
};

// Refuses a target that exists but is no regular file once links are followed (a directory, a
// device, a pipe) or that may not be written. A missing target passes; its folder is checked by
// the write itself. Changes nothing on disk.
WriteResult Check_write_target(const std::string& path);

// A file written beside its target and put in place only when complete. Write creates a
// temporary file in the target's folder, writes the bytes and flushes them to the disk; Commit
// then renames it over the target (keeping an existing target's permission bits). Until Commit
// succeeds the target is untouched. A temporary file that was not committed is removed, on
// failure at once and otherwise by the destructor, so two files can be written first and then
// both committed.
class StagedFile {
public:
    explicit StagedFile(std::string path);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    WriteResult Write(std::string_view bytes);  // once
    WriteResult Commit();                       // after a successful Write

private:
    void Discard();

    std::string path_;       // as the caller named it, for the reasons
    std::string target_;     // with links followed
    std::string temporary_;  // empty while none exists
    unsigned mode_ = 0;      // permission bits of an existing target, or 0
};

// Checks, writes and commits path in one go.
WriteResult Write_file_atomically(const std::string& path, std::string_view bytes);

// The same with the bytes that write puts into the stream.
WriteResult Write_file_atomically(const std::string& path,
                                  const std::function<void(std::ostream&)>& write);
