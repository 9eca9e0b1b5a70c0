// TStringList: the editor control's multi-line text list.
#include "editor/StringList.h"

// Keeps a multi-line text as two lists of equal length, strings and object pointers, where one
// index in both means one line. Adding, inserting, deleting and clearing change both together, so
// an index found by object also fits the string.
int TStringList::AddObject(const QString &AString, QObject *AObject)
{
    FStrings.append(AString);
    FObjects.append(AObject);
    return FStrings.size() - 1;
}

void TStringList::InsertObject(int AIndex, const QString &AString, QObject *AObject)
{
    FStrings.insert(AIndex, AString);
    FObjects.insert(AIndex, AObject);
}

void TStringList::Delete(int AIndex)
{
    FStrings.removeAt(AIndex);
    FObjects.removeAt(AIndex);
}

void TStringList::Clear()
{
    FStrings.clear();
    FObjects.clear();
}

int TStringList::IndexOf(const QString &AString) const
{
    for (int Index = 0; Index < FStrings.size(); ++Index)
        if (FStrings.at(Index).compare(AString, Qt::CaseInsensitive) == 0)
            return Index;
    return -1;
}

int TStringList::IndexOfObject(const QObject *AObject) const
{
    // The cast only satisfies the list's element type; the pointer is compared, not followed. A
    // null argument finds the first line without an object.
    return FObjects.indexOf(const_cast<QObject *>(AObject));
}

QString TStringList::Text() const
{
    QString Result;
    for (const QString &Line : FStrings) {
        Result += Line;
        Result += QLatin1Char('\n');
    }
    return Result;
}

void TStringList::SetText(const QString &AText)
{
    Clear();
    // A line ends at CR LF, LF or CR; a break at the very end starts no further line.
    int Start = 0;
    const int Length = AText.size();
    while (Start < Length) {
        int End = Start;
        while (End < Length && AText.at(End) != QLatin1Char('\n') && AText.at(End) != QLatin1Char('\r'))
            ++End;
        Add(AText.mid(Start, End - Start));
        // CR LF is one break: in "a\r\nb" End moves from 1 to 2 and the next line starts at 3.
        // Without this step an empty line would appear between the two.
        if (End < Length && AText.at(End) == QLatin1Char('\r') && End + 1 < Length
            && AText.at(End + 1) == QLatin1Char('\n'))
            ++End;
        Start = End + 1;
    }
}
