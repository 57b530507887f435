// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture_files.h"

#include <sstream>
#include <string>

#include <QFile>
#include <QTemporaryDir>

#include "fileio/atomic_write.h"
#include "tools/export/export_csv.h"
#include "tools/export/export_image.h"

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
    // Refuse a target that cannot be written before the picture is made.
    if (const WriteResult check = Check_write_target(path.toStdString()); !check.ok) {
        reason = QString::fromStdString(check.reason);
        return false;
    }
    // The export tool's own writer makes the bytes; they then go to path like any other file.
    const QTemporaryDir scratch;
    if (!scratch.isValid()) {
        reason = QStringLiteral("Es konnte kein temporärer Ordner angelegt werden.");
        return false;
    }
    const QString picture_path = scratch.filePath(QStringLiteral("bild.png"));
    std::string error;
    if (!Write_picture_file(table, display.linear_scale, !display.white_background,
                            picture_path.toStdString(), error)) {
        reason = QString::fromStdString(error);
        return false;
    }
    QFile picture(picture_path);
    if (!picture.open(QIODevice::ReadOnly)) {
        reason = QStringLiteral("Das Bild konnte nicht erzeugt werden.");
        return false;
    }
    const QByteArray bytes = picture.readAll();
    return Save_bytes(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                      reason);
}
