// A page's anchor names left out before Qt's reader reads it
// (QmRichHtmlWithoutAnchorNames).
//
// The tags are read as Qt's reader reads them: every "<" begins a tag (a
// comment, a declaration, a closing tag or an element, also inside a style
// sheet or a script), an element's attributes follow its name after a
// blank. Anything this reading is not sure of (an element whose name or
// attributes it cannot read as Qt's reader does) leaves the page as it is.

#include "platform/richtext/QmRichHtml.h"

#include <optional>

namespace {

// Whether Text at From starts with Word, letters in any case.
bool StartsAt(QStringView Text, qsizetype From, QLatin1StringView Word)
{
    return Text.size() - From >= Word.size() &&
           Text.mid(From, Word.size()).compare(Word, Qt::CaseInsensitive) == 0;
}

bool Imports(QStringView Css)
{
    return Css.contains(QLatin1StringView("@import"), Qt::CaseInsensitive);
}

// Whether a style sheet may select elements by their names: a selector of
// ids or of attributes, or a sheet it imports.
bool SelectsByName(QStringView Css)
{
    // Where the text in front of the next "{" (a selector) begins.
    qsizetype selector = 0;
    for (qsizetype i = 0; i < Css.size(); ++i) {
        const QChar ch = Css.at(i);
        if (ch == u'{') {
            const QStringView text = Css.mid(selector, i - selector);
            if (text.contains(u'#') || text.contains(u'[') || Imports(text))
                return true;
            selector = i + 1;
        } else if (ch == u'}' || ch == u';') {
            if (Imports(Css.mid(selector, i - selector)))
                return true;
            selector = i + 1;
        }
    }
    return Imports(Css.mid(selector));
}

// Reads the page's tags, writing the page without its anchor names.
class TAnchorNames
{
public:
    explicit TAnchorNames(const QString& Html) : m_html(Html) {}

    // The page without anchor names; none when it has none or is left as it
    // is.
    std::optional<QString> Dropped()
    {
        while (m_at < m_html.size()) {
            const qsizetype tag = m_html.indexOf(u'<', m_at);
            if (tag < 0)
                break;
            m_at = tag + 1;
            if (!Tag())
                return std::nullopt;
        }
        if (m_copied == 0)
            return std::nullopt;
        m_out += m_html.mid(m_copied);
        return m_out;
    }

private:
    // The tag whose "<" was just read; false when it is not read surely.
    bool Tag()
    {
        SkipSpace();
        if (m_at >= m_html.size())
            return true;
        const QChar first = m_html.at(m_at);
        if (first == u'!' && StartsAt(m_html, m_at, QLatin1StringView("!--"))) {
            const qsizetype end = m_html.indexOf(QStringView(u"-->"), m_at + 3);
            m_at = end < 0 ? m_html.size() : end + 3;
            return true;
        }
        // A declaration or a closing tag ends at the first ">", and so does
        // a processing instruction (<?xml ...?>) whose quotes all close.
        if (first == u'!' || first == u'/' || first == u'?') {
            qsizetype end = m_html.indexOf(u'>', m_at);
            if (end < 0)
                end = m_html.size();
            const QStringView text = QStringView(m_html).mid(m_at, end - m_at);
            if (first == u'?' && (text.count(u'"') % 2 != 0 || text.count(u'\'') % 2 != 0))
                return false;
            m_at = end < m_html.size() ? end + 1 : end;
            return true;
        }
        if (!first.isLetter())
            return false;
        const qsizetype nameStart = m_at;
        while (m_at < m_html.size() &&
               (m_html.at(m_at).isLetterOrNumber() || m_html.at(m_at) == u'-' ||
                m_html.at(m_at) == u'_' || m_html.at(m_at) == u':'))
            ++m_at;
        const QStringView name = QStringView(m_html).mid(nameStart, m_at - nameStart);
        if (!Attributes(name))
            return false;
        // The text of a style sheet, up to the next tag.
        if (name.compare(QLatin1StringView("style"), Qt::CaseInsensitive) == 0) {
            qsizetype end = m_html.indexOf(u'<', m_at);
            if (end < 0)
                end = m_html.size();
            if (SelectsByName(QStringView(m_html).mid(m_at, end - m_at)))
                return false;
        }
        return true;
    }

    // The attributes of Element, up to and with its ">"; those that name an
    // anchor are left out. False for any not read surely.
    bool Attributes(QStringView Element)
    {
        const bool link = Element.compare(QLatin1StringView("a"), Qt::CaseInsensitive) == 0;
        const bool sheet = Element.compare(QLatin1StringView("link"), Qt::CaseInsensitive) == 0;
        const qsizetype size = m_html.size();
        for (bool first = true;; first = false) {
            const qsizetype before = m_at;
            SkipSpace();
            if (m_at >= size)
                return true;
            const QChar ch = m_html.at(m_at);
            if (ch == u'>') {
                ++m_at;
                return true;
            }
            if (ch == u'/' && m_at + 1 < size && m_html.at(m_at + 1) == u'>') {
                m_at += 2;
                return true;
            }
            // Qt's reader takes attributes after a blank behind the name.
            if (first && m_at == before)
                return false;
            const qsizetype keyStart = m_at;
            while (m_at < size && !Ends(m_html.at(m_at)) && m_html.at(m_at) != u'"' &&
                   m_html.at(m_at) != u'\'')
                ++m_at;
            const QStringView key = QStringView(m_html).mid(keyStart, m_at - keyStart);
            if (key.isEmpty())
                return false;
            qsizetype after = m_at;
            SkipSpace();
            QStringView value;
            if (m_at < size && m_html.at(m_at) == u'=') {
                ++m_at;
                SkipSpace();
                if (m_at >= size)
                    return false;
                const QChar quote = m_html.at(m_at);
                if (quote == u'"' || quote == u'\'') {
                    const qsizetype end = m_html.indexOf(quote, m_at + 1);
                    if (end < 0)
                        return false;
                    value = QStringView(m_html).mid(m_at + 1, end - m_at - 1);
                    // Qt's reader lets a backslash keep a single quote open.
                    if (quote == u'\'' && value.contains(u'\\'))
                        return false;
                    m_at = end + 1;
                } else {
                    const qsizetype start = m_at;
                    while (m_at < size && !Ends(m_html.at(m_at)))
                        ++m_at;
                    value = QStringView(m_html).mid(start, m_at - start);
                    if (m_at < size && (m_html.at(m_at) == u'<' || m_html.at(m_at) == u'='))
                        return false;
                }
                after = m_at;
            } else {
                m_at = after;
            }
            // A <link> of a style sheet inside the page may select by names.
            if (sheet &&
                value.trimmed().startsWith(QLatin1StringView("data:"), Qt::CaseInsensitive))
                return false;
            if (key.compare(QLatin1StringView("id"), Qt::CaseInsensitive) == 0 ||
                (link && key.compare(QLatin1StringView("name"), Qt::CaseInsensitive) == 0)) {
                if (m_out.isEmpty())
                    m_out.reserve(m_html.size());
                m_out += QStringView(m_html).mid(m_copied, before - m_copied);
                m_copied = after;
            }
        }
    }

    // Whether Ch ends a word of a tag, as Qt's reader has it: a blank, "<",
    // "=", ">" or "/" in front of ">".
    bool Ends(QChar Ch) const
    {
        return Ch.isSpace() || Ch == u'<' || Ch == u'=' || Ch == u'>' ||
               (Ch == u'/' && m_at + 1 < m_html.size() && m_html.at(m_at + 1) == u'>');
    }

    // Blanks, as Qt's reader skips them (not the end of a paragraph).
    void SkipSpace()
    {
        while (m_at < m_html.size() && m_html.at(m_at).isSpace() &&
               m_html.at(m_at) != QChar::ParagraphSeparator)
            ++m_at;
    }

    const QString& m_html;
    QString m_out;
    qsizetype m_at = 0;
    qsizetype m_copied = 0;
};

} // namespace

QString QmRichHtmlWithoutAnchorNames(const QString& Html)
{
    return TAnchorNames(Html).Dropped().value_or(Html);
}
