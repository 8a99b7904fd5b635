/*
 * Converts a Qt path and byte array to standard string types and returns what the
 * ReplaceFileContents overload for them reports.
 */
#include "editor/qt/qreplacefile.h"

#include <QFile>

#include "fileformat/replacingfile.h"

bool ReplaceFileContents(const QString& path, const QByteArray& bytes) {
    return ReplaceFileContents(QFile::encodeName(path).toStdString(),
                               std::string_view(bytes.constData(), bytes.size()));
}
