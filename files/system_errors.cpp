// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/system_errors.h"

#include <sys/stat.h>

#include <cerrno>

std::string System_error_text(int error)
{
    // Codes with the same meaning for the user share one phrase: EACCES and EPERM, ENOSPC and
    // EDQUOT, EMFILE and ENFILE, EBUSY and ETXTBSY.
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
    case ENOMEM: return "nicht gen\u00fcgend Speicher";
    case EBUSY:
    case ETXTBSY: return "die Datei ist belegt";
    case EPIPE: return "die lesende Seite ist geschlossen";
    case EBADF: return "der Dateideskriptor ist nicht zum Schreiben ge\u00f6ffnet";
    case EXDEV: return "das Ziel liegt auf einem anderen Dateisystem";
    // Any other code, 0 included, is given as its number, e.g. 123 gives "Systemfehler Nummer
    // 123".
    default: return "Systemfehler Nummer " + std::to_string(error);
    }
}

// The tests run directory, then character or block device, FIFO and socket. A regular file would
// also fall through to the last phrase, so the answer only means something for a mode already
// found not regular.
std::string File_kind_text(mode_t mode)
{
    if (S_ISDIR(mode)) return "ein Verzeichnis";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "eine Ger\u00e4tedatei";
    if (S_ISFIFO(mode)) return "eine benannte Pipe";
    if (S_ISSOCK(mode)) return "ein Socket";
    return "keine gew\u00f6hnliche Datei";
}
