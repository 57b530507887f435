#include "app/picture_files.h"

#include <optional>
#include <sstream>
#include <string>

#include "files/atomic_write.h"
#include "files/spectrum_csv.h"
#include "files/picture_file.h"

namespace {

// Writes bytes to path through a new file beside it that replaces path only when complete.
bool Save_bytes(const QString& path, std::string_view bytes, QString& reason)
{
    const WriteResult result = Write_file_atomically(path.toStdString(), bytes);
    if (!result.ok) reason = QString::fromStdString(result.reason);
    return result.ok;
}

}  // namespace

bool Save_spectrum_csv(const QString& path, const Spectrum& spectrum, QString& reason)
{
    std::ostringstream text;
    Write_spectrum_csv(text, spectrum);
    return Save_bytes(path, text.str(), reason);
}

bool Save_picture_png(const QString& path, const SupportTable& table, const DisplayState& display,
                      QString& reason)
{
    // The format the name asks for, as the export tool reads it; a name without one gets ".png".
    std::string target = path.toStdString();
    std::optional<PictureFormat> format = Picture_format_of(target);
    if (!format) {
        target += ".png";
        format = PictureFormat::png;
    }
    // Refuse a target that cannot be written before the picture is made.
    if (const WriteResult check = Check_write_target(target); !check.ok) {
        reason = QString::fromStdString(check.reason);
        return false;
    }
    return Save_bytes(QString::fromStdString(target),
                      Encode_picture(table, display.linear_scale, !display.white_background, *format),
                      reason);
}
