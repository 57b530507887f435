#include "app/picture_files.h"

#include <sstream>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include "tools/export/export_csv.h"
#include "tools/export/export_image.h"

namespace {

// Why a file could not be written, in German.
QString Reason_for(const QSaveFile& file, const QString& path)
{
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists()) return QStringLiteral("Der Ordner existiert nicht.");
    if (!folder.isDir()) return QStringLiteral("Der Pfad enthält eine Datei, wo ein Ordner stehen muss.");
    if (info.isDir()) return QStringLiteral("Unter diesem Namen gibt es schon einen Ordner.");
    if (!folder.isWritable()) return QStringLiteral("Im Ordner fehlt die Schreibberechtigung.");
    if (info.exists() && !info.isWritable()) {
        return QStringLiteral("Die vorhandene Datei ist schreibgeschützt.");
    }
    switch (file.error()) {
    case QFileDevice::WriteError:
        return QStringLiteral("Beim Schreiben trat ein Fehler auf (ist der Datenträger voll?).");
    case QFileDevice::RenameError:
        return QStringLiteral("Die neue Datei konnte nicht an ihren Platz gebracht werden.");
    default:
        return QStringLiteral("Die Datei konnte nicht angelegt werden.");
    }
}

// Writes bytes to path through a new file beside it that replaces path only when complete.
bool Save_bytes(const QString& path, const QByteArray& bytes, QString& reason)
{
    QSaveFile file(path);
    // Never fall back to writing into the target directly.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        reason = Reason_for(file, path);
        file.cancelWriting();
        return false;
    }
    return true;
}

}  // namespace

bool Save_spectrum_csv(const QString& path, const Spectrum& spectrum, QString& reason)
{
    std::ostringstream text;
    Write_spectrum_csv(text, spectrum);
    const std::string bytes = text.str();
    return Save_bytes(path, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), reason);
}

bool Save_picture_png(const QString& path, const SupportTable& table, const DisplayState& display,
                      QString& reason)
{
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
    return Save_bytes(path, picture.readAll(), reason);
}
