#pragma once

// Shared by the tests of the editor: the action module for a test run,
// documents to load, a frame shown on screen, and a watch that closes the
// print preview whenever it opens.

#include "foundation/uQmGlobalsObject.h"
#include "tests/platform/support/QmRichTestDocs.h"

#include <QByteArray>
#include <QStringList>
#include <QTimer>
#include <memory>

class QTextDocument;
class TdmQmRvActions;
class TfrmRVE;

// The action module as the program's start makes it; freed with the object.
class TQmTestRvActions
{
public:
    TQmTestRvActions();
    ~TQmTestRvActions();
    TdmQmRvActions& operator*() const { return *m_actions; }
    TdmQmRvActions* operator->() const { return m_actions.get(); }

private:
    std::unique_ptr<TdmQmRvActions> m_actions;
};

// A document stream: a paragraph Before, a table of Rows x Cols whose cells
// hold "r.c" (from 1), a paragraph After.
QByteArray QmTableStream(const QString& Before, int Rows, int Cols, const QString& After);

// A frame shown as a window of its own, with its document loaded from
// Stream (kept by the object) and the focus in its editor; nullptr when the
// window did not come on screen.
class TQmShownFrame
{
public:
    explicit TQmShownFrame(const QByteArray& Bytes);
    ~TQmShownFrame();
    TfrmRVE* operator->() const { return m_frame.get(); }
    TfrmRVE* Get() const { return m_frame.get(); }
    bool Shown() const { return m_shown; }
    TQmMemoryStream Stream;

private:
    std::unique_ptr<TfrmRVE> m_frame;
    bool m_shown = false;
};

// Closes every print preview as soon as it shows, counting them.
class TQmPreviewCloser
{
public:
    TQmPreviewCloser();
    int Seen = 0;
    // The page count of the last preview seen.
    int Pages = 0;

private:
    QTimer m_timer;
};

// The number of tables at the top level of Doc.
int QmTopTables(const QTextDocument& Doc);
