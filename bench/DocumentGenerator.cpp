// Deterministic HTML documents of an exact size for the benchmark.
#include "bench/DocumentGenerator.h"

#include "engine/EngineErrors.h"

#include <QSaveFile>

#include <cctype>

namespace {

// Mostly plain English words, with a few that take several UTF-8 bytes, so the engine's
// charset handling is part of what is measured.
const char *const Vocabulary[] = {
    "the", "editor", "document", "table", "of", "and", "paragraph", "with", "a", "list",
    "format", "text", "bold", "line", "value", "engine", "window", "page", "in", "to",
    "selection", "command", "heading", "record", "report", "quarter", "figure", "summary",
    "results", "is", "for", "on", "this", "that", "each", "every", "section", "number",
    "caf\xC3\xA9", "na\xC3\xAFve", "Stra\xC3\x9F" "e", "\xC3\xBC" "ber", "fa\xC3\xA7" "ade",
    "se\xC3\xB1or", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1",
    "\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
    "\xE2\x80\x94"};
// Counted from the array itself, so Word() follows when entries come or go. Any change to the list
// still alters the bytes of the generated documents and with them what is measured.
constexpr int VocabularySize = int(sizeof(Vocabulary) / sizeof(Vocabulary[0]));

// Filler for the last paragraph: ASCII only, so it can be cut at any byte.
const char Filler[] = "the quick editor formats every line of the document and saves it again ";

// InlineRun() draws from these two tables with the literal bounds 6 and 4, so a bound has to
// change together with the number of entries.
const char *const Colours[] = {"#c00000", "#006100", "#1f4e79", "#7030a0", "#c55a11", "#404040"};
const char *const Fonts[] = {"Arial", "Georgia", "Courier New", "Verdana"};

// The declared charset has to match the UTF-8 bytes in Vocabulary. The lengths of Head and Tail
// also count towards MinimumSize() and the space left in Generate().
const QByteArray Head =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
    "<title>Benchmark document</title></head>\n<body>\n";
const QByteArray Tail = "</body></html>\n";

} // namespace

// The state and the link counter run on from one document to the next, so the same bytes come only
// from a newly built generator with the same seed and the same sequence of calls.
TDocumentGenerator::TDocumentGenerator(std::uint64_t ASeed)
    : FState(ASeed)
{
}

qint64 TDocumentGenerator::MinimumSize()
{
    return Head.size() + Tail.size();
}

// splitmix64: small, fast and the same on every platform and compiler.
std::uint64_t TDocumentGenerator::Next()
{
    // Only this addition moves the state on; the lines below mix a copy. The arithmetic relies on
    // unsigned 64-bit wrap-around.
    std::uint64_t Value = (FState += 0x9E3779B97F4A7C15ull);
    Value = (Value ^ (Value >> 30)) * 0xBF58476D1CE4E5B9ull;
    Value = (Value ^ (Value >> 27)) * 0x94D049BB133111EBull;
    return Value ^ (Value >> 31);
}

// Gives 0 to ALimit - 1, so ALimit must be above zero. Each call uses up one number of the
// sequence: adding, removing or reordering a draw changes everything generated after it.
int TDocumentGenerator::Below(int ALimit)
{
    return int(Next() % std::uint64_t(ALimit));
}

bool TDocumentGenerator::Chance(int APercent)
{
    // Below(100) gives 0 to 99, so for 25 the values 0 to 24 count as a hit; 0 never hits and 100
    // always does.
    return Below(100) < APercent;
}

QByteArray TDocumentGenerator::Word()
{
    return Vocabulary[Below(VocabularySize)];
}

// Spaces go only between words, so callers add their own around the result. A count of zero gives
// an empty text.
QByteArray TDocumentGenerator::Words(int ACount)
{
    QByteArray Text;
    for (int I = 0; I < ACount; ++I) {
        if (I > 0)
            Text += ' ';
        Text += Word();
    }
    return Text;
}

QByteArray TDocumentGenerator::InlineRun()
{
    const QByteArray Text = Words(1 + Below(4));
    switch (Below(6)) {
    case 0: return "<b>" + Text + "</b>";
    case 1: return "<i>" + Text + "</i>";
    case 2: return "<u>" + Text + "</u>";
    case 3:
        return QByteArray("<span style=\"color:") + Colours[Below(6)] + "\">" + Text + "</span>";
    case 4:
        return QByteArray("<span style=\"font-family:") + Fonts[Below(4)] + ";font-size:"
               + QByteArray::number(10 + Below(10)) + "pt\">" + Text + "</span>";
    // Reached for the value 5 alone. The counter gives each link of one generator a different
    // address.
    default:
        // Links point nowhere reachable: the editor never fetches them.
        return "<a href=\"https://example.invalid/page/" + QByteArray::number(++FLinkCount) + "\">"
               + Text + "</a>";
    }
}

QByteArray TDocumentGenerator::Sentence()
{
    QByteArray Text = Words(3 + Below(8));
    // There are at least three words, so a first byte exists. The cast is needed because toupper()
    // is undefined for a negative char. In the C locale a lead byte such as 0xC3 is left as it is,
    // which keeps a multi-byte character whole.
    Text[0] = char(std::toupper(static_cast<unsigned char>(Text[0])));
    // Adds none, one or two inline runs, each followed by two to seven plain words, so the full
    // stop never directly follows a closing tag. The space after the full stop separates sentences
    // in a paragraph; Heading() and List() trim it.
    for (int Part = Below(3); Part > 0; --Part)
        Text += ' ' + InlineRun() + ' ' + Words(2 + Below(6));
    return Text + ". ";
}

QByteArray TDocumentGenerator::Heading()
{
    const QByteArray Level = QByteArray::number(1 + Below(3));
    return "<h" + Level + ">" + Sentence().trimmed() + "</h" + Level + ">\n";
}

QByteArray TDocumentGenerator::Paragraph()
{
    QByteArray Text = "<p>";
    for (int Count = 2 + Below(5); Count > 0; --Count)
        Text += Sentence();
    return Text + "</p>\n";
}

QByteArray TDocumentGenerator::List()
{
    const QByteArray Tag = Chance(50) ? "ul" : "ol";
    QByteArray Text = "<" + Tag + ">\n";
    for (int Count = 3 + Below(6); Count > 0; --Count)
        Text += "<li>" + Sentence().trimmed() + "</li>\n";
    return Text + "</" + Tag + ">\n";
}

QByteArray TDocumentGenerator::Table()
{
    // Three to six columns and three to ten rows below the heading row. Both are drawn once,
    // before the cells, so that every row has the same number of cells.
    const int Columns = 3 + Below(4), Rows = 3 + Below(8);
    QByteArray Text = "<table border=\"1\" cellspacing=\"0\">\n<tr>";
    for (int Column = 0; Column < Columns; ++Column)
        Text += "<th>" + Words(1 + Below(2)) + "</th>";
    Text += "</tr>\n";
    for (int Row = 0; Row < Rows; ++Row) {
        Text += "<tr>";
        for (int Column = 0; Column < Columns; ++Column)
            Text += "<td>" + (Chance(25) ? InlineRun() : Words(1 + Below(3))) + "</td>";
        Text += "</tr>\n";
    }
    return Text + "</table>\n";
}

QByteArray TDocumentGenerator::Block()
{
    // The limits are cumulative: 0 to 4 gives a table (5 in 100), 5 to 16 a heading (12), 17 to 36
    // a list (20) and the rest a paragraph (63). Raising one limit takes its share from the next
    // kind.
    const int Kind = Below(100);
    if (Kind < 5)
        return Table();
    if (Kind < 17)
        return Heading();
    if (Kind < 37)
        return List();
    return Paragraph();
}

QByteArray TDocumentGenerator::Generate(qint64 ASize)
{
    // Guarantees that Head and Tail fit, so Rest below cannot become negative.
    if (ASize < MinimumSize())
        throw Exception(QStringLiteral("A benchmark document needs at least %1 bytes").arg(MinimumSize()));
    QByteArray Document;
    Document.reserve(ASize);
    Document += Head;
    for (;;) {
        // Tail is counted before a block is added, so the document can always be closed within
        // ASize. The first block that does not fit is dropped and ends the loop, even if a shorter
        // one would still fit.
        const QByteArray Next = Block();
        if (Document.size() + Next.size() + Tail.size() > ASize)
            break;
        Document += Next;
    }
    // The rest up to the exact size: one last paragraph of ASCII filler, or blank lines when
    // not even an empty paragraph fits.
    qint64 Rest = ASize - Document.size() - Tail.size();
    // The markup takes 8 bytes, the terminating zero being left out. With 20 bytes left, 12 become
    // filler text; with 8 or fewer, the space is filled with line feeds.
    const qint64 Frame = qint64(sizeof("<p></p>\n")) - 1;
    if (Rest > Frame) {
        Document += "<p>";
        for (qint64 Text = Rest - Frame; Text > 0;) {
            // Whole copies of the filler are added until the last one, which is cut to the bytes
            // still needed.
            const qint64 Piece = qMin<qint64>(Text, qint64(sizeof(Filler)) - 1);
            Document.append(Filler, Piece);
            Text -= Piece;
        }
        Document += "</p>\n";
        Rest = 0;
    }
    if (Rest > 0)
        Document += QByteArray(Rest, '\n');
    Document += Tail;
    return Document;
}

void TDocumentGenerator::WriteFile(const QString &AFileName, qint64 ASize)
{
    // Generated before the file is touched, so a size that is too small raises without creating
    // anything. QSaveFile replaces an existing file only in commit(); after a short write commit()
    // is skipped and the old file stays.
    const QByteArray Bytes = Generate(ASize);
    QSaveFile File(AFileName);
    if (!File.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, File.errorString()));
    if (File.write(Bytes) != Bytes.size() || !File.commit())
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(AFileName, File.errorString()));
}
