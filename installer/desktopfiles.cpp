/*
 * Builds a MIME package and a desktop entry as text from fixed templates and hands each to
 * ReplaceFileContents in one piece, whose result goes back to the caller. The description and the
 * program path are escaped before they enter the desktop entry, the path by way of
 * DesktopExecLine. Both templates name the same two MIME types, which ties the entry to the file
 * patterns.
 */
#include "installer/desktopfiles.h"

#include "editor/qt/qreplacefile.h"
#include "installer/common/setuplocations.h"

namespace {

bool WriteWhole(const QString& path, const QString& text) {
    return ReplaceFileContents(path, text.toUtf8());
}

// A string value of a desktop entry: backslashes and control characters escaped.
QString EscapeValue(const QString& value) {
    QString escaped;
    for (QChar c : value) {
        switch (c.unicode()) {
            case '\\':
                escaped += QStringLiteral("\\\\");
                break;
            case '\n':
                escaped += QStringLiteral("\\n");
                break;
            case '\t':
                escaped += QStringLiteral("\\t");
                break;
            case '\r':
                escaped += QStringLiteral("\\r");
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace

bool WriteMimePackage(const QString& path) {
    const QString text = QStringLiteral(
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<mime-info "
                             "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                             "  <mime-type type=\"%1\">\n"
                             "    <comment>Quarn Schaltung</comment>\n"
                             "    <glob pattern=\"*.tvx\"/>\n"
                             "  </mime-type>\n"
                             "  <mime-type type=\"%2\">\n"
                             "    <comment>Quarn IC</comment>\n"
                             "    <glob pattern=\"*.ic\"/>\n"
                             "  </mime-type>\n"
                             "</mime-info>\n")
                             .arg(QLatin1String(MIME_CIRCUIT), QLatin1String(MIME_IC));
    return WriteWhole(path, text);
}

// Quotes the path and puts a backslash before the characters that stay special inside quotes. A
// percent sign is doubled, since a single one would start a field code like the %f added at the
// end.
QString DesktopExecLine(const QString& program) {
    QString quoted = QStringLiteral("\"");
    for (QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        }
        quoted += c == u'%' ? QStringLiteral("%%") : QString(c);
    }
    quoted += QStringLiteral("\" %f");
    // The value is escaped a second time because a desktop entry is unescaped as a string before
    // its quotes are read. The path /opt/a$b becomes "/opt/a\$b" and then "/opt/a\\$b"; one
    // backslash in a path ends up as four.
    return EscapeValue(quoted);
}

bool CreateShortcut(const QString& targetPath, const QString& linkPath,
                    const QString& description) {
    // All markers are filled in one call, so a "%2" inside the description is not taken for a
    // marker. DesktopExecLine returns its text already escaped and must not go through EscapeValue
    // again.
    const QString text =
        QStringLiteral(
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Version=1.0\n"
            "Name=Quarn starten\n"
            "Comment=%1\n"
            "Exec=%2\n"
            "Icon=%3\n"
            "Terminal=false\n"
            "MimeType=%4;%5;\n"
            "Categories=Education;Electronics;\n")
            .arg(EscapeValue(description), DesktopExecLine(targetPath), QLatin1String(PROGRAM_ICON),
                 QLatin1String(MIME_CIRCUIT), QLatin1String(MIME_IC));
    return WriteWhole(linkPath, text);
}
