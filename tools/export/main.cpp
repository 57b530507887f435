// SPDX-License-Identifier: GPL-3.0-or-later
// mirafeld-export: the spectrum values and the picture of a pulse, without a window.
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "files/atomic_write.h"
#include "files/picture_file.h"
#include "files/pulse_file.h"
#include "files/rebuilt_pulse_csv.h"
#include "files/sampling_csv.h"
#include "files/spectrum_csv.h"
#include "signal/entry_rules.h"
#include "signal/number_text.h"
#include "signal/points_text.h"
#include "signal/support_table.h"
#include "signal/table_operations.h"
#include "spectrum/sampling.h"
#include "spectrum/spectrum.h"

namespace {

// Exit status for every refusal of the input: parse errors, rejected points, pulse files or
// operations, bad DFT lengths and outputs naming the same file.
constexpr int exit_rejected = 2;  // bad arguments or a pulse the window would refuse
// Exit status for every failure to check, stage or commit an output file, including a closed
// standard output.
constexpr int exit_io = 1;        // a file could not be written

// Printed unchanged by --help. The option rules it states are enforced by Parse_options and main.
const char* const usage = R"(Aufruf:
  mirafeld-export --function K [OPERATIONEN] [--log] [--rebuild F] [--csv DATEI]
                  [--image DATEI [--scale S]] [--invert]
  mirafeld-export --points "t1:u1,t2:u2,..." [OPERATIONEN] [--log] [--rebuild F] [--csv DATEI]
                  [--image DATEI [--scale S]] [--invert]
  mirafeld-export --pulse DATEI.puls [OPERATIONEN] [--log] [--rebuild F] [--csv DATEI]
                  [--image DATEI [--scale S]] [--invert]

Berechnet das Spektrum U(f) eines Spannungsimpulses U(t) wie das Programm MIRAFELD und
schreibt es ohne Fenster in Dateien.

  --function K    vordefinierte Zeitfunktion K = 1 ... 15 (die Nummer aus der Auswahlliste)
  --points LISTE  eigene Stützstellen t:u (Zeit in s, Spannung in V, je -1 ... +1, Punkt als
                  Dezimaltrennzeichen), durch Kommas getrennt, 2 bis 20 Stück; geprüft wie im
                  Fenster (erste und letzte Spannung 0 V, aufsteigende Zeiten, ...)
  --pulse DATEI   der Impuls aus einer Pulsdatei (.puls, wie das Fenster sie speichert:
                  erste Zeile "# MIRAFELD-Puls 1", dann je Zeile t und u), geprüft wie im
                  Fenster
  --log           Betrag in dB (-60 dB ... 0 dB) statt linear (0 ... 1)

OPERATIONEN verändern den Impuls wie das Menü "Eigenschaften" des Fensters, in der
angegebenen Reihenfolge, bevor etwas geschrieben wird (jede beliebig oft):
  --shift TAU     verschieben: t -> t + TAU (TAU in s)
  --stretch A     dehnen (A > 1) oder stauchen (0 < A < 1): jede Zeit mal A
  --mirror        spiegeln: t -> -t
  --gain C        Spannung skalieren: u -> C * u (C ungleich 0, negativ polt um)
  Die neuen Werte sind exakt, wie eingetippt; ein Punkt außerhalb von -1 ... +1 oder ein
  Impuls, den die Prüfung des Fensters ablehnt, wird mit der Meldung des Fensters abgewiesen.
  --csv DATEI     Spektrum als CSV, "-" für die Standardausgabe: Kommentarzeilen
                  "# U_abs_max=..." und "# U_range=...", Kopfzeile
                  k,f_Hz,omega,U_re,U_im,U_abs,U_phi und 1000 Zeilen k = 1 ... 1000;
                  jede Zahl mit 21 gültigen Ziffern
  --rebuild F     mit --csv statt des Spektrums den aus dem Spektrum von -F bis +F wieder
                  aufgebauten Impuls u_F(t) (F in Hz, 0 ... 1000): Kommentarzeile
                  "# F_Hz=...", Kopfzeile j,t_s,U,u_F und 346 Zeilen j = 0 ... 345, je eine
                  Bildspalte des Diagramms U(t) von -1.2 s bis +1.2 s mit der Zeit, U(t) und
                  u_F(t); jede Zahl mit 21 gültigen Ziffern
  --sample T      mit --csv: den Impuls alle T Sekunden abtasten (0.01 ... 0.5 in Schritten
                  von 0.01; an einem Sprung der Mittelwert beider Seiten) und neben U(f) das
                  Spektrum der Abtastwerte U_T(f) = T * Summe u(nT) exp(-j 2 pi f n T)
                  schreiben: Kommentarzeilen "# T_s=...", "# samples=...", "# aliasing=..."
                  (größtes |U_T - U| bis 1/(2T) relativ zu |U max|), Kopfzeile
                  k,f_Hz,omega,U_re,U_im,U_T_re,U_T_im; mit --rebuild stattdessen eine
                  Spalte u_T mehr: der aus den Abtastwerten mit sinc wieder aufgebaute Impuls
  --dft N         mit --sample: dazu die DFT der Abtastwerte mit N Punkten (von der Zahl der
                  Abtastwerte bis 4096, mehr füllt mit Nullen auf): Kommentarzeile "# N=...",
                  Kopfzeile k_DFT,f_Hz,TX_re,TX_im und N Zeilen T X[k] bei f = k / (N T)
  --image DATEI   das Bild (806 x 714 Pixel) als .png oder .bmp (nach der Endung)
  --scale S       das Bild S-fach aufgelöst (1 bis 8 in Hundertsteln, z. B. 2 für 1612 x 1428
                  oder 1.47 für 1185 x 1050 Pixel), mit
                  entsprechend feineren Linien und Schriften, für Folien und Arbeitsblätter
  --invert        Bild weiß auf schwarz statt schwarz auf weiß
  --help          diese Hilfe
  --version       die Versionsnummer

Rückgabewert: 0 bei Erfolg, 2 bei unzulässiger Eingabe (auch einer Pulsdatei, die nicht
gelesen werden kann; die Meldung steht auf der Standardfehlerausgabe, keine Datei wird
geschrieben), 1 wenn eine Datei nicht geschrieben werden konnte.
)";

// Filled by Parse_options. A repeated value option overwrites the earlier one, while operations
// accumulate in command-line order and are applied in that order.
struct Options {
    std::optional<int> function;
    std::optional<std::string> points;
    std::optional<std::string> pulse;
    std::vector<TableOperation> operations;  // in the order given
    bool log = false;
    bool invert = false;
    std::optional<std::string> csv;
    std::optional<std::string> image;
    std::optional<double> scale;
    std::optional<long double> rebuild;
    std::optional<int> sample;       // T in hundredths of a second
    std::optional<std::string> dft;  // N as typed, judged once the number of samples is known
    bool help = false;
    bool version = false;
};

// Prints a message of the program (carriage returns as line breaks) and returns the status.
int Fail(const std::string& message, int status)
{
    // Carriage returns become line breaks and trailing breaks are dropped, so exactly one newline
    // ends the output. For example, "Fehler\r\r" is printed as "Fehler\n".
    std::string text = message;
    for (char& c : text) {
        if (c == '\r') c = '\n';
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    std::cerr << text << '\n';
    return status;
}

// Returns the message of the first problem found, or nullopt when the options are usable. o is
// filled as the arguments are read, and the combination rules are checked only after the loop.
std::optional<std::string> Parse_options(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Consumes the next argument by advancing i, so the outer loop skips it. At the end of
        // argv it returns nullopt, which each caller turns into a "value missing" message.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        // --help and --version only set flags. The loop goes on, so a later unknown or malformed
        // option still fails with exit 2.
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--log") {
            o.log = true;
        } else if (a == "--invert") {
            o.invert = true;
        } else if (a == "--mirror") {
            o.operations.push_back({TableOperationKind::mirror, 0.0L});
        } else if (a == "--shift" || a == "--stretch" || a == "--gain") {
            const auto v = value();
            if (!v) return "Zur Option " + a + " fehlt der Wert.";
            const TableOperationKind kind = a == "--shift"     ? TableOperationKind::shift
                                            : a == "--stretch" ? TableOperationKind::stretch
                                                               : TableOperationKind::gain;
            // The amount is judged by the same function as the window's entry, and its message is
            // passed on unchanged.
            const AmountEntry amount = Judge_amount_text(kind, *v);
            if (!amount.ok) return amount.message;
            o.operations.push_back({kind, amount.value});
        } else if (a == "--scale") {
            const auto v = value();
            if (!v) return "Zur Option " + a + " fehlt der Wert.";
            double s = 0;
            // from_chars must consume the whole text; trailing characters are rejected.
            const auto [end, fault] = std::from_chars(v->data(), v->data() + v->size(), s);
            // In hundredths, as the window's zooms are: the picture of a zoomed window is the same.
            if (fault != std::errc() || end != v->data() + v->size() || !(s >= 1 && s <= 8) ||
                std::abs(s * 100 - std::round(s * 100)) > 1e-9)
                return "--scale erwartet eine Zahl von 1 bis 8 mit höchstens zwei Nachkommastellen statt \"" + *v +
                       "\".";
            // The test !(s >= 1 && s <= 8) also rejects NaN. The hundredths test accepts 1.47
            // (147.0) and rejects 1.475 (147.5).
            o.scale = s;
        } else if (a == "--rebuild") {
            const auto v = value();
            if (!v) return "Zur Option " + a + " fehlt der Wert.";
            // Read as the amounts are (a comma for the point); -0 is the frequency 0.
            const ValueEntry F = Judge_number_text(*v);
            // The negated range test also rejects NaN.
            if (!F.ok || !(F.value >= 0 && F.value <= 1000))
                return "--rebuild erwartet eine Frequenz in Hz von 0 bis 1000 statt \"" + *v + "\".";
            // -0 compares equal to 0, so it is replaced by a positive zero.
            o.rebuild = F.value == 0 ? 0.0L : F.value;
        } else if (a == "--sample") {
            const auto v = value();
            if (!v) return "Zur Option " + a + " fehlt der Wert.";
            const SamplingEntry T = Judge_sample_interval_text(*v);
            if (!T.ok) return T.message;
            o.sample = T.value;
        } else if (a == "--dft") {
            // Kept as text, because the valid range depends on the sample count, which is known
            // only once the pulse is built.
            o.dft = value();
            if (!o.dft) return "Zur Option " + a + " fehlt der Wert.";
        } else if (a == "--function" || a == "--points" || a == "--pulse" || a == "--csv" || a == "--image") {
            const auto v = value();
            if (!v) return "Zur Option " + a + " fehlt der Wert.";
            if (a == "--function") {
                const CountText k = Parse_count(*v);
                // The message names 15, while the check uses predefined_count.
                if (!k.ok || k.value < 1 || k.value > predefined_count) {
                    return "--function erwartet eine Nummer von 1 bis 15 statt \"" + *v + "\".";
                }
                o.function = k.value;
            } else if (a == "--points") {
                o.points = *v;
            } else if (a == "--pulse") {
                o.pulse = *v;
            } else if (a == "--csv") {
                o.csv = *v;
            } else {
                o.image = *v;
            }
        } else {
            return "Unbekannte Option \"" + a + "\" (siehe --help).";
        }
    }
    // --help and --version skip every combination rule, so they succeed without a pulse or an
    // output.
    if (o.help || o.version) return std::nullopt;
    // Adding the three bools counts the pulse sources given: none, two or three are refused.
    if (o.function.has_value() + o.points.has_value() + o.pulse.has_value() != 1) {
        return "Genau eine der Optionen --function, --points und --pulse ist anzugeben (siehe --help).";
    }
    if (!o.csv && !o.image) return "Keine Ausgabe gew\u00e4hlt: --csv oder --image angeben.";
    if (o.scale && !o.image) return "--scale gilt nur zusammen mit --image.";
    if (o.rebuild && !o.csv) return "--rebuild gilt nur zusammen mit --csv.";
    if (o.sample && !o.csv) return "--sample gilt nur zusammen mit --csv.";
    // --dft needs --sample and excludes --rebuild, because the rebuild CSV has no place for the
    // DFT rows.
    if (o.dft && (!o.sample || o.rebuild)) return "--dft gilt nur zusammen mit --sample, ohne --rebuild.";
    if ((o.csv && o.csv->empty()) || (o.image && o.image->empty())) {
        return "Ein leerer Dateiname ist nicht zul\u00e4ssig.";
    }
    // Only the ending is checked here. Whether the file can be written is checked later, in main.
    if (o.image && !Picture_format_of(*o.image)) {
        return "Unbekannte Dateiendung (erlaubt sind .png und .bmp): " + *o.image;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    // A file size limit makes the write fail with a reason instead of ending the program, and
    // an interrupted run leaves no temporary file behind.
    std::signal(SIGXFSZ, SIG_IGN);
    Remove_staged_files_on_signals();

    Options options;
    // Parsing comes first, so a bad option is reported with exit 2 even alongside --help.
    if (const auto error = Parse_options(argc, argv, options)) return Fail(*error, exit_rejected);
    if (options.help) {
        std::cout << usage;
        return 0;
    }
    if (options.version) {
        // MIRAFELD_VERSION is a string-literal macro joined to the surrounding literals at compile
        // time.
        std::cout << "mirafeld-export " MIRAFELD_VERSION "\n";
        return 0;
    }

    // A closed standard output would be taken by the first file opened (by Qt, say) and the
    // values would go there: refused before anything opens.
    if (options.csv && *options.csv == "-") {
        if (const WriteResult check = Check_write_descriptor("-", STDOUT_FILENO); !check.ok) {
            // A closed standard output counts as a write failure (exit 1), not as bad input.
            return Fail(check.reason, exit_io);
        }
    }

    SupportTable table;
    if (options.function) {
        // The option counts from 1 and Load_signal from 0: --function 3 loads entry 2.
        Load_signal(table, static_cast<unsigned>(*options.function - 1));
    } else if (options.pulse) {
        const PulseReading pulse = Read_pulse_file(*options.pulse);
        if (!pulse.ok) return Fail(pulse.message, exit_rejected);
        table = pulse.table;
    } else if (const auto refusal = Table_from_points(*options.points, table)) {
        return Fail(*refusal, exit_rejected);
    }
    for (const TableOperation& operation : options.operations) {
        // The first refused operation ends the run with exit 2 before any file is touched. Later
        // operations see the table as changed by earlier ones.
        if (const auto refusal = Apply_operation(table, operation)) return Fail(*refusal, exit_rejected);
    }
    const bool linear_scale = !options.log;
    std::optional<SampledSpectrum> sampled;
    if (options.sample) {
        // With --dft, the typed N is judged against the count of samples at this interval. Without
        // it, N = 0 is passed to Sample_spectrum.
        const SamplingEntry N = options.dft ? Judge_dft_length_text(*options.dft, Sample_pulse(table, *options.sample).Count())
                                            : SamplingEntry{true, 0, {}};
        if (!N.ok) return Fail(N.message, exit_rejected);
        sampled = Sample_spectrum(table, *options.sample, N.value);
    }

    // Every target is checked before anything is written. The pictures and values are made in
    // memory first; each file is then written beside its target and all are put in place
    // together (files/atomic_write.h): a failure leaves whatever existed as it was.
    const bool csv_to_stdout = options.csv && *options.csv == "-";
    std::vector<std::string> targets;
    // Standard output is left out, because it was checked on its descriptor above.
    if (options.csv && !csv_to_stdout) targets.push_back(*options.csv);
    if (options.image) targets.push_back(*options.image);
    for (const std::string& target : targets) {
        if (const WriteResult check = Check_write_target(target); !check.ok) {
            return Fail(check.reason, exit_io);
        }
    }
    if (options.csv && options.image &&
        Same_file(csv_to_stdout ? "/dev/stdout" : *options.csv, *options.image)) {
        return Fail("--csv und --image nennen dieselbe Datei: " + *options.image, exit_rejected);
    }
    // The pulse file is no output: writing over it would lose the pulse.
    if (options.pulse && ((options.csv && Same_file(csv_to_stdout ? "/dev/stdout" : *options.csv, *options.pulse)) ||
                          (options.image && Same_file(*options.image, *options.pulse)))) {
        return Fail("Die Pulsdatei ist zugleich eine Ausgabe: " + *options.pulse, exit_rejected);
    }

    std::string csv_text;
    if (options.csv) {
        std::ostringstream out;
        if (options.rebuild) {
            // The sampled values are passed only with --sample. They add the u_T column described
            // in the usage.
            Write_rebuilt_pulse_csv(out, table, *options.rebuild, sampled ? &sampled->samples : nullptr);
        } else if (sampled) {
            // The bool adds the DFT rows when --dft was given.
            Write_sampled_spectrum_csv(out, *sampled, options.dft.has_value());
        } else {
            Spectrum spectrum;
            // linear_scale chooses between the linear and dB magnitudes written to the CSV.
            Compute_spectrum(table, linear_scale, spectrum);
            Write_spectrum_csv(out, spectrum);
        }
        csv_text = out.str();
    }
    std::string picture_bytes;
    if (options.image) {
        // The picture needs fonts but never a display; Qt's note about a missing runtime
        // directory means nothing to a tool that shows no window.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            // Debug messages and the runtime-directory note are dropped. All other Qt messages go
            // to standard error.
            if (type == QtDebugMsg || text.contains(QLatin1String("XDG_RUNTIME_DIR"))) return;
            std::cerr << text.toStdString() << '\n';
        });
        // Qt sees only the program name, so the tool's own options are not read by Qt. qt_argc
        // outlives app within this block.
        int qt_argc = 1;
        QGuiApplication app(qt_argc, argv);
        // The application exists only for this block, which is where the picture is rendered and
        // encoded.
        picture_bytes = Encode_picture(table, linear_scale, options.invert, *Picture_format_of(*options.image),
                                       options.scale.value_or(1.0));
    }

    // Staged only now, so the temporary files are on disk for the shortest time.
    std::vector<std::unique_ptr<StagedFile>> staged;
    // staged owns the files while files holds plain pointers in staging order for Commit_together.
    std::vector<StagedFile*> files;
    auto stage = [&](std::unique_ptr<StagedFile> file, const std::string& bytes) {
        files.push_back(file.get());
        staged.push_back(std::move(file));
        // Returns the result of writing the bytes beside the target. Nothing is put in place yet.
        return files.back()->Write(bytes);
    };
    if (options.image) {
        // The image is staged before the CSV. A failure at either step returns before
        // Commit_together runs.
        const WriteResult r = stage(std::make_unique<StagedFile>(*options.image), picture_bytes);
        if (!r.ok) return Fail(r.reason, exit_io);
    }
    if (options.csv) {
        const WriteResult r = stage(csv_to_stdout ? std::make_unique<StagedFile>("-", STDOUT_FILENO)
                                                  : std::make_unique<StagedFile>(*options.csv),
                                    csv_text);
        if (!r.ok) return Fail(r.reason, exit_io);
    }
    // Only here are the staged files put in place together. Until now every target was left as it
    // was.
    if (const WriteResult r = Commit_together(files); !r.ok) return Fail(r.reason, exit_io);
    return 0;
}
