// The document's context menu and the spell checker.
#include "engine/webengine/EngineContextMenu.h"

#include "engine/EngineErrors.h"
#include "engine/ExceptionGuard.h"
#include "engine/FileSave.h"
#include "engine/WebBrowser.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QWebEngineContextMenuRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// The engine reads its spelling dictionaries (.bdic) from one folder, named by this variable
// before the engine starts. Unless the application names one, it is the folder this library's
// build or installation converted Debian's hunspell dictionaries into.
const char DictionaryVariable[] = "QTWEBENGINE_DICTIONARIES_PATH";

void NameDictionaryFolder()
{
    if (qEnvironmentVariableIsSet(DictionaryVariable))
        return;
    for (const char *Folder : {ZOHTML_BUILD_DICTIONARIES, ZOHTML_INSTALLED_DICTIONARIES})
        if (QFileInfo(QString::fromUtf8(Folder)).isDir()) {
            qputenv(DictionaryVariable, Folder);
            return;
        }
}
Q_CONSTRUCTOR_FUNCTION(NameDictionaryFolder)

// The engine has no way to add a word to its checker. It accepts several languages at once,
// though, and a word is correct when any of their dictionaries holds it: the user's words become
// a dictionary of their own, converted from the word list by Qt's converter, and are named among
// the languages. The engine reads its dictionary folder once, when it starts, and loads a
// dictionary only when the languages change, so each new state of the list gets a new name in a
// folder of this process (links to the shipped dictionaries beside it), made before the engine
// starts. The word list is the only thing kept: every run converts it again.
const char ConverterProgram[] = ZOHTML_CONVERT_DICT;
const char UserLanguagePrefix[] = "zo-user-";

std::unique_ptr<QTemporaryDir> GEngineFolder;
QStringList GUserWords;          // what the current user dictionary holds, sorted
QString GUserLanguage;           // its name among the languages; empty without one
int GUserGeneration = 0;
QString GLanguage;               // the language last applied

bool HaveConverter()
{
    return QFileInfo(QString::fromUtf8(ConverterProgram)).isExecutable();
}

// The words of the list file at AFile, each once, in the order they were added; none when the
// file does not exist.
QStringList ReadWordList(const QString &AFile)
{
    QFile File(AFile);
    if (!File.exists())
        return {};
    if (!File.open(QIODevice::ReadOnly))
        throw EFOpenError(AFile, File.errorString());
    QStringList Words;
    const QStringList Lines = QString::fromUtf8(File.readAll()).split(QLatin1Char('\n'));
    for (const QString &Line : Lines) {
        const QString Word = Line.trimmed();
        if (!Word.isEmpty() && !Words.contains(Word))
            Words << Word;
    }
    return Words;
}

// A character no word the checker meets can contain (private use). The converter fails on a
// dictionary of one word, and on words out of byte order, so the words go in sorted with this
// one among them.
const QChar FillerWord(0xE000);

// Drops the user dictionary: the languages name none.
void DropUserDictionary()
{
    if (!GUserLanguage.isEmpty())
        QFile::remove(QDir(GEngineFolder->path()).filePath(GUserLanguage + QStringLiteral(".bdic")));
    GUserLanguage.clear();
    GUserWords.clear();
}

// Converts AWords into a new dictionary in the engine's folder and makes it the user's; the
// previous one goes. Raises EOleException when the converter fails.
void BuildUserDictionary(const QStringList &AWords)
{
    const QDir Folder(GEngineFolder->path());
    QList<QByteArray> Lines;
    for (const QString &Word : AWords)
        // A slash starts the affix flags and white space ends the word in a dictionary line.
        if (!Word.contains(QLatin1Char('/')) && !Word.contains(QRegularExpression(QStringLiteral("\\s"))))
            Lines << Word.toUtf8();
    if (Lines.isEmpty()) {
        DropUserDictionary();
        GUserWords = AWords;
        return;
    }
    Lines << QString(FillerWord).toUtf8();
    std::sort(Lines.begin(), Lines.end());
    Lines.erase(std::unique(Lines.begin(), Lines.end()), Lines.end());
    QByteArray Dictionary = QByteArray::number(Lines.size()) + '\n';
    for (const QByteArray &Line : Lines)
        Dictionary += Line + '\n';
    const QString Source = Folder.filePath(QStringLiteral("user.dic"));
    const QString Affixes = Folder.filePath(QStringLiteral("user.aff"));
    for (const auto &[Name, Bytes] : {std::pair{Source, Dictionary}, std::pair{Affixes, QByteArray("SET UTF-8\n")}}) {
        QFile File(Name);
        if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate) || File.write(Bytes) != Bytes.size())
            throw EOleException(QStringLiteral("Cannot write the user dictionary \"%1\": %2").arg(Name, File.errorString()));
    }
    const QString Language = QLatin1String(UserLanguagePrefix) + QString::number(++GUserGeneration);
    const QString Target = Folder.filePath(Language + QStringLiteral(".bdic"));
    QProcess Converter;
    Converter.setProcessChannelMode(QProcess::MergedChannels);
    Converter.start(QString::fromUtf8(ConverterProgram), {Source, Target});
    const bool Finished = Converter.waitForFinished(60000);
    if (!Finished || Converter.exitStatus() != QProcess::NormalExit || Converter.exitCode() != 0
        || !QFileInfo(Target).isFile()) {
        if (!Finished)
            Converter.kill();
        QFile::remove(Target);
        const QString Output = QString::fromLocal8Bit(Converter.readAll()).trimmed().section(QLatin1Char('\n'), -1);
        throw EOleException(QStringLiteral("The spelling dictionary converter failed on the user's words: %1")
                                .arg(Finished ? Output : Converter.errorString()));
    }
    DropUserDictionary();
    GUserLanguage = Language;
    GUserWords = AWords;
}

// Brings the user dictionary in line with the word list.
void RefreshUserDictionary()
{
    if (!EngineContextMenu::CanAddWords())
        return;
    QStringList Words = ReadWordList(TWebBrowser::UserDictionary());
    Words.sort();
    if (Words == GUserWords)
        return;
    if (Words.isEmpty())
        DropUserDictionary();
    else
        BuildUserDictionary(Words);
}

// The languages for ALanguage: it and the user's dictionary.
QStringList Languages(const QString &ALanguage)
{
    QStringList Result{ALanguage};
    if (!GUserLanguage.isEmpty())
        Result << GUserLanguage;
    return Result;
}

QAction *AddAction(QMenu *AMenu, const QString &AText, QWebEnginePage *APage, QWebEnginePage::WebAction AAction)
{
    QAction *Action = AMenu->addAction(AText, APage, [APage, AAction] { APage->triggerAction(AAction); });
    Action->setEnabled(APage->action(AAction)->isEnabled());
    return Action;
}

// The actions over the link AUrl; editing and removing only where the link can be edited.
void AddLinkActions(QMenu *AMenu, const QUrl &AUrl, bool AEditable, const EngineContextMenu::TLinkHandler &ALink)
{
    const auto Add = [&](const char *AName, const char *AText, std::function<void()> ADo) {
        QAction *Action = AMenu->addAction(QCoreApplication::translate("EngineContextMenu", AText));
        Action->setObjectName(QLatin1String(AName));
        QObject::connect(Action, &QAction::triggered, AMenu, [ADo] { RunGuarded(ADo); });
        return Action;
    };
    if (AEditable)
        Add("editLink", "&Edit link...", [ALink, AUrl] { ALink(TLinkAction::Edit, AUrl); });
    Add("openLink", "&Open link", [ALink, AUrl] { ALink(TLinkAction::Open, AUrl); });
    Add("copyLinkAddress", "Copy link a&ddress", [AUrl] { QGuiApplication::clipboard()->setText(AUrl.toString()); });
    if (AEditable)
        Add("removeLink", "&Remove link", [ALink, AUrl] { ALink(TLinkAction::Remove, AUrl); });
    AMenu->addSeparator();
}

} // namespace

void EngineContextMenu::Install(QWebEngineView *AView, std::function<void()> APaste, std::function<void()> APastePlainText,
                                TLinkHandler ALink)
{
    AView->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(AView, &QWidget::customContextMenuRequested, AView, [AView, APaste, APastePlainText, ALink](const QPoint &APosition) {
        QWebEngineContextMenuRequest *Request = AView->lastContextMenuRequest();
        QWebEnginePage *Page = AView->page();
        auto *Menu = new QMenu(AView);
        Menu->setObjectName(QStringLiteral("documentContextMenu"));
        Menu->setAttribute(Qt::WA_DeleteOnClose);
        if (Request && !Request->misspelledWord().isEmpty()) {
            const QStringList Suggestions = Request->spellCheckerSuggestions();
            for (const QString &Suggestion : Suggestions)
                Menu->addAction(Suggestion, Page, [Page, Suggestion] { Page->replaceMisspelledWord(Suggestion); });
            if (Suggestions.isEmpty())
                Menu->addAction(QCoreApplication::translate("EngineContextMenu", "No suggestions"))->setEnabled(false);
            if (CanAddWords()) {
                Menu->addSeparator();
                const QString Word = Request->misspelledWord();
                Menu->addAction(QCoreApplication::translate("EngineContextMenu", "A&dd to dictionary"), Page,
                                [Page, Word] { RunGuarded([&] { AddWord(Page->profile(), Word); }); });
            }
            Menu->addSeparator();
        }
        if (Request && Request->linkUrl().isValid())
            AddLinkActions(Menu, Request->linkUrl(), Request->isContentEditable(), ALink);
        AddAction(Menu, QCoreApplication::translate("EngineContextMenu", "Cu&t"), Page, QWebEnginePage::Cut);
        AddAction(Menu, QCoreApplication::translate("EngineContextMenu", "&Copy"), Page, QWebEnginePage::Copy);
        const bool CanPaste = Page->action(QWebEnginePage::Paste)->isEnabled();
        Menu->addAction(QCoreApplication::translate("EngineContextMenu", "&Paste"), AView, [APaste] { APaste(); })
            ->setEnabled(CanPaste);
        Menu->addAction(QCoreApplication::translate("EngineContextMenu", "Paste as plain &text"), AView,
                        [APastePlainText] { APastePlainText(); })
            ->setEnabled(CanPaste);
        Menu->addSeparator();
        AddAction(Menu, QCoreApplication::translate("EngineContextMenu", "Select &all"), Page, QWebEnginePage::SelectAll);
        Menu->popup(AView->mapToGlobal(APosition));
    });
}

QString EngineContextMenu::DictionaryFolder()
{
    return QString::fromLocal8Bit(qgetenv(DictionaryVariable));
}

void EngineContextMenu::PrepareDictionaryFolder()
{
    if (GEngineFolder || !HaveConverter())
        return;
    const QString Shipped = DictionaryFolder();
    auto Folder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("zohtml-dictionaries-XXXXXX")));
    if (!Folder->isValid()) {
        qWarning("No folder for the user's spelling dictionary (%s): words cannot be added",
                 qUtf8Printable(Folder->errorString()));
        return;
    }
    const QFileInfoList Dictionaries = QDir(Shipped).entryInfoList({QStringLiteral("*.bdic")}, QDir::Files);
    for (const QFileInfo &Dictionary : Dictionaries)
        if (!Dictionary.fileName().startsWith(QLatin1String(UserLanguagePrefix)))
            QFile::link(Dictionary.canonicalFilePath(), QDir(Folder->path()).filePath(Dictionary.fileName()));
    GEngineFolder = std::move(Folder);
    qputenv(DictionaryVariable, QFile::encodeName(GEngineFolder->path()));
}

bool EngineContextMenu::CanAddWords()
{
    return GEngineFolder && HaveConverter();
}

void EngineContextMenu::AddWord(QWebEngineProfile *AProfile, const QString &AWord)
{
    const QString Word = AWord.trimmed();
    if (Word.isEmpty() || Word.contains(QRegularExpression(QStringLiteral("\\s"))))
        throw EOleException(QStringLiteral("\"%1\" is not one word: it cannot be added to the dictionary").arg(AWord));
    if (!CanAddWords())
        throw EOleException(QStringLiteral("Words cannot be added to the dictionary: Qt's dictionary converter is missing"));
    const QString File = TWebBrowser::UserDictionary();
    if (!ReadWordList(File).contains(Word)) {
        // The list is written whole into a new file that replaces it: a failure keeps the old one.
        QFile Old(File);
        QByteArray Bytes;
        if (Old.exists()) {
            if (!Old.open(QIODevice::ReadOnly))
                throw EFOpenError(File, Old.errorString());
            Bytes = Old.readAll();
        }
        if (!Bytes.isEmpty() && !Bytes.endsWith('\n'))
            Bytes += '\n';
        Bytes += Word.toUtf8() + '\n';
        if (!QDir().mkpath(QFileInfo(File).absolutePath()))
            throw EFCreateError(File, QStringLiteral("its folder cannot be made"));
        FileSave::Atomically(File, File, [&](QIODevice *AStream) { FileSave::WriteWhole(AStream, Bytes); });
    }
    RefreshUserDictionary();
    if (!GLanguage.isEmpty() && AProfile->isSpellCheckEnabled())
        AProfile->setSpellCheckLanguages(Languages(GLanguage));
}

void EngineContextMenu::ApplySpellChecking(QWebEngineProfile *AProfile, const QString &ALanguage)
{
    const QString Dictionary = QDir(DictionaryFolder()).filePath(ALanguage + QStringLiteral(".bdic"));
    if (ALanguage.isEmpty() || !QFileInfo::exists(Dictionary)) {
        static QSet<QString> Told;
        if (!Told.contains(ALanguage)) {
            Told.insert(ALanguage);
            qWarning("No spelling dictionary for \"%s\" (%s): spell checking is off", qUtf8Printable(ALanguage),
                     qUtf8Printable(Dictionary));
        }
        AProfile->setSpellCheckEnabled(false);
        return;
    }
    GLanguage = ALanguage;
    try {
        RefreshUserDictionary();
    } catch (const Exception &Error) {
        // The shipped dictionary still checks; only the user's words are missing.
        qWarning("The user's words are not checked: %s", Error.what());
    }
    AProfile->setSpellCheckLanguages(Languages(ALanguage));
    AProfile->setSpellCheckEnabled(true);
}
