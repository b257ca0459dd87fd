#include "platform/richtext/QmRichHtml.h"

#include "platform/richtext/QmRichStream.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <vector>

namespace {

// A document that fetches nothing but the data it carries itself.
class TOfflineDocument : public QTextDocument
{
protected:
    QVariant loadResource(int Type, const QUrl& Name) override
    {
        if (Name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
            return QTextDocument::loadResource(Type, Name);
        return QVariant();
    }
};

} // namespace

QByteArray QmRichHtmlToStream(const QString& Html)
{
    if (Html.size() > QmRichStreamMaxSize)
        return QByteArray();
    TOfflineDocument doc;
    doc.setHtml(Html);
    // Pictures that could not be had leave no trace, so HTML holding only
    // such a picture holds nothing.
    std::vector<int> missing;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat() &&
                doc.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
                    .isNull())
                for (int i = 0; i < fragment.length(); ++i)
                    missing.push_back(fragment.position() + i);
        }
    QTextCursor cursor(&doc); // from the end, so the positions stay true
    for (auto it = missing.crbegin(); it != missing.crend(); ++it) {
        cursor.setPosition(*it);
        cursor.deleteChar();
    }
    return QmRichSaveDocument(doc);
}
