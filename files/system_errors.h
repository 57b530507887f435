// SPDX-License-Identifier: GPL-3.0-or-later
// The program's German words for what the system says when a file cannot be written or read.
#pragma once

#include <sys/types.h>

#include <string>

// Why a system call on a file failed, as a German phrase starting in lower case
// ("keine Berechtigung"); "Systemfehler Nummer N" for an error without words of its own.
std::string System_error_text(int error);

// What a file that is no regular file is, as a German phrase ("ein Verzeichnis", "eine
// Gerätedatei", "eine benannte Pipe", "ein Socket", else "keine gewöhnliche Datei").
std::string File_kind_text(mode_t mode);
