/*
 * Holds the help index and the topic history. TQmRVHelpContent reads one ini section whose keys
 * are topic codes and whose values are a file name and a title separated by ';', and it keeps the
 * codes in file order. TQmRVHelpCursor is a list of codes with a current index: stepping moves the
 * index, and Push cuts the list like a browser history. ClassifyHelpLink sorts a link target into
 * a web address, a topic code or a document.
 */
#include "reports/help/ufQmRVHelpContent.h"

#include "foundation/uQmGlobals.h"
#include "foundation/uQmGlobalsLog.h"
#include "foundation/uQmIniFile.h"
#include "platform/richtext/QmRichLinks.h"

#include <QFileInfo>

namespace {

// The value's part before the first ";" and the parts after it.
QStringList ValueParts(const QString& Value)
{
    return SplitStr(QStringLiteral(";"), Value);
}

bool ToWholeNumber(const QString& Text, int& Value)
{
    bool ok = false;
    // Trimmed and read in base 10: " 12 " gives 12, while "12a" and "0x1" fail.
    Value = Text.trimmed().toInt(&ok, 10);
    return ok;
}

} // namespace

QString NotAWholeNumberMessage(const QString& Text)
{
    return QStringLiteral("\"") + Text + QStringLiteral("\" не является целым числом");
}

void TQmRVHelpContent::SetFolder(const QString& Folder)
{
    m_folder = Folder.isEmpty() ? Folder : IncludeBackslash(Folder);
}

bool TQmRVHelpContent::Load(const QString& IniFile, const QString& Section)
{
    if (!QFileInfo::exists(IniFile))
        return false;
    const TQmIniFile ini(IniFile);
    for (const QString& key : ini.ReadSection(Section)) {
        int code = 0;
        // The first key that is no number ends the load with a message; the codes read before it
        // stay.
        if (!ToWholeNumber(key, code)) {
            if (Logger)
                Logger->LogTo(NotAWholeNumberMessage(key), 7, ltFile | ltMessageBox);
            return false;
        }
        // A repeated code keeps its first place in the order and takes the later value.
        if (!m_values.contains(code))
            m_codes.append(code);
        m_values.insert(code, ini.ReadString(Section, key));
    }
    return true;
}

QString TQmRVHelpContent::FileName(int Code) const
{
    // For pages\intro.rvf;Введение the file is the folder plus pages/intro.rvf; an unknown code
    // gives just the folder.
    QString name = ValueParts(m_values.value(Code)).value(0);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return m_folder + name;
}

QString TQmRVHelpContent::Title(int Code) const
{
    QStringList parts = ValueParts(m_values.value(Code));
    if (parts.size() < 2)
        return QString();
    parts.removeFirst();
    return JoinStr(QString(), parts);
}

int TQmRVHelpContent::CodeAt(int Index) const
{
    return Index >= 0 && Index < m_codes.size() ? m_codes.at(Index) : -1;
}

int TQmRVHelpCursor::Current() const
{
    return m_index >= 0 && m_index < m_codes.size() ? m_codes.at(m_index) : -1;
}

int TQmRVHelpCursor::Step(int Delta, bool Move)
{
    const int to = m_index + Delta;
    // -1 when the step would leave the list; the index then stays where it was.
    if (to < 0 || to >= m_codes.size())
        return -1;
    if (Move)
        m_index = to;
    return m_codes.at(to);
}

void TQmRVHelpCursor::Push(int Code)
{
    if (Code == Current())
        return;
    // Pushing the code just ahead only steps forward and keeps the rest. With [1, 2, 3] at 1,
    // Push(2) moves to 2, while Push(5) drops 2 and 3 and gives [1, 5].
    if (CanGoForward()) {
        if (m_codes.at(m_index + 1) == Code) {
            ++m_index;
            return;
        }
        m_codes.erase(m_codes.begin() + m_index + 1, m_codes.end());
    }
    m_codes.append(Code);
    m_index = static_cast<int>(m_codes.size()) - 1;
}

void TQmRVHelpCursor::Clear()
{
    m_codes.clear();
    m_index = -1;
}

THelpLink ClassifyHelpLink(const QString& Target)
{
    THelpLink link;
    link.Target = Target;
    // Web addresses are tested first, so the topic prefix is looked for only in other targets.
    if (QmRichIsWebAddress(Target)) {
        link.Kind = THelpLinkKind::WebAddress;
        link.Target = QmRichOpenableTarget(Target);
        return link;
    }
    const QLatin1String prefix(HelpFileLinkPrefix);
    if (Target.contains(prefix)) {
        link.Kind = ToWholeNumber(Target.mid(prefix.size()), link.Code) ? THelpLinkKind::Topic
                                                                         : THelpLinkKind::BadTopic;
        return link;
    }
    link.Kind = THelpLinkKind::Document;
    return link;
}
