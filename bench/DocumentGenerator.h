// TDocumentGenerator: deterministic HTML documents of an exact size for the benchmark.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Builds UTF-8 HTML documents from a fixed-seed generator of its own (never Qt's random
// source), so every run and every machine measures the same bytes: headings, paragraphs with
// bold, italic, underlined, styled and linked runs, bulleted and numbered lists, and about one
// table in twenty blocks. A document is exactly the number of bytes asked for.
class TDocumentGenerator
{
public:
    explicit TDocumentGenerator(std::uint64_t ASeed = DefaultSeed);

    static constexpr std::uint64_t DefaultSeed = 0x5A0D0C0FFEE15EEDull;

    // A whole document of exactly ASize bytes (at least MinimumSize); the same seed and size
    // always give the same bytes.
    QByteArray Generate(qint64 ASize);
    // Generates a document of ASize bytes and writes it to AFileName; raises EFCreateError or
    // EWriteError when the file cannot be written.
    void WriteFile(const QString &AFileName, qint64 ASize);

    // The smallest document: the frame of head and body around an empty body.
    static qint64 MinimumSize();

private:
    std::uint64_t Next();
    int Below(int ALimit);
    bool Chance(int APercent);
    QByteArray Word();
    QByteArray Words(int ACount);
    QByteArray InlineRun();
    QByteArray Sentence();
    QByteArray Heading();
    QByteArray Paragraph();
    QByteArray List();
    QByteArray Table();
    QByteArray Block();

    std::uint64_t FState;
    int FLinkCount = 0;
};
