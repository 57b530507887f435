// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/command_line.h"

#include <string_view>

namespace {

// The help is a raw string, so its line breaks and quotes reach the output exactly as written;
// --help and -h both print it unchanged.
const char* const help_text = R"(Aufruf: mirafeld [--help | --version | DATEI.puls]

Zeigt einen Spannungsimpuls U(t) aus 2 bis 20 Stützstellen (oder einen von 15
vordefinierten Impulsen), seinen geraden und ungeraden Anteil und sein Spektrum U(f):
Realteil, Imaginärteil, Betrag (linear oder in dB) und Phase.
Ohne Argumente öffnet das Programm sein Fenster.

  --help     diese Hilfe
  --version  die Versionsnummer

Mit DATEI.puls öffnet das Fenster nach dem Start diese Pulsdatei (das Format beschreibt
man mirafeld).

Fenstergröße: Strg++ (oder Strg+=) vergrößert das ganze Fenster mit Schrift und Bild in
Stufen von 0,5 bis zum Dreifachen, Strg+- verkleinert es, Strg+0 zeigt die normale Größe,
F11 schaltet das Vollbild ein und aus (das Fenster dann in der größten Stufe, die passt).
Das Fenster bleibt immer ganz auf dem Bildschirm. Die Umgebungsvariable QT_SCALE_FACTOR
(z. B. QT_SCALE_FACTOR=1.5 mirafeld) vergrößert alles schon beim Start; passt das Fenster
dann nicht auf den Bildschirm, wird es verkleinert gezeigt und ein Hinweis sagt es.

Die üblichen Optionen von Qt (z. B. -platform, -display) werden weitergereicht.
Spektrum und Bild ohne Fenster schreibt mirafeld-export (siehe mirafeld-export --help).
)";

}  // namespace

std::optional<int> Answer_command_line(int argc, const char* const* argv, std::ostream& out)
{
    // Starts at 1 to pass over the program name. The first of --help, -h or --version wins, so
    // "--version --help" prints only the version. Every other argument is passed over, not
    // refused.
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            out << help_text;
            return 0;
        }
        if (a == "--version") {
            // MIRAFELD_VERSION must expand to a string literal, because it is joined to the
            // literals beside it at compile time.
            out << "mirafeld " MIRAFELD_VERSION "\n";
            return 0;
        }
    }
    // Nothing rather than 0: the caller goes on to open the window.
    return std::nullopt;
}

std::string Extra_files_note(const std::vector<std::string>& files)
{
    // Zero or one file gives no note.
    if (files.size() < 2) return {};
    const std::size_t others = files.size() - 1;
    std::string note = "Es wird nur eine Datei ge\u00f6ffnet, die erste: \"" + files.front() + "\". ";
    // With {"a.puls", "b.puls"} others is 1 and the note names "b.puls". With four files it says
    // the 3 others were not opened.
    note += others == 1 ? "Nicht ge\u00f6ffnet wird \"" + files[1] + "\"."
                        : "Nicht ge\u00f6ffnet werden die " + std::to_string(others) + " weiteren.";
    return note + "\n";
}
