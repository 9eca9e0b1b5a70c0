// TStringList: the multi-line text list the editor control hands out, with the Text semantics of
// a string list (lines joined, each followed by a line break) and one object per line.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

class QObject;

// An ordered list of strings, each with an optional object pointer that the list never owns.
// Text joins every line followed by a line break; assigning Text splits it at CR LF, LF or CR.
class TStringList
{
public:
    // Indexes run from 0 to Count() - 1; an index outside them is a programming error (Qt's
    // containers assert on it), not a reported failure.

    // The number of lines.
    int Count() const { return FStrings.size(); }
    // The line at AIndex.
    QString Strings(int AIndex) const { return FStrings.at(AIndex); }
    // Replaces the line at AIndex; its object stays.
    void SetStrings(int AIndex, const QString &AValue) { FStrings[AIndex] = AValue; }
    // The object of the line at AIndex, null when it has none.
    QObject *Objects(int AIndex) const { return FObjects.at(AIndex); }
    // Gives the line at AIndex the object AObject (null for none), replacing the one it had.
    void SetObjects(int AIndex, QObject *AObject) { FObjects[AIndex] = AObject; }

    // Appends AString without an object; returns its index.
    int Add(const QString &AString) { return AddObject(AString, nullptr); }
    // Appends AString with AObject; returns its index.
    int AddObject(const QString &AString, QObject *AObject);
    // Inserts AString without an object before the line at AIndex (at the end for Count()).
    void Insert(int AIndex, const QString &AString) { InsertObject(AIndex, AString, nullptr); }
    // Inserts AString with AObject before the line at AIndex (at the end for Count()).
    void InsertObject(int AIndex, const QString &AString, QObject *AObject);
    // Removes the line at AIndex with its object; the lines after it move up.
    void Delete(int AIndex);
    // Removes every line.
    void Clear();

    // The index of the first line equal to AString regardless of letter case, or -1.
    int IndexOf(const QString &AString) const;
    // The index of the first line whose object is AObject, or -1.
    int IndexOfObject(const QObject *AObject) const;

    // Every line followed by a line break (LF), joined; empty for an empty list.
    QString Text() const;
    // Replaces the list with the lines of AText, split at CR LF, LF or CR, without objects; a
    // break at the very end starts no further line.
    void SetText(const QString &AText);
    // The lines without their objects.
    QStringList ToStringList() const { return FStrings; }

    // Whether both lists hold the same lines in the same order; objects are not compared.
    bool operator==(const TStringList &AOther) const { return FStrings == AOther.FStrings; }

private:
    QStringList FStrings;
    QList<QObject *> FObjects;
};

using TStrings = TStringList;
Q_DECLARE_METATYPE(TStringList *)
