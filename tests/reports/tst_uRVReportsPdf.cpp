// The six reports of the results tab on the sample installation saved as
// PDF files through the print preview in portrait and in landscape, as the
// teacher saves them (the preview's hyphenated copy, its pages, header and
// footer): the text read back from each file (pdftotext, in the order it was
// drawn) holds every paragraph of the report, table cells included; a
// paragraph a page end cuts in two is found in its two parts. The child card
// prints the title of each of its six children.

#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "platform/richtext/QmPrintSettings.h"
#include "platform/richtext/QmRichStream.h"
#include "reports/help/uQmRVHyphen.h"
#include "reports/preview/ufPrint.h"
#include "reports/uRVGenerators.h"
#include "reports/uRVReports.h"
#include "tests/reports/support/QmReportTestLists.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Text without what lines, pages and hyphenation put into it or take out:
// blanks, line ends, hyphens (drawn where a line ends inside a word, or
// where a line ends after one).
QString Squeezed(const QString& Text)
{
    QString squeezed;
    for (const QChar ch : Text)
        if (!ch.isSpace() && ch != QChar::SoftHyphen && ch != QLatin1Char('-') &&
            ch != QChar(0x2010) && ch != QChar(0x2011))
            squeezed += ch;
    return squeezed;
}

// The text of a PDF file in the order it was drawn; a null string when it
// cannot be read.
QString PdfText(const QString& FileName)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return QString();
    QProcess process;
    process.start(tool, {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                         FileName, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The paragraphs of the document of Stream (table cells included) missing
// from Printed (squeezed): one that is not there whole must be there in two
// parts, as a page end may cut a cell's paragraph.
QStringList Missing(const QByteArray& Stream, const QString& Printed)
{
    QTextDocument doc;
    if (!QmRichLoadDocument(doc, Stream))
        return {QStringLiteral("the report does not load")};
    QStringList missing;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QString text = Squeezed(block.text());
        if (text.isEmpty() || Printed.contains(text))
            continue;
        bool cut = false;
        for (qsizetype at = 1; at < text.size() && !cut; ++at)
            cut = Printed.contains(text.left(at)) && Printed.contains(text.mid(at));
        if (!cut)
            missing << block.text();
    }
    return missing;
}

} // namespace

class TestRVReportsPdf : public QObject
{
    Q_OBJECT

    std::unique_ptr<TQmTestDatabase> m_db;
    std::unique_ptr<TQmSettingsScope> m_settings;
    TQmPrintCopyHook m_previousHook;
    QTemporaryDir m_folder;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext (poppler-utils, scripts/install-deps.sh) is needed");
        m_db = TQmTestDatabase::Sample();
        m_settings = std::make_unique<TQmSettingsScope>();
        m_settings->User.SetAsBoolean(QStringLiteral("CheckCritGrade"), true);
        m_settings->User.SetAsBoolean(QStringLiteral("PerspectiveShow"), true);
        m_settings->User.SetAsBoolean(QStringLiteral("AvgShow"), true);
        // The program hyphenates the preview's copy.
        m_previousHook = SetPrintCopyHook(HyphSoftHyphenate);
    }
    void cleanupTestCase()
    {
        SetPrintCopyHook(m_previousHook);
        QmPrintSettings() = TQmPrintSettings();
        m_settings.reset();
        m_db.reset();
    }

    void EveryParagraphPrinted_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("landscape");
        const std::pair<int, const char*> reports[] = {
            {0, "child card"},           {1, "group card"},
            {2, "summary card"},         {3, "group card with group averages"},
            {4, "summary by qualities"}, {5, "summary by groups"}};
        for (const auto& [kind, name] : reports)
            for (const bool landscape : {false, true})
                QTest::addRow("%s, %s", name, landscape ? "landscape" : "portrait")
                    << kind << landscape;
    }
    void EveryParagraphPrinted()
    {
        QFETCH(int, kind);
        QFETCH(bool, landscape);
        const QByteArray bytes = QmSampleReport(kind);
        QVERIFY(!bytes.isEmpty());
        QmPrintSettings().SetOrientation(landscape ? QPageLayout::Landscape
                                                   : QPageLayout::Portrait);
        const QString file = QDir(m_folder.path()).filePath(QStringLiteral("report.pdf"));
        {
            TQmMemoryStream stream(bytes);
            TfPrint preview(&stream);
            preview.FormatPreview(false);
            QVERIFY(preview.SavePdf(file));
        }
        const QString text = PdfText(file);
        QVERIFY(!text.isEmpty());
        const QString printed = Squeezed(text);
        const QStringList missing = Missing(bytes, printed);
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QString::number(missing.size()) + QStringLiteral(" missing: ") +
                            missing.mid(0, 5).join(QStringLiteral(" | "))));
        if (kind == 0) {
            // Six children, each named by the title above its table.
            static const QRegularExpression title(QStringLiteral("^[1-6]\\) \\S"));
            QTextDocument doc;
            QVERIFY(QmRichLoadDocument(doc, bytes));
            QStringList titles;
            for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
                if (title.match(block.text()).hasMatch())
                    titles << block.text();
            QCOMPARE(titles.size(), 6);
            for (const QString& name : titles)
                QVERIFY2(text.contains(name), qPrintable(name));
        }
    }
};

QM_TEST_MAIN(TestRVReportsPdf)
#include "tst_uRVReportsPdf.moc"
