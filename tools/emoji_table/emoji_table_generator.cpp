// Build-time tool: turns the Unicode emoji test file into the C++ table the picker reads, so
// the client needs no emoji data on the machine it runs on.
#include <QFile>
#include <QTextStream>

#include <cstdio>

#include "features/messenger/presentation/pickers/emoji_catalog_parser.h"

namespace {

// Every byte outside [A-Za-z0-9 ] as a three-digit octal escape: fixed length, so no escape
// runs into the next character.
QByteArray literal(const QString& text)
{
    QByteArray out = "\"";
    for (const char ch : text.toUtf8()) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ')
            out.append(char(c));
        else
            out.append(QString::asprintf("\\%03o", c).toLatin1());
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s emoji-test.txt output.cpp\n", argv[0]);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QList<EmojiCatalogEntry> entries = EmojiCatalogParser::parse(QString::fromUtf8(in.readAll()));
    if (entries.size() < 1000) {
        std::fprintf(stderr, "%s has only %d emoji\n", argv[1], int(entries.size()));
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    QTextStream s(&out);
    s << "// Generated from the Unicode emoji test file; do not edit.\n"
      << "#include \"features/messenger/presentation/pickers/emoji_table_rows.h\"\n\n"
      << "const EmojiTableRow emojiTableRows[] = {\n";
    for (const EmojiCatalogEntry& e : entries)
        s << "    {" << literal(e.emoji) << ", " << literal(e.name) << ", " << literal(e.subgroup) << ", "
          << int(e.category) << ", " << literal(e.skinTones.join(u' ')) << "},\n";
    s << "};\nconst int emojiTableRowCount = " << entries.size() << ";\n";
    return s.status() == QTextStream::Ok ? 0 : 1;
}
