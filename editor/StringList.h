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
    int Count() const { return FStrings.size(); }
    QString Strings(int AIndex) const { return FStrings.at(AIndex); }
    void SetStrings(int AIndex, const QString &AValue) { FStrings[AIndex] = AValue; }
    QObject *Objects(int AIndex) const { return FObjects.at(AIndex); }
    void SetObjects(int AIndex, QObject *AObject) { FObjects[AIndex] = AObject; }

    int Add(const QString &AString) { return AddObject(AString, nullptr); }
    int AddObject(const QString &AString, QObject *AObject);
    void Insert(int AIndex, const QString &AString) { InsertObject(AIndex, AString, nullptr); }
    void InsertObject(int AIndex, const QString &AString, QObject *AObject);
    void Delete(int AIndex);
    void Clear();

    // The index of the first line equal to AString regardless of letter case, or -1.
    int IndexOf(const QString &AString) const;
    // The index of the first line whose object is AObject, or -1.
    int IndexOfObject(const QObject *AObject) const;

    QString Text() const;
    void SetText(const QString &AText);
    QStringList ToStringList() const { return FStrings; }

    bool operator==(const TStringList &AOther) const { return FStrings == AOther.FStrings; }

private:
    QStringList FStrings;
    QList<QObject *> FObjects;
};

using TStrings = TStringList;
Q_DECLARE_METATYPE(TStringList *)
