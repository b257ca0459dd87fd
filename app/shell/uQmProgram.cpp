#include "app/shell/uQmProgram.h"

#include "app/shell/uQmTermSignals.h"
#include "app/shell/udmRes.h"
#include "app/shell/ufMain.h"
#include "foundation/uDBObjectsCodec.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmIBDatabase.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "foundation/widgets/uQmGlobalsControls.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "foundation/widgets/uQmGlobalsWindows.h"
#include "platform/firebird/QmFirebird.h"
#include "reports/editor/udmQmRVActions.h"
#include "reports/editor/ufRVE.h"
#include "reports/help/uQmRVHyphen.h"
#include "reports/help/ufQmRVHelp.h"
#include "reports/preview/ufPrint.h"
#include "reports/uQmDocumentPresenter.h"

#include <QApplication>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QToolTip>
#include <memory>

namespace {

// The wake-up delay of tool tips.
class TToolTipStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                  QStyleHintReturn* ReturnData) const override
    {
        if (Hint == SH_ToolTip_WakeUpDelay)
            return ToolTipWakeUpDelay;
        return QProxyStyle::styleHint(Hint, Option, Widget, ReturnData);
    }
};

// Shows a control's own tool tip for ToolTipShowTime; item views keep their
// own handling of the hints of their rows.
class TToolTipTime : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::ToolTip || !Watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(Watched);
        const QString tip = widget->toolTip();
        if (tip.isEmpty())
            return false;
        const auto* help = static_cast<QHelpEvent*>(Event);
        QToolTip::showText(help->globalPos(), tip, widget, QRect(), ToolTipShowTime);
        return true;
    }
};

} // namespace

void StartModules(const QString& ExeFilePath)
{
    InitQmGlobals(ExeFilePath);
    InitQmGlobalsWindows();
    InitQmSettings();
    InitQmTerms();
    InstallBlobCodec();
    // Help pages open in the help window; previews, paper and PDF break
    // Russian words at line ends.
    RegisterHelpViewer(QmRVHelpRequest);
    SetPrintCopyHook(HyphSoftHyphenate);
}

QString SettingsNotSavedText(const QStringList& Files)
{
    return QStringLiteral("Не удалось сохранить настройки программы в файл:") + CRLF +
           Files.join(CRLF) + CRLF +
           QStringLiteral("Изменения настроек, сделанные за время работы, потеряны. "
                          "Проверьте, можно ли записывать в папку программы.");
}

void StopModules()
{
    SetPrintCopyHook({});
    RegisterHelpViewer({});
    FinalizeQmRVHelp();
    FinalizeQmFormInfo();
    FinalizeQmTerms();
    // The log file already holds a line for each file.
    if (const QStringList notSaved = FinalizeQmSettings(); !notSaved.isEmpty())
        QmMessageDlg(SettingsNotSavedText(notSaved), mtError, mbOK);
    FinalizeQmIBDatabase();
    FinalizeQmControls();
    FinalizeQmGlobals();
}

void SetupToolTips()
{
    static bool done = false;
    if (done || !qApp)
        return;
    done = true;
    QApplication::setStyle(new TToolTipStyle); // owned by the application
    qApp->installEventFilter(new TToolTipTime(qApp));
}

int RunProgram(const QString& ExeFilePath)
{
    // Before the database engine starts its threads, which inherit the mask.
    BlockTermSignals();
    // A logout or Ctrl+C ends the program in every state: the boxes and
    // windows shown close as the user would close them, none opens any more,
    // and the program goes its normal way out (its settings written).
    bool ending = false;
    const TQmTermSignals termSignals([&ending] {
        ending = true;
        EndModalWindows();
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });
    StartModules(ExeFilePath);
    // A database the engine finds damaged, or a connection to the server
    // lost: one box, over no wait window; then nothing more is shown or
    // written and the program closes.
    const auto previousEndHandler = SetDatabaseEndHandler([](const QString& Text) {
        QmFormInfo().Hide();
        QmMessageDlg(Text, mtError, mbOK);
        EndModalWindows();
        QMetaObject::invokeMethod(
            qApp,
            [] {
                QApplication::closeAllWindows();
                QCoreApplication::exit(0);
            },
            Qt::QueuedConnection);
    });
    int exitCode = 0;
    // The windows outlive the modules' shutdown, as they do in every program
    // of this kind: they are freed last.
    std::unique_ptr<TdmRes> res;
    std::unique_ptr<TdmQmRvActions> rvActions;
    std::unique_ptr<TfMain> mainWindow;
    bool connected = false;
    RunFormHandler([&] {
        connected = DatabaseList && DatabaseList->Add(true)->Connect(QStringLiteral("Database"));
    });
    if (connected && !ending) {
        RunFormHandler([&] {
            AllowedDomains = TaggedDomains;
            res = std::make_unique<TdmRes>();
            rvActions = std::make_unique<TdmQmRvActions>();
            rvActions->SetProgramShortCuts();
            TfRVE::InstallAsPresenter();
            // The tool tip style goes first, so the window is polished once.
            SetupToolTips();
            mainWindow = std::make_unique<TfMain>();
            mainWindow->show();
        });
        if (mainWindow && !ending)
            exitCode = QApplication::exec();
    }
    StopModules();
    SetDatabaseEndHandler(previousEndHandler);
    mainWindow.reset();
    SetQmDocumentPresenter({});
    rvActions.reset();
    res.reset();
    return exitCode;
}

void EndProgram(int ExitCode)
{
    FbExitIfAbandoned(ExitCode);
}
