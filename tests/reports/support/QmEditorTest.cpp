/*
 * Implements the shared editor test helpers: an action module with program shortcuts, a stream
 * holding a paragraph, a table and a paragraph, a frame shown and focused, a timer that closes
 * print previews, and a count of top-level tables.
 */
#include "tests/reports/support/QmEditorTest.h"

#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichEdit.h"
#include "reports/editor/udmQmRVActions.h"
#include "reports/editor/ufrmRVE.h"
#include "reports/preview/ufPrint.h"

#include <QApplication>
#include <QTest>
#include <QTextFrame>
#include <QTextTable>

TQmTestRvActions::TQmTestRvActions() : m_actions(std::make_unique<TdmQmRvActions>())
{
    m_actions->SetProgramShortCuts();
}

TQmTestRvActions::~TQmTestRvActions() = default;

QByteArray QmTableStream(const QString& Before, int Rows, int Cols, const QString& After)
{
    TQmRichDocument doc;
    doc.AddParagraph(Before, 0, 0);
    TQmRichTable& table = doc.CreateTable(Rows, Cols);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c)
            table.AddCellParagraph(r, c, QStringLiteral("%1.%2").arg(r + 1).arg(c + 1), 0, 0);
    doc.MoveCaretToEnd();
    doc.InsertTable(table);
    doc.AddParagraph(After, 0, 0);
    return doc.SaveToStream();
}

TQmShownFrame::TQmShownFrame(const QByteArray& Bytes)
    : Stream(Bytes), m_frame(std::make_unique<TfrmRVE>())
{
    m_frame->resize(1000, 600);
    m_frame->LoadFromStream(&Stream);
    m_frame->show();
    m_frame->activateWindow();
    m_shown = QTest::qWaitForWindowActive(m_frame.get());
    m_frame->Editor()->setFocus();
    // m_shown is true only if the window became active and the editor then got focus, each within
    // qWaitFor's timeout.
    m_shown = m_shown && QTest::qWaitFor([this] { return m_frame->Editor()->hasFocus(); });
}

TQmShownFrame::~TQmShownFrame() = default;

TQmPreviewCloser::TQmPreviewCloser()
{
    m_timer.setInterval(10);
    // Every 10 ms each visible preview is counted, its page count stored and the preview closed,
    // so Pages holds the count of the last one seen.
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<TfPrint*>(widget); preview && preview->isVisible()) {
                ++Seen;
                Pages = preview->PageCount();
                preview->close();
            }
    });
    m_timer.start();
}

int QmTopTables(const QTextDocument& Doc)
{
    int tables = 0;
    for (QTextFrame* frame : Doc.rootFrame()->childFrames())
        tables += qobject_cast<QTextTable*>(frame) != nullptr;
    return tables;
}
