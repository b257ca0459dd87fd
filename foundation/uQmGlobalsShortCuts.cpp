/*
 * Turns a Qt key code and its modifiers into the program's key text and looks that text up in a
 * shortcut table read from an INI file. LatinKeyOf maps a Russian-layout letter or a shifted
 * symbol to the Latin key on the same physical key, KeyName names that key, and ShortCutToText
 * puts the modifiers in front. FindAction goes from a key to an action and ShortCutsOf from an
 * action back to its keys, both over the one TQmIniFile the table holds. ShortCuts creates the
 * shared table on its first call.
 */
#include "foundation/uQmGlobalsShortCuts.h"

#include "foundation/uQmIniFile.h"
#include "foundation/uQmRegional.h"

#include <QChar>
#include <QFileInfo>
#include <QHash>

namespace {

std::unique_ptr<TQmShortCuts> g_shortCuts;

// The Latin key on the same physical key as each letter of the standard
// Russian layout (upper-case letters, as key codes carry them).
const QHash<char16_t, char>& RussianLayout()
{
    static const QHash<char16_t, char> table = {
        {u'Й', 'Q'}, {u'Ц', 'W'},  {u'У', 'E'}, {u'К', 'R'}, {u'Е', 'T'}, {u'Н', 'Y'}, {u'Г', 'U'},
        {u'Ш', 'I'}, {u'Щ', 'O'},  {u'З', 'P'}, {u'Х', '['}, {u'Ъ', ']'}, {u'Ф', 'A'}, {u'Ы', 'S'},
        {u'В', 'D'}, {u'А', 'F'},  {u'П', 'G'}, {u'Р', 'H'}, {u'О', 'J'}, {u'Л', 'K'}, {u'Д', 'L'},
        {u'Ж', ';'}, {u'Э', '\''}, {u'Я', 'Z'}, {u'Ч', 'X'}, {u'С', 'C'}, {u'М', 'V'}, {u'И', 'B'},
        {u'Т', 'N'}, {u'Ь', 'M'},  {u'Б', ','}, {u'Ю', '.'}, {u'Ё', '`'}, {u'№', '3'}};
    return table;
}

// The unshifted key of each symbol typed with Shift on the Latin layout.
const QHash<char16_t, char>& ShiftedSymbols()
{
    static const QHash<char16_t, char> table = {
        {u'!', '1'}, {u'@', '2'}, {u'#', '3'}, {u'$', '4'},  {u'%', '5'}, {u'^', '6'},
        {u'&', '7'}, {u'*', '8'}, {u'(', '9'}, {u')', '0'},  {u'_', '-'}, {u'+', '='},
        {u'{', '['}, {u'}', ']'}, {u':', ';'}, {u'"', '\''}, {u'<', ','}, {u'>', '.'},
        {u'?', '/'}, {u'~', '`'}, {u'|', '\\'}};
    return table;
}

// Qt's named keys lie above 0xFFFF, so LatinKeyOf passes them to this switch unchanged. An empty
// result, as for a modifier key alone or a character outside printable ASCII, makes ShortCutToText
// give no text.
QString KeyName(int Key)
{
    switch (Key) {
    case Qt::Key_Backspace:
        return QStringLiteral("BkSp");
    case Qt::Key_Tab:
        return QStringLiteral("Tab");
    case Qt::Key_Escape:
        return QStringLiteral("Esc");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("Enter");
    case Qt::Key_Space:
        return QStringLiteral("Space");
    case Qt::Key_PageUp:
        return QStringLiteral("PgUp");
    case Qt::Key_PageDown:
        return QStringLiteral("PgDn");
    case Qt::Key_End:
        return QStringLiteral("End");
    case Qt::Key_Home:
        return QStringLiteral("Home");
    case Qt::Key_Left:
        return QStringLiteral("Left");
    case Qt::Key_Up:
        return QStringLiteral("Up");
    case Qt::Key_Right:
        return QStringLiteral("Right");
    case Qt::Key_Down:
        return QStringLiteral("Down");
    case Qt::Key_Insert:
        return QStringLiteral("Ins");
    case Qt::Key_Delete:
        return QStringLiteral("Del");
    default:
        break;
    }
    // F-key codes are consecutive: Key_F3 gives "F" + (2 + 1) = "F3".
    if (Key >= Qt::Key_F1 && Key <= Qt::Key_F12)
        return QLatin1Char('F') + QString::number(Key - Qt::Key_F1 + 1);
    // Printable ASCII except space, which is handled above; letters arrive upper-cased from
    // LatinKeyOf.
    if (Key > 0x20 && Key < 0x7F)
        return QString(QChar(Key));
    return QString();
}

} // namespace

int LatinKeyOf(int Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_Backtab)
        return Qt::Key_Tab;
    // Named keys and modifiers do not fit in one UTF-16 unit, so they go on unchanged for KeyName.
    if (Key <= 0 || Key > 0xFFFF)
        return Key;
    // Upper-cased because the tables hold upper-case letters: 'ф' becomes 'Ф', which the layout
    // table turns into 'A'.
    const char16_t c = QChar(static_cast<char16_t>(Key)).toUpper().unicode();
    if (const auto it = RussianLayout().constFind(c); it != RussianLayout().constEnd())
        return it.value();
    // Only with Shift held: Shift+'!' becomes '1', giving "Shift+1".
    if (Shift.testFlag(Qt::ShiftModifier)) {
        if (const auto it = ShiftedSymbols().constFind(c); it != ShiftedSymbols().constEnd())
            return it.value();
    }
    return c;
}

QString ShortCutToText(int Key, Qt::KeyboardModifiers Shift)
{
    // Example: Ctrl with the Cyrillic 'с' gives 'C', so the text is "Ctrl+C" in either layout.
    const QString key = KeyName(LatinKeyOf(Key, Shift));
    if (key.isEmpty())
        return QString();
    QString text;
    if (Shift.testFlag(Qt::ShiftModifier))
        text += QStringLiteral("Shift+");
    if (Shift.testFlag(Qt::ControlModifier))
        text += QStringLiteral("Ctrl+");
    if (Shift.testFlag(Qt::AltModifier))
        text += QStringLiteral("Alt+");
    return text + key;
}

TQmShortCuts::TQmShortCuts() : m_ini(std::make_unique<TQmIniFile>(QString())) {}

TQmShortCuts::~TQmShortCuts() = default;

void TQmShortCuts::LoadFromFile(const QString& FileName)
{
    // A missing or empty name keeps the table that was loaded before.
    if (FileName.isEmpty() || !QFileInfo(FileName).isFile())
        return;
    m_ini = std::make_unique<TQmIniFile>(FileName);
}

bool TQmShortCuts::FindAction(int Key, Qt::KeyboardModifiers Shift, const QString& Section,
                              const QString& SubSection, QString& ActionName) const
{
    ActionName.clear();
    if (Section.isEmpty())
        return false;
    const QString text = ShortCutToText(Key, Shift);
    if (text.isEmpty())
        return false;
    // The control's section wins; the view's section is read only when the control's gives
    // nothing.
    if (!SubSection.isEmpty())
        ActionName = m_ini->ReadString(Section + QLatin1Char('.') + SubSection, text);
    if (ActionName.isEmpty())
        ActionName = m_ini->ReadString(Section, text);
    return !ActionName.isEmpty();
}

QStringList TQmShortCuts::BindingsIn(const QString& Section, const QString& ActionName,
                                     bool All) const
{
    QStringList keys;
    for (const auto& [key, action] : m_ini->ReadSectionValues(Section)) {
        if (CompareText(action, ActionName) != 0)
            continue;
        keys.append(key);
        if (!All)
            break;
    }
    return keys;
}

bool TQmShortCuts::ShortCutsOf(const QString& Section, const QString& SubSection,
                               const QString& ActionName, bool All, QString& Text) const
{
    Text.clear();
    if (ActionName.isEmpty())
        return false;
    QStringList keys = BindingsIn(
        SubSection.isEmpty() ? Section : Section + QLatin1Char('.') + SubSection, ActionName, All);
    // Example with All: the view binds Ctrl+S and the control binds F2, giving "Ctrl+S, F2".
    // Without All, the view's first binding is used only when the control has none.
    if (!SubSection.isEmpty() && (keys.isEmpty() || All))
        keys = BindingsIn(Section, ActionName, All) + keys;
    Text = keys.join(QStringLiteral(", "));
    return !Text.isEmpty();
}

TQmShortCuts& ShortCuts()
{
    if (!g_shortCuts)
        g_shortCuts = std::make_unique<TQmShortCuts>();
    return *g_shortCuts;
}

void FreeShortCuts()
{
    g_shortCuts.reset();
}
