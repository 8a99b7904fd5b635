// Names we write into XML are checked with a real parser over every byte a name can hold.
#include "fileformat/xmltext.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <string>

#include "editor/qt/codepage.h"

namespace {

// The attribute and the text of the document's one element as a parser reads them, or the
// parser's complaint.
struct Parsed {
    QString attribute;
    QString text;
    QString error;
};

Parsed Parse(const std::string& document) {
    QXmlStreamReader reader(QByteArray(document.data(), static_cast<qsizetype>(document.size())));
    Parsed parsed;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            parsed.attribute = reader.attributes().value(QStringLiteral("n")).toString();
        } else if (reader.isCharacters()) {
            parsed.text += reader.text();
        }
    }
    if (reader.hasError()) {
        parsed.error = reader.errorString();
    }
    return parsed;
}

// What a byte of a name reads back as: its character in the code page, the control
// characters of the same value for its five gaps, U+FFFD where XML has no room.
QString Expected(unsigned char byte) {
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
        return QString(QChar(0xFFFD));
    }
    return FromAnsi(std::string(1, static_cast<char>(byte)));
}

}  // namespace

TEST(XmlEscapeAnsi, EveryByteOfANameGivesAWellFormedDocumentThatReadsBack) {
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        const std::string name = "a" + std::string(1, static_cast<char>(byte)) + "z";
        const std::string escaped = XmlEscapeAnsi(name);
        const Parsed parsed = Parse("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r n=\"" +
                                    escaped + "\">" + escaped + "</r>\n");
        const QString expected = QStringLiteral("a") + Expected(byte) + QStringLiteral("z");
        EXPECT_TRUE(parsed.error.isEmpty())
            << "byte " << value << ": " << parsed.error.toStdString();
        EXPECT_EQ(parsed.attribute, expected) << "byte " << value;
        EXPECT_EQ(parsed.text, expected) << "byte " << value;
    }
}

TEST(ReplaceXmlForbiddenBytes, LeavesUtf8AloneAndReplacesOnlyForbiddenControls) {
    std::string text = "<t>\xC3\xA4\t\x01\x1F\r\n\x7F</t>";
    ReplaceXmlForbiddenBytes(text);
    EXPECT_EQ(text, "<t>\xC3\xA4\t&#xFFFD;&#xFFFD;\r\n\x7F</t>");
    const Parsed parsed = Parse("<?xml version=\"1.0\"?><r n=\"\x02\">\x03</r>");
    EXPECT_FALSE(parsed.error.isEmpty()) << "the parser accepts raw control bytes";
    std::string fixed = "<?xml version=\"1.0\"?><r n=\"\x02\">\x03</r>";
    ReplaceXmlForbiddenBytes(fixed);
    EXPECT_EQ(Parse(fixed).error, QString());
}
